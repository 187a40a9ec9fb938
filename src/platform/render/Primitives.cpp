/*
 * Builds meshes from two kinds of surface: flat grids (Face) and profiles turned around y
 * (Revolve, closed by Disc where needed). Each shape fills a local Builder with vertices and
 * triangle indices, then Finish moves them into a Mesh and derives its bounds and tangents.
 * RoundedBox lays out its own grids, because it bends them at the edges. Shared builds each kind
 * on first request and hands out the same mesh from then on.
 */
#include "platform/render/Primitives.h"

#include <array>
#include <cmath>

namespace tt::primitives {

namespace {

// The vertex arrays grow together in Add, so one index addresses position, normal and uv alike.
// Triangles refer to vertices by the index Add returned.
struct Builder {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> t;
    uint32_t Add(Vec3 p, Vec3 normal, Vec2 texcoord) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(texcoord);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Counter-clockwise seen from the front (the side the normal points to).
    void Tri(uint32_t a, uint32_t b, uint32_t c) { t.insert(t.end(), {a, b, c}); }
    // Takes the corners in order around the outline and splits along a-c; the winding of both
    // triangles follows that order.
    void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Moves the arrays out, so it must be the last call on a builder. Bounds and tangents come
    // after the arrays they are derived from.
    MeshPtr Finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(t));
        m->RecalculateBounds();
        m->RecalculateTangents();
        return m;
    }
};

// Grid over one face: origin corner plus two edge vectors, wound to face `normal`.
void Face(Builder& b, Vec3 corner, Vec3 du, Vec3 dv, int nu, int nv, Vec3 normal) {
    // The plain order winds counter-clockwise around du x dv. When that points away from `normal`,
    // the order is reversed: Plane's x and z edges give -y, so its grid is flipped to face up.
    bool flip = glm::dot(glm::cross(du, dv), normal) < 0;
    uint32_t base = static_cast<uint32_t>(b.v.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            float fu = static_cast<float>(i) / nu, fv = static_cast<float>(j) / nv;
            b.Add(corner + du * fu + dv * fv, normal, {fu, fv});
        }
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // A row holds nu + 1 vertices, one more than its cells, so stepping by the row length
            // reaches the vertex one dv step further.
            uint32_t a = base + static_cast<uint32_t>(j * (nu + 1) + i);
            uint32_t row = static_cast<uint32_t>(nu + 1);
            if (flip)
                b.QuadIdx(a, a + row, a + 1 + row, a + 1);
            else
                b.QuadIdx(a, a + 1, a + 1 + row, a + row);
        }
}

// Six faces of a unit cube as (outward normal, u, v).
constexpr std::array<std::array<std::array<float, 3>, 3>, 6> kCubeFaces = {{
    {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
    {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
    {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
    {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
    {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
}};

Vec3 V(const std::array<float, 3>& a) {
    return {a[0], a[1], a[2]};
}

// A surface of revolution around y from a profile of (radius, y, normal-in-profile) points.
struct ProfilePoint {
    float radius, y;
    Vec2 normal;  // (outward, up)
    // Texture coordinate along the profile; the one around the axis comes from the segment.
    float v;
};
// Each profile point becomes a ring of segments + 1 vertices: the last repeats the first position
// with u = 1, since sharing it would run the texture backwards across the final segment. Normals
// come from the profile, not from the triangles, so the surface shades smoothly.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t base = static_cast<uint32_t>(b.v.size());
    for (ProfilePoint p : profile)
        for (int s = 0; s <= segments; ++s) {
            // The cosine at a pole is not exactly zero in floats, and may even be slightly
            // negative. Snapping it puts the whole ring on one point, where one triangle of each
            // quad has no area.
            if (p.radius < 1e-6f) p.radius = 0;  // exact poles
            float a = 2 * math::kPi * static_cast<float>(s) / segments;
            float c = std::cos(a), sn = std::sin(a);
            b.Add({p.radius * c, p.y, p.radius * sn},
                  math::Normalized(Vec3(p.normal.x * c, p.normal.y, p.normal.x * sn)),
                  {static_cast<float>(s) / segments, p.v});
        }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            // Profile runs bottom to top; angle grows from +x towards +z.
            b.QuadIdx(a, a + row, a + row + 1, a + 1);
        }
}

// Has its own rim vertices with a vertical normal, so the edge where it meets a wall stays sharp.
// The uv is the circle inscribed in the texture.
void Disc(Builder& b, float radius, float y, bool up, int segments) {
    Vec3 normal(0, up ? 1.f : -1.f, 0);
    uint32_t centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * math::kPi * static_cast<float>(s) / segments;
        b.Add({radius * std::cos(a), y, radius * std::sin(a)}, normal,
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t i = first + static_cast<uint32_t>(s);
        // Angles grow from +x towards +z, which is clockwise seen from above, so the upper side
        // takes the rim backwards.
        if (up)
            b.Tri(centre, i + 1, i);
        else
            b.Tri(centre, i, i + 1);
    }
}

}  // namespace

MeshPtr Box(Vec3 size) {
    Builder b;
    for (auto& f : kCubeFaces) {
        // Multiplying by size keeps only the extent along each axis. For size (2, 4, 6) the +x
        // face has du (0, 0, -6) and dv (0, 4, 0), and starts at corner (1, -2, 3).
        Vec3 n = V(f[0]), du = V(f[1]) * size, dv = V(f[2]) * size;
        Face(b, n * size * 0.5f - du * 0.5f - dv * 0.5f, du, dv, 1, 1, n);
    }
    return b.Finish("Box");
}

MeshPtr Sphere(float radius, int segments, int rings) {
    Builder b;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float phi = math::kPi * static_cast<float>(r) / rings - math::kPi / 2;
        profile.push_back({radius * std::cos(phi),
                           radius * std::sin(phi),
                           {std::cos(phi), std::sin(phi)},
                           static_cast<float>(r) / rings});
    }
    Revolve(b, profile, segments);
    return b.Finish("Sphere");
}

MeshPtr Capsule(float radius, float height, int segments, int capRings) {
    Builder b;
    // Half the straight part, 0.5 by default. A height under two radii leaves none, and the result
    // is a sphere of the given radius, taller than `height`.
    float half = std::max(height * 0.5f - radius, 0.f);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= capRings; ++r) {
        float phi = -math::kPi / 2 + math::kPi / 2 * static_cast<float>(r) / capRings;
        profile.push_back(
            {radius * std::cos(phi), -half + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
    }
    // The equator is added again at +half: the band between the two equator rings is the straight
    // wall.
    for (int r = 0; r <= capRings; ++r) {
        float phi = math::kPi / 2 * static_cast<float>(r) / capRings;
        profile.push_back(
            {radius * std::cos(phi), half + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
    }
    float total = 2 * (half + radius);
    // v follows the height, so the texture is not squeezed into the caps: by default the lower
    // equator, at y = -0.5, gets (-0.5 + 0.5 + 0.5) / 2 = 0.25.
    for (auto& p : profile) p.v = total > 0 ? (p.y + half + radius) / total : 0;
    Revolve(b, profile, segments);
    return b.Finish("Capsule");
}

MeshPtr Cylinder(float radius, float height, int segments) {
    Builder b;
    float h = height * 0.5f;
    Revolve(b, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments);
    Disc(b, radius, h, true, segments);
    Disc(b, radius, -h, false, segments);
    return b.Finish("Cylinder");
}

MeshPtr Plane(Vec2 size, int subdivisions) {
    Builder b;
    // At least one cell, as Face divides by the count.
    int n = std::max(subdivisions, 1);
    Face(b, Vec3(-size.x * 0.5f, 0, -size.y * 0.5f), Vec3(size.x, 0, 0), Vec3(0, 0, size.y), n, n,
         Vec3(0, 1, 0));
    return b.Finish("Plane");
}

MeshPtr Quad(Vec2 size) {
    Builder b;
    Face(b, Vec3(-size.x * 0.5f, -size.y * 0.5f, 0), Vec3(size.x, 0, 0), Vec3(0, size.y, 0), 1, 1,
         Vec3(0, 0, -1));
    return b.Finish("Quad");
}

MeshPtr RoundedBox(Vec3 size, float radius, int segments) {
    Builder b;
    Vec3 half = size * 0.5f;
    // A radius over half the shortest side would turn the inner box inside out.
    float r = std::clamp(radius, 0.f, std::min({half.x, half.y, half.z}));
    Vec3 inner = half - Vec3(r);
    int seg = std::max(segments, 1);
    // Sample positions along one axis: a rounded band at each end and one flat span between.
    auto samples = [&](float h) {
        std::vector<float> s;
        // By default this gives -0.5, -0.467, -0.433, -0.4, then 0.4 to 0.5 likewise: eight
        // samples, with the flat span in the middle.
        for (int i = 0; i <= seg; ++i) s.push_back(-h + r * static_cast<float>(i) / seg);
        for (int i = 0; i <= seg; ++i) s.push_back(h - r + r * static_cast<float>(i) / seg);
        // Without a radius each band would collapse into repeated points, so the two ends are
        // enough.
        if (r <= 0) s = {-h, h};
        return s;
    };
    for (auto& f : kCubeFaces) {
        Vec3 normal = V(f[0]), du = V(f[1]), dv = V(f[2]);
        bool flip = glm::dot(glm::cross(du, dv), normal) < 0;
        // Each axis has a single non-zero component, so the dot product picks the half extent
        // along it.
        float hu = glm::dot(glm::abs(du), half), hv = glm::dot(glm::abs(dv), half);
        float hn = glm::dot(glm::abs(normal), half);
        auto su = samples(hu), sv = samples(hv);
        uint32_t base = static_cast<uint32_t>(b.v.size());
        for (size_t j = 0; j < sv.size(); ++j)
            for (size_t i = 0; i < su.size(); ++i) {
                Vec3 p = du * su[i] + dv * sv[j] + normal * hn;
                // c is the nearest point of the inner box, and the vertex is placed at distance r
                // from it. In the middle of a face that gives p back; the default corner (0.5,
                // 0.5, 0.5) has c = (0.4, 0.4, 0.4) and moves in to about 0.458 on each axis.
                // Neighbouring faces get matching normals along their common border, so no crease
                // shows.
                Vec3 c = glm::clamp(p, -inner, inner);
                Vec3 dir = math::Normalized(p - c);
                // With radius 0, p and c coincide and give no direction.
                if (dir == Vec3(0)) dir = normal;
                b.Add(c + dir * r, dir, {(su[i] + hu) / (2 * hu), (sv[j] + hv) / (2 * hv)});
            }
        uint32_t row = static_cast<uint32_t>(su.size());
        for (uint32_t j = 0; j + 1 < sv.size(); ++j)
            for (uint32_t i = 0; i + 1 < row; ++i) {
                uint32_t a = base + j * row + i;
                if (flip)
                    b.QuadIdx(a, a + row, a + 1 + row, a + 1);
                else
                    b.QuadIdx(a, a + 1, a + 1 + row, a + row);
            }
    }
    return b.Finish("RoundedBox");
}

MeshPtr Shared(PrimitiveType type) {
    // One slot for each PrimitiveType, indexed by its value: a new kind needs a larger array as
    // well as a case below.
    static std::array<MeshPtr, 7> cache;
    MeshPtr& m = cache[static_cast<size_t>(type)];
    if (!m) switch (type) {
            case PrimitiveType::Box:
                m = Box();
                break;
            case PrimitiveType::Sphere:
                m = Sphere();
                // 12 x 8 x 2 = 192 triangles in place of 24 x 16 x 2 = 768.
                m->SetLowDetail(Sphere(0.5f, 12, 8), kLowDetailPixels);
                break;
            case PrimitiveType::Capsule:
                m = Capsule();
                m->SetLowDetail(Capsule(0.5f, 2.f, 8, 2), kLowDetailPixels);
                break;
            case PrimitiveType::Cylinder:
                m = Cylinder();
                break;
            case PrimitiveType::Plane:
                m = Plane();
                break;
            case PrimitiveType::Quad:
                m = Quad();
                break;
            case PrimitiveType::RoundedBox:
                m = RoundedBox();
                break;
        }
    return m;
}

}  // namespace tt::primitives
