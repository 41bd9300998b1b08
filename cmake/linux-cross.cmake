# Shared part of the Linux cross toolchains: Debian's g++-<triple> cross compilers, with the
# result run under Debian's qemu-user-static (its -L points dynamically linked test programs at
# the target's libraries). The including file sets NEOCAP_TRIPLE, CMAKE_SYSTEM_PROCESSOR,
# NEOCAP_QEMU_CPU and NEOCAP_DEB_ARCH, and may set NEOCAP_QEMU_OPTIONS. Programs run through
# run-target.sh, which runs them directly instead when NEOCAP_RUN_NATIVELY=1 is in the tests'
# environment (the i386-native test preset: the same 32-bit x86 build on x86-64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${NEOCAP_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${NEOCAP_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${NEOCAP_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/find-root.cmake)

find_program(NEOCAP_QEMU qemu-${NEOCAP_QEMU_CPU}-static)
if(NEOCAP_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-target.sh ${NEOCAP_QEMU}
      ${NEOCAP_QEMU_OPTIONS} -L /usr/${NEOCAP_TRIPLE} --)
endif()
