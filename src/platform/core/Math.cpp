/*
 * Implements the rotation, angle and stepping helpers behind the engine's conventions. Directions
 * go through Normalized, whose zero result marks a missing direction, and the rotation builders
 * answer that with the identity.
 */
#include "platform/core/Math.h"

namespace tt {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = Normalized(axis);
    if (n == Vec3(0)) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(Vec3 d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. EulerAngles undoes exactly this order.
    return qy * qx * qz;
}

// fmod keeps the sign, so -30 stays -30 and then becomes 330. Values a hair under 360 become 0, so
// rounding noise around zero does not flip the reading.
static float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 360.f - 1e-4f) a = 0.f;
    return a;
}

Vec3 EulerAngles(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz.
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; row 1, col 2 holds -sin(x).
    float sx = -m[2][1];
    // Rounding can push the entry just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // With x near 90 or -90 degrees, cos(x) nears zero and both atan2 calls below would be fed
    // almost nothing but noise.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalized(forward);
    if (f == Vec3(0)) return Identity();
    Vec3 r = glm::cross(up, f);
    if (SqrMagnitude(r) < 1e-10f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Crossing again makes up perpendicular to forward, so the three columns are orthonormal even
    // when the given up was tilted.
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = Normalized(from), b = Normalized(to);
    if (a == Vec3(0) || b == Vec3(0)) return Identity();
    float d = glm::dot(a, b);
    if (d > 0.999999f) return Identity();
    // Opposite directions have no unique axis and a zero cross product, so any perpendicular does
    // for the half turn; x is tried first, y when `a` lies along x.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 axis = glm::cross(a, b);
    // w = 1 + cos and the cross product normalise to the half-angle form: at 90 degrees, d = 0
    // gives w = 0.707 = cos 45, without trigonometry.
    return glm::normalize(Quat(1.f + d, axis.x, axis.y, axis.z));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value; min keeps acos in its domain.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return 2.f * std::acos(d) * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    // Rotations 90 degrees apart with a limit of 30 give t = 1/3. The test above avoids dividing
    // by a zero angle.
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float DeltaAngle(float current, float target) {
    // From 350 to 10: -340, then +360 gives 20. A difference of exactly 180 comes out as -180.
    float d = std::fmod(target - current, 360.f);
    if (d < -180.f) d += 360.f;
    if (d >= 180.f) d -= 360.f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // Landing exactly on the target prevents overshoot, and the epsilon test keeps the division
    // below away from zero.
    if (len <= maxDelta || len < kEpsilon) return target;
    return current + d / len * maxDelta;
}

Vec3 Normalized(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}

bool Approximately(Vec3 a, Vec3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

int RoundToInt(float v) {
    // Banker's rounding on exact halves, as common engines do.
    return static_cast<int>(std::nearbyint(v));
}

Mat4 TRS(Vec3 p, const Quat& r, Vec3 s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the rotation's columns equals rotation * scale, so scale acts along the object's own
    // axes.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.f);
    return m;
}

}  // namespace math
}  // namespace tt
