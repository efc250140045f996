/*
 * Supplies the vector arithmetic that the geometry and texture code builds on. Everything works on
 * plain values without tolerances or error reports, so callers do their own checks for zero
 * lengths and non-finite input.
 */
#pragma once
#include <cmath>

// Three 32-bit floats; all geometry of the document is in this type.
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    // Index 0 is x and 1 is y; every other index gives z, without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison: nearly equal vectors differ, and one holding a NaN differs even from
    // itself.
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }
};

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }
inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: x cross y is z, y cross x is -z. Parallel vectors give
// zero.
inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vector3& v) { return std::sqrt(dot(v, v)); }
// Saves the square root where only a comparison is needed; limits compared with it must be squared
// too.
inline float lengthSquared(const Vector3& v) { return dot(v, v); }
inline float distanceSquared(const Vector3& a, const Vector3& b) { return lengthSquared(a - b); }
// Normalised copy; a zero vector stays zero.
inline Vector3 normalized(const Vector3& v) {
    float len = length(v);
    // The test keeps a zero length out of the division, so callers can detect a vector without
    // direction by its zero length afterwards.
    return len > 0.0f ? v / len : v;
}
inline float manhattan(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}
inline bool isFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
