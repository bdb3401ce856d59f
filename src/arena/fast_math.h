#pragma once
// Internal to src/arena: exact replacements for libm calls that are not inlined on the
// baseline x86-64 target, and a fast atan2 for the per-part turning (hot: every part of
// every snake, every frame).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace arena_math {

// floor(x), exact for every finite float.
inline float Floor(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return std::floor(x);  // already integral, or NaN/inf
    float t = float(int(x));
    return t > x ? t - 1.0f : std::copysign(t, x);  // floor(-0) is -0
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

// atan2(y, x) in radians, within about 1e-6 of the exact value, exact on the axes
// (0, pi/2, pi, -pi/2) and 0 for (0, 0) (libm gives pi for (+-0, -0)). Branch-free, so that
// loops over many differences vectorise.
inline float Atan2(float y, float x) {
    constexpr float kPi = 3.14159265358979f, kHalfPi = 1.57079632679490f;
    float ax = std::fabs(x), ay = std::fabs(y);
    float mx = ax > ay ? ax : ay, mn = ax > ay ? ay : ax;
    float a = mn / std::max(mx, 1.17549435e-38f);  // (0, 0) gives 0; no branch around the division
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

// T[k] = Atan2(Y[k], X[k]) * rad2deg - 90 for k < n, where a difference whose squared
// length D2[k] is at most 1e-10 counts as (0, 0): the target angle of SetForwardAgle for
// many differences at once. Lanes of four on GCC (vector extensions), with the very same
// operations as the scalar form, so the results are identical to it bit for bit.
inline void TargetAngles(const float* X, const float* Y, const float* D2, float* T, size_t n, float rad2deg) {
    size_t k = 0;
#if defined(__GNUC__) && !defined(__clang__)
    typedef float v4 __attribute__((vector_size(16)));
    typedef int v4i __attribute__((vector_size(16)));
    const v4i kAbs = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    const v4i kSign = ~kAbs;
    const v4 kMin = {1.17549435e-38f, 1.17549435e-38f, 1.17549435e-38f, 1.17549435e-38f};
    for (; k + 4 <= n; k += 4) {
        v4 x, y, d2;
        __builtin_memcpy(&x, X + k, sizeof x);
        __builtin_memcpy(&y, Y + k, sizeof y);
        __builtin_memcpy(&d2, D2 + k, sizeof d2);
        v4i live = d2 > 1e-10f;
        x = (v4)((v4i)x & live);
        y = (v4)((v4i)y & live);
        v4 ax = (v4)((v4i)x & kAbs), ay = (v4)((v4i)y & kAbs);
        v4i axBig = ax > ay;
        v4 mx = (v4)(((v4i)ax & axBig) | ((v4i)ay & ~axBig));
        v4 mn = (v4)(((v4i)ay & axBig) | ((v4i)ax & ~axBig));
        v4i mxBig = mx > kMin;
        v4 den = (v4)(((v4i)mx & mxBig) | ((v4i)kMin & ~mxBig));
        v4 a = mn / den;
        v4 s = a * a;
        v4 s2 = s * s, s4 = s2 * s2;
        v4 lo = (-0.3332985605f + 0.1994653599f * s) + (-0.1390853351f + 0.0964200441f * s) * s2;
        v4 hi = (-0.0559098861f + 0.0218612288f * s) + -0.0040540580f * s2;
        v4 r = (lo + hi * s4) * s * a + a;
        v4i ayBig = ay > ax;
        v4 r1 = 1.57079632679490f - r;
        r = (v4)(((v4i)r1 & ayBig) | ((v4i)r & ~ayBig));
        v4i xNeg = x < 0.0f;
        v4 r2 = 3.14159265358979f - r;
        r = (v4)(((v4i)r2 & xNeg) | ((v4i)r & ~xNeg));
        r = (v4)(((v4i)r & kAbs) | ((v4i)y & kSign));
        v4 t = r * rad2deg - 90.0f;
        __builtin_memcpy(T + k, &t, sizeof t);
    }
#endif
    for (; k < n; ++k) {
        const bool live = D2[k] > 1e-10f;
        T[k] = Atan2(live ? Y[k] : 0.0f, live ? X[k] : 0.0f) * rad2deg - 90.0f;
    }
}

// The last result of a pure function, for inputs that come back unchanged frame after frame
// (a bot's wander heading, a held stick). The input is compared bit for bit, so a repeat
// gives exactly what the function would.
template <class In, class Out>
struct LastResult {
    In in{};
    Out out{};
    bool filled = false;
    template <class F>
    const Out& operator()(const In& x, F f) {
        if (!filled || std::memcmp(&x, &in, sizeof(In)) != 0) {
            in = x;
            out = f(x);
            filled = true;
        }
        return out;
    }
};

}  // namespace arena_math
