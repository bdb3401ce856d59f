#pragma once
// Internal to src/arena: exact replacements for libm calls that are not inlined on the
// baseline x86-64 target, and a fast atan2 for the per-part turning (hot: every part of
// every snake, every frame).
#include <cmath>

namespace arena_math {

// floor(x), exact for every finite float.
inline float Floor(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return std::floor(x);  // already integral, or NaN/inf
    float t = float(int(x));
    return t > x ? t - 1.0f : t;
}

// Nearest integer, a half going to the even neighbour (the default rounding mode), exact.
inline int RoundHalfEven(float v) {
    if (!(std::fabs(v) < 4194304.0f)) return int(std::nearbyint(v));
    const float b = 12582912.0f;  // 1.5 * 2^23: adding it rounds to an integer (no fast-math)
    return int((v + b) - b);
}

// Floor modulo: a - floor(a / b) * b.
inline float Mod(float a, float b) { return a - Floor(a / b) * b; }

// Mod(a, 360), the same value, without the division for a in [-720, 720): there
// floor(a / 360) is -2, -1, 0 or 1 whatever the rounding of the quotient (checked at the
// float neighbours of the multiples of 360), so it is found by comparisons.
inline float Mod360(float a) {
    if (!(a >= -720.0f && a < 720.0f)) return Mod(a, 360.0f);
    // (A negative a so small that a / 360 underflows to -0 keeps floor 0, as the division does.)
    constexpr float kTiny = -180.0f * 1.40129846e-45f;  // -360 * 2^-150
    float q = float(a >= 360.0f) - float(a < kTiny) - float(a < -360.0f);
    return (a - q * 360.0f) + 0.0f;  // + 0 turns -0 into 0, as the division form does
}

// atan2(y, x) in radians, within about 2e-7 of the exact value, exact on the axes
// (0, pi/2, pi, -pi/2) and 0 for (0, 0).
inline float Atan2(float y, float x) {
    constexpr float kPi = 3.14159265358979f, kHalfPi = 1.57079632679490f;
    float ax = std::fabs(x), ay = std::fabs(y);
    float mx = ax > ay ? ax : ay, mn = ax > ay ? ay : ax;
    if (mx == 0.0f) return (std::signbit(x) ? (std::signbit(y) ? -kPi : kPi) : (std::signbit(y) ? -0.0f : 0.0f));
    float a = mn / mx;
    float s = a * a;
    // Minimax odd polynomial for atan on [0, 1], evaluated in Estrin's scheme (short chain).
    float s2 = s * s, s4 = s2 * s2;
    float lo = (-0.3332985605f + 0.1994653599f * s) + (-0.1390853351f + 0.0964200441f * s) * s2;
    float hi = (-0.0559098861f + 0.0218612288f * s) + -0.0040540580f * s2;
    float r = (lo + hi * s4) * s * a + a;
    r = ay > ax ? kHalfPi - r : r;
    r = x < 0.0f ? kPi - r : r;
    return std::copysign(r, y);
}

}  // namespace arena_math
