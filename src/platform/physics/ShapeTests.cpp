/*
 * Answers geometric questions about boxes, spheres and capsules in world space: overlap, closest
 * point, containment and ray hits. The builders also compute each shape's axis-aligned bounds,
 * which Overlap uses to reject distant pairs before an exact test. Box tests move the other shape
 * into the box's local frame, and capsules are treated as a segment with a radius, so most of the
 * work comes down to distances between points, segments and boxes. The functions keep no state
 * between calls. Ray directions must have unit length, because hit distances are compared with
 * maxDistance as world units.
 */
#include "platform/physics/ShapeTests.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tt::shapes {

namespace {

// Touching within this distance counts as overlapping: exact contact must not flicker.
constexpr float kSlack = 1e-5f;

float Clamp01f(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// In this frame the box is centred on the origin and spans -halfExtents to +halfExtents, so the
// centre has to be subtracted before the rotation is undone.
Vec3 ToLocal(const WorldShape& box, Vec3 p) {
    return glm::inverse(box.rotation) * (p - box.center);
}

Vec3 ClampToBox(Vec3 local, Vec3 he) {
    return glm::clamp(local, -he, he);
}

float DistSqPointBoxLocal(Vec3 local, Vec3 he) {
    Vec3 d = local - ClampToBox(local, he);
    return glm::dot(d, d);
}

// Clips the local segment a + t (b - a), t in [0, 1], against the box slabs.
bool SegmentHitsBoxLocal(Vec3 a, Vec3 b, Vec3 he) {
    // t0 to t1 is the part of the segment inside all slabs looked at so far. From x = -2 to x = 2
    // against a half extent of 1, the x slab leaves 0.25 to 0.75.
    float t0 = 0, t1 = 1;
    Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this slab never crosses its planes: it is either between them for
        // its whole length or misses the box. Handling it here also avoids dividing by zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -he[i] || a[i] > he[i]) return false;
            continue;
        }
        float inv = 1.f / d[i];
        float n = (-he[i] - a[i]) * inv, f = (he[i] - a[i]) * inv;
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

// Squared distance between a segment and a box, both in the box's local frame. Outside the box
// the minimum lies at an end of the segment or between the segment and one of the 12 edges.
float DistSqSegmentBoxLocal(Vec3 a, Vec3 b, Vec3 he) {
    // This has to come first: a segment passing through the middle of two faces touches no edge
    // and may have both ends outside, so the distances below would all be positive.
    if (SegmentHitsBoxLocal(a, b, he)) return 0.f;
    float best = std::min(DistSqPointBoxLocal(a, he), DistSqPointBoxLocal(b, he));
    // Three axes times four sign pairs give the 12 edges; each runs along axis, with u and v fixed
    // at a corner of the cross-section.
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int su = -1; su <= 1; su += 2)
            for (int sv = -1; sv <= 1; sv += 2) {
                Vec3 p, q;
                p[axis] = -he[axis];
                q[axis] = he[axis];
                p[u] = q[u] = su * he[u];
                p[v] = q[v] = sv * he[v];
                Vec3 c1, c2;
                best = std::min(best, ClosestSegmentSegment(a, b, p, q, c1, c2));
            }
    }
    return best;
}

// Separating axis test: two boxes are apart exactly when their projections are apart on one of 15
// axes, namely the three face normals of each box and the nine cross products of their edges. It
// returns false at the first axis that separates them.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    glm::mat3 ra = glm::mat3_cast(A.rotation), rb = glm::mat3_cast(B.rotation);
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The matrix columns are the box axes in world space, so R[i][j] is the cosine between
            // axis i of A and axis j of B, and it turns B's extents into A's frame.
            R[i][j] = glm::dot(ra[i], rb[j]);
            absR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // keeps near-parallel edge axes from cancelling out
        }
    Vec3 d = B.center - A.center;
    float t[3] = {glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2])};
    const Vec3& ea = A.halfExtents;
    const Vec3& eb = B.halfExtents;
    // A's face normals. Two unrotated boxes with half extents of 1 and centres 2.5 apart on x are
    // separated here, since 2.5 exceeds 1 + 1.
    for (int i = 0; i < 3; ++i) {
        float rB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rB + kSlack) return false;
    }
    // B's face normals; the centre offset, held in A's frame, is projected onto each of them
    // through R.
    for (int j = 0; j < 3; ++j) {
        float rA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float tl = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tl) > rA + eb[j] + kSlack) return false;
    }
    // Cross products of an edge of A and an edge of B, which catch boxes that pass edge to edge
    // with no face normal separating them. The products are not normalized; offset and radii carry
    // the same scale.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float rA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tl) > rA + rB + kSlack) return false;
        }
    }
    return true;
}

bool RaySphere(Vec3 c, float r, Vec3 o, Vec3 dir, float maxDistance, RayHit& hit) {
    // Solves t*t + 2*b*t + cc = 0 for a unit direction. From (-3,0,0) along +x to a unit sphere at
    // the origin, b = -3, cc = 8 and disc = 1, so t = 3 - 1 = 2.
    Vec3 m = o - c;
    float b = glm::dot(m, dir);
    float cc = glm::dot(m, m) - r * r;
    // The origin is outside and the ray points away, so both roots lie behind it.
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root is the entry point. It is negative when the origin is inside the sphere,
    // and the hit is then reported at distance 0.
    float t = std::max(0.f, -b - std::sqrt(disc));
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.point = o + dir * t;
    hit.normal = math::Normalized(hit.point - c);
    return true;
}

// Side of the finite cylinder around segment a-b.
bool RayCylinderSide(Vec3 a, Vec3 b, float r, Vec3 o, Vec3 dir, float maxDistance, RayHit& hit) {
    Vec3 axis = b - a;
    float len = glm::length(axis);
    if (len < 1e-7f) return false;
    Vec3 u = axis / len;
    Vec3 m = o - a;
    // Removing the parts along the axis leaves a ray against a circle of radius r, which is the
    // quadratic below.
    Vec3 mp = m - glm::dot(m, u) * u;
    Vec3 np = dir - glm::dot(dir, u) * u;
    float A = glm::dot(np, np);
    // A ray parallel to the axis can only enter through the rounded ends, which the caller tests
    // as spheres.
    if (A < 1e-12f) return false;
    float B = 2.f * glm::dot(mp, np);
    float C = glm::dot(mp, mp) - r * r;
    float disc = B * B - 4 * A * C;
    if (disc < 0) return false;
    float t = (-B - std::sqrt(disc)) / (2 * A);
    if (t < 0 || t > maxDistance) return false;
    Vec3 p = o + dir * t;
    float s = glm::dot(p - a, u);
    // The quadratic describes an endless cylinder; hits beyond either end of the segment are
    // dropped, and the end spheres cover those regions.
    if (s < 0 || s > len) return false;
    hit.distance = t;
    hit.point = p;
    hit.normal = math::Normalized(p - (a + u * s));
    return true;
}

}  // namespace

WorldShape Box(Vec3 center, Quat rotation, Vec3 halfExtents) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    s.rotation = rotation;
    // Negative sizes are folded to positive, because the clamps and slab tests need -halfExtents
    // to be the lower bound.
    s.halfExtents = glm::abs(halfExtents);
    glm::mat3 m = glm::mat3_cast(rotation);
    Vec3 e;
    // The world extent on each axis sums the absolute shares of the three rotated box axes. Half
    // extents of 1 turned 45 degrees about y give about 1.414 on x and z, and 1 on y.
    for (int i = 0; i < 3; ++i)
        e[i] = std::fabs(m[0][i]) * s.halfExtents.x + std::fabs(m[1][i]) * s.halfExtents.y +
               std::fabs(m[2][i]) * s.halfExtents.z;
    s.aabbMin = center - e;
    s.aabbMax = center + e;
    return s;
}

WorldShape Sphere(Vec3 center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    s.aabbMin = center - Vec3(s.radius);
    s.aabbMax = center + Vec3(s.radius);
    return s;
}

// The points a and b are the centres of the end spheres, so the full length is the distance
// between them plus twice the radius.
WorldShape Capsule(Vec3 a, Vec3 b, float radius) {
    WorldShape s;
    s.kind = Kind::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::fabs(radius);
    s.aabbMin = glm::min(a, b) - Vec3(s.radius);
    s.aabbMax = glm::max(a, b) + Vec3(s.radius);
    return s;
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment without length is a point; returning a avoids dividing by zero.
    if (len2 < 1e-12f) return a;
    return a + ab * Clamp01f(glm::dot(p - a, ab) / len2);
}

// Returns the squared distance and writes the closest points to c1 and c2. Either segment may have
// shrunk to a point, and those cases are split off so that neither a nor e is divided by when near
// zero.
float ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    constexpr float eps = 1e-12f;
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= eps && e <= eps) {
        s = t = 0;
    } else if (a <= eps) {
        t = Clamp01f(f / e);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            s = Clamp01f(-c / a);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have no single best s, so 0 is taken as a start and t is derived
            // from it.
            s = denom > eps ? Clamp01f((b * f - c * e) / denom) : 0.f;
            t = (b * s + f) / e;
            // When t falls off the second segment it is pinned to that end and s is worked out
            // again for it. For (0,0,0)-(1,0,0) and (3,1,0)-(5,1,0), s = 0 gives t = -1.5; t
            // becomes 0, s becomes 1, and the result is 4 + 1 = 5.
            if (t < 0) {
                t = 0;
                s = Clamp01f(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01f((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    Vec3 d = c1 - c2;
    return glm::dot(d, d);
}

bool Overlap(const WorldShape& s, const WorldShape& t) {
    for (int i = 0; i < 3; ++i)
        if (s.aabbMax[i] < t.aabbMin[i] - kSlack || t.aabbMax[i] < s.aabbMin[i] - kSlack) return false;
    // Order the pair so that each combination is written once.
    const WorldShape* x = &s;
    const WorldShape* y = &t;
    // The cases below need Kind to be ordered Box, Sphere, Capsule: the sphere case takes any
    // other y for a capsule, and the capsule case assumes two capsules. A new kind needs its own
    // branches here.
    if (static_cast<int>(x->kind) > static_cast<int>(y->kind)) std::swap(x, y);
    switch (x->kind) {
        case Kind::Box:
            switch (y->kind) {
                case Kind::Box:
                    return BoxBox(*x, *y);
                case Kind::Sphere: {
                    // The slack is added before squaring, so it remains a distance although
                    // squared lengths are compared.
                    float r = y->radius + kSlack;
                    return DistSqPointBoxLocal(ToLocal(*x, y->center), x->halfExtents) <= r * r;
                }
                case Kind::Capsule: {
                    float r = y->radius + kSlack;
                    return DistSqSegmentBoxLocal(ToLocal(*x, y->a), ToLocal(*x, y->b), x->halfExtents) <=
                           r * r;
                }
            }
            break;
        case Kind::Sphere:
            if (y->kind == Kind::Sphere) {
                float r = x->radius + y->radius + kSlack;
                Vec3 d = x->center - y->center;
                return glm::dot(d, d) <= r * r;
            } else {
                float r = x->radius + y->radius + kSlack;
                Vec3 d = x->center - ClosestOnSegment(y->a, y->b, x->center);
                return glm::dot(d, d) <= r * r;
            }
        case Kind::Capsule: {
            // Two capsules overlap when their core segments are no farther apart than the sum of
            // the radii.
            float r = x->radius + y->radius + kSlack;
            Vec3 c1, c2;
            return ClosestSegmentSegment(x->a, x->b, y->a, y->b, c1, c2) <= r * r;
        }
    }
    return false;
}

Vec3 ClosestPoint(const WorldShape& s, Vec3 p) {
    switch (s.kind) {
        case Kind::Box:
            // Clamping leaves an inside point unchanged, so it comes back as itself, up to
            // rounding in the change of frame.
            return s.center + s.rotation * ClampToBox(ToLocal(s, p), s.halfExtents);
        case Kind::Sphere: {
            Vec3 d = p - s.center;
            float len = glm::length(d);
            // The division is reached only when len exceeds the radius, so len is not zero there.
            // For radius 2 at the origin, (5,0,0) gives (2,0,0).
            return len <= s.radius ? p : s.center + d * (s.radius / len);
        }
        case Kind::Capsule: {
            Vec3 q = ClosestOnSegment(s.a, s.b, p);
            Vec3 d = p - q;
            float len = glm::length(d);
            return len <= s.radius ? p : q + d * (s.radius / len);
        }
    }
    return p;
}

// Points on the surface count as inside, with the same slack as Overlap. Raycast uses a strict
// test without slack instead.
bool Contains(const WorldShape& s, Vec3 p) {
    switch (s.kind) {
        case Kind::Box: {
            Vec3 l = glm::abs(ToLocal(s, p));
            return l.x <= s.halfExtents.x + kSlack && l.y <= s.halfExtents.y + kSlack &&
                   l.z <= s.halfExtents.z + kSlack;
        }
        case Kind::Sphere:
            return glm::length(p - s.center) <= s.radius + kSlack;
        case Kind::Capsule:
            return glm::length(p - ClosestOnSegment(s.a, s.b, p)) <= s.radius + kSlack;
    }
    return false;
}

bool Raycast(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, RayHit& hit) {
    switch (s.kind) {
        case Kind::Box: {
            Vec3 o = ToLocal(s, origin);
            Vec3 d = glm::inverse(s.rotation) * dir;
            const Vec3& he = s.halfExtents;
            // Strict comparison, so a ray that starts exactly on a face and heads inward still
            // hits, at distance 0.
            if (std::fabs(o.x) < he.x && std::fabs(o.y) < he.y && std::fabs(o.z) < he.z) return false;
            float tEnter = -std::numeric_limits<float>::infinity();
            float tExit = std::numeric_limits<float>::infinity();
            int enterAxis = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -he[i] || o[i] > he[i]) return false;
                    continue;
                }
                float n = (-he[i] - o[i]) / d[i], f = (he[i] - o[i]) / d[i];
                if (n > f) std::swap(n, f);
                // The ray is inside the box only once it has entered every slab, so the last slab
                // entered gives the face that was hit. From (-3,0,0) along +x with half extents of
                // 1, the x slab gives 2 to 4: the hit is at 2 on the -x face.
                if (n > tEnter) {
                    tEnter = n;
                    enterAxis = i;
                }
                tExit = std::min(tExit, f);
            }
            // Rejects a zero direction, a ray that leaves one slab before entering another, a box
            // behind the origin and one out of reach.
            if (enterAxis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxDistance) return false;
            Vec3 n(0);
            // The normal points against the ray on the entry axis, then is turned back to world
            // space.
            n[enterAxis] = d[enterAxis] > 0 ? -1.f : 1.f;
            hit.distance = tEnter;
            hit.point = origin + dir * tEnter;
            hit.normal = s.rotation * n;
            return true;
        }
        case Kind::Sphere:
            if (glm::length(origin - s.center) < s.radius) return false;
            return RaySphere(s.center, s.radius, origin, dir, maxDistance, hit);
        case Kind::Capsule: {
            // Without this check a ray starting in the middle of the capsule would report the
            // surface of an end sphere that lies inside the shape.
            if (glm::length(origin - ClosestOnSegment(s.a, s.b, origin)) < s.radius) return false;
            bool any = false;
            RayHit best, h;
            // The surface is made of two end spheres and the side between them, and the nearest
            // hit is the entry. The caller's hit is written only when one of the three was struck.
            best.distance = std::numeric_limits<float>::infinity();
            if (RaySphere(s.a, s.radius, origin, dir, maxDistance, h) && h.distance < best.distance)
                best = h, any = true;
            if (RaySphere(s.b, s.radius, origin, dir, maxDistance, h) && h.distance < best.distance)
                best = h, any = true;
            if (RayCylinderSide(s.a, s.b, s.radius, origin, dir, maxDistance, h) &&
                h.distance < best.distance)
                best = h, any = true;
            if (any) hit = best;
            return any;
        }
    }
    return false;
}

}  // namespace tt::shapes
