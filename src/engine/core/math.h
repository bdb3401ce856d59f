/*
 * Small value types for vectors and colours, with the arithmetic, interpolation and angle factors
 * used on them. Operations return new values, except the compound assignments, which change their
 * left side.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares the floats exactly, so two results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    // Saves the square root where lengths are only compared; the limit must then be squared too:
    // (3, 4) gives 25 here and 5 from magnitude().
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is taken, with z = 0; the way back,
    // which drops z, has to be asked for with xy().
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Unit vector; a length of at most 0.00001 gives zero.
    Vec3 normalized() const {
        float m = magnitude();
        // The threshold keeps a zero or tiny length from being divided by, which would give NaN or
        // amplify rounding noise.
        return m > 1e-5f ? Vec3{x / m, y / m, z / m} : Vec3{};
    }
};

inline Vec2 normalized(Vec2 v) {
    float m = v.magnitude();
    return m > 1e-5f ? Vec2{v.x / m, v.y / m} : Vec2{};
}
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
inline float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }

struct Color {
    // A default colour is opaque white, unlike the vectors, which start at zero.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Takes 0xRRGGBB and ignores the bits above: 0xff8000 gives r = 255/255 = 1, g = 128/255,
    // about 0.502, and b = 0.
    static constexpr Color rgb(uint32_t hex, float alpha = 1) {
        return {float((hex >> 16) & 0xff) / 255.f, float((hex >> 8) & 0xff) / 255.f,
                float(hex & 0xff) / 255.f, alpha};
    }
};

// Alpha is blended like the other channels and colours are not premultiplied: halfway from clear()
// to white() is a half-transparent grey, 0.5 in all four.
inline Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// t is not clamped, so values outside [0, 1] extrapolate: lerp(2, 6, 1.5) is 8. Pass t through
// clamp01 where that is unwanted.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.017453292f;

}  // namespace engine
