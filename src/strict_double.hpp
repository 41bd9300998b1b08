// The figures depend on every store rounding to single precision while the arithmetic between
// stores runs in double, and the reader's exact shortcut on one double operation rounding once:
// excess precision (x87, FLT_EVAL_METHOD 2) would change the printed digits.
#pragma once

#include <cfloat>

#if !defined(FLT_EVAL_METHOD) || (FLT_EVAL_METHOD != 0 && FLT_EVAL_METHOD != 1)
#error "neocap needs double arithmetic evaluated in double (FLT_EVAL_METHOD 0 or 1)"
#endif
#if defined(__i386__) && FLT_EVAL_METHOD != 0
#error "32-bit x86 builds need SSE2 arithmetic (-msse2 -mfpmath=sse)"
#endif
