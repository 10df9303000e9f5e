// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The core's arithmetic on doubles, each result the IEEE double rounded once, on every
// architecture: where the compiler leaves double arithmetic to the x87 unit (Debian's i386), the
// unit rounds to its own 64-bit significands and wider exponent first, and the store to a double
// rounds a second time.
//
// The rule for the core: it writes no bare arithmetic operator on doubles. A product is
// Product(a, b), a quotient Quotient(a, b), and a double is read with FromChars, never with
// std::from_chars. The core has no sum or difference of doubles; one would round twice on the x87
// unit too, and would go through RoundedOnce with std::plus or std::minus.
#pragma once

#include <charconv>
#include <functional>

// The x87 branch can go once the package is built for no i386 whose compiler leaves doubles to
// the x87 unit: Debian 12's i386 is built for the i686 without SSE2. On the oldest release built
// for, `g++ -dM -E -x c++ /dev/null | grep __SSE2_MATH__` in its i386 root says when.
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSE2_MATH__)
#define BODYMEASURES_X87_DOUBLES 1
#include <fpu_control.h>
#endif

namespace bodymeasures {

#ifndef BODYMEASURES_X87_DOUBLES

template <class Operation>
double RoundedOnce(double a, double b, Operation operation) {
  return operation(a, b);
}

inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#else

namespace x87 {

// With a 64-bit significand, a result just beside the halfway point between two doubles is
// rounded onto that point, and the store to a double then rounds it to even: 176.3445 / 33.8 ends
// in 285 instead of 284. Storing alone (-ffloat-store, volatile) cannot mend that; 53 bits of
// precision in the unit's control word while the operation runs do. The control word is the
// thread's, so it is set for the one operation and given back at once: glibc's libm, which Qt and
// the rest of the process call, counts on extended precision, and that is why -mpc64, which sets
// 53 bits for the whole process, is not used; -msse2 -mfpmath=sse would make a program that does
// not run on the i686 processors without SSE2 that Debian's i386 still supports.
class DoublePrecision {
 public:
  DoublePrecision() {
    _FPU_GETCW(saved_);
    fpu_control_t doublePrecision = (saved_ & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(doublePrecision);
  }
  ~DoublePrecision() { _FPU_SETCW(saved_); }
  DoublePrecision(const DoublePrecision&) = delete;
  DoublePrecision& operator=(const DoublePrecision&) = delete;

 private:
  fpu_control_t saved_;
};

// The compiler knows nothing of the control word and may move arithmetic across the writes to it;
// passing a value through an empty asm ties the arithmetic that makes or uses it to this place.
inline void Pin(long double& x) { __asm__ __volatile__("" : "+t"(x)); }

// At 53 bits the exponent is still the unit's own, 15 bits wide: a result below a double's normal
// range would be rounded to 53 bits there, and again to its fewer bits when stored. Scaled by
// 2^-15360 (16382 - 1022, the difference of the smallest normal exponents), such a result falls
// below the unit's normal range at the very place where it falls below a double's, and the unit
// rounds it once, onto the double's own grid; scaling back and storing are then exact. Results
// beyond a double's range become infinite at the store, as IEEE arithmetic has them.
inline constexpr long double kDown = 0x1p-15360L;
inline constexpr long double kUp = 0x1p15360L;

// The store that gives the double its range back: nothing of the unit's width reaches a
// comparison, an isfinite check or the halves-to-even rounding after it.
inline double Stored(long double x) {
  volatile double stored = static_cast<double>(x);
  return stored;
}

}  // namespace x87

template <class Operation>
double RoundedOnce(double a, double b, Operation operation) {
  long double scaled = a * x87::kDown;
  long double operand = b;
  long double result;
  {
    const x87::DoublePrecision precision;
    x87::Pin(scaled);
    x87::Pin(operand);
    result = operation(scaled, operand);
    x87::Pin(result);
  }
  return x87::Stored(result * x87::kUp);
}

// libstdc++ reads a short text with a positive exponent by one multiplication in doubles, which
// the unit rounds twice too ("2082963089027404e20"); its results are far from the subnormal range.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  const x87::DoublePrecision precision;
  return std::from_chars(first, last, value);
}

#endif

inline double Product(double a, double b) { return RoundedOnce(a, b, std::multiplies<>()); }
inline double Quotient(double a, double b) { return RoundedOnce(a, b, std::divides<>()); }

}  // namespace bodymeasures
