# 64-bit IBM Z Linux, big-endian (Debian s390x).
set(NEOCAP_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(NEOCAP_QEMU_CPU s390x)
set(NEOCAP_DEB_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
