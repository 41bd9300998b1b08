# 32-bit Arm Linux, ARMv7-A with hardware floating point (Debian armhf).
set(NEOCAP_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(NEOCAP_QEMU_CPU arm)
set(NEOCAP_DEB_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
