# Shared part of the Linux cross toolchains: Debian's g++-<triple> cross compilers, with the
# result run under Debian's qemu-user-static (its -L points dynamically linked test programs at
# the target's libraries). The including file sets NEOCAP_TRIPLE, CMAKE_SYSTEM_PROCESSOR,
# NEOCAP_QEMU_CPU and NEOCAP_DEB_ARCH.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${NEOCAP_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${NEOCAP_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${NEOCAP_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/find-root.cmake)

find_program(NEOCAP_QEMU qemu-${NEOCAP_QEMU_CPU}-static)
if(NEOCAP_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NEOCAP_QEMU} -L /usr/${NEOCAP_TRIPLE})
endif()
