# 32-bit x86 Linux (Debian i386). Arithmetic in SSE2 registers: x87 evaluates in long double
# (FLT_EVAL_METHOD 2) and prints other digits, so src/strict_double.hpp refuses to build that way.
set(NEOCAP_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NEOCAP_QEMU_CPU i386)
set(NEOCAP_DEB_ARCH i386)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
