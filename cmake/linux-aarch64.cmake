# 64-bit Arm Linux (Debian arm64).
set(NEOCAP_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NEOCAP_QEMU_CPU aarch64)
set(NEOCAP_DEB_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
