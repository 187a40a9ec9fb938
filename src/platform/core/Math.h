#pragma once
// Math conventions of the engine: y up, x right, z forward (the swipe word "UP" is +z).
// Euler angles are degrees applied about z, then x, then y; forward = rotation * (0, 0, 1).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace tt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour with components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t);
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline Vec3 Zero() {
    return {0, 0, 0};
}
inline Vec3 One() {
    return {1, 1, 1};
}
inline Vec3 Forward() {
    return {0, 0, 1};
}
inline Vec3 Back() {
    return {0, 0, -1};
}
inline Vec3 Up() {
    return {0, 1, 0};
}
inline Vec3 Down() {
    return {0, -1, 0};
}
inline Vec3 Right() {
    return {1, 0, 0};
}
inline Vec3 Left() {
    return {-1, 0, 0};
}

inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

/// Rotation of `degrees` about `axis` (any length > 0).
Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation from Euler angles in degrees: about z, then x, then y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
/// Euler angles (degrees, each in [0, 360)) that Euler() turns back into `q`.
Vec3 EulerAngles(const Quat& q);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Up());
/// Shortest rotation taking direction `from` to direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
/// Rotates from `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
Quat Slerp(const Quat& a, const Quat& b, float t);

inline float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.f : Clamp01((v - a) / (b - a));
}
/// Wraps an angle in degrees to [-180, 180).
float DeltaAngle(float current, float target);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
inline float Distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}
inline float Magnitude(Vec3 v) {
    return glm::length(v);
}
inline float SqrMagnitude(Vec3 v) {
    return glm::dot(v, v);
}
/// Unit vector of `v`, or zero for a (near) zero vector.
Vec3 Normalized(Vec3 v);
inline bool Approximately(float a, float b, float eps = 1e-5f) {
    return std::fabs(a - b) <= eps;
}
bool Approximately(Vec3 a, Vec3 b, float eps = 1e-5f);
int RoundToInt(float v);

/// Translation * rotation * scale.
Mat4 TRS(Vec3 position, const Quat& rotation, Vec3 scale);

}  // namespace math
}  // namespace tt
