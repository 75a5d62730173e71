#pragma once

// Compiler-specific annotations, empty where the compiler lacks them.

// Lets GCC and Clang check printf-style arguments; `fmt` and `args` count
// parameters from 1, with `this` as 1 in a member function.
#if defined(__GNUC__) || defined(__clang__)
#define ZAVI_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ZAVI_PRINTF_FORMAT(fmt, args)
#endif
