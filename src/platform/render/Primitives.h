#pragma once
// Procedural meshes, centred on the origin, y up, uv 0..1, outward normals. Shared() returns one
// cached mesh a kind (the default sizes) so that every renderer using it batches together.

#include "platform/render/Mesh.h"

namespace tt {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad, RoundedBox };

namespace primitives {

/// Box of `size`.
MeshPtr Box(Vec3 size = Vec3(1));
/// UV sphere; `segments` around, `rings` from pole to pole.
MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// Capsule along y of total `height` (caps included).
MeshPtr Capsule(float radius = 0.5f, float height = 2.f, int segments = 16, int capRings = 6);
/// Closed cylinder along y.
MeshPtr Cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
/// Flat grid in xz facing +y, `size` on each side, `subdivisions` cells a side.
MeshPtr Plane(Vec2 size = Vec2(10), int subdivisions = 10);
/// Unit quad in xy facing -z (towards a camera looking along +z).
MeshPtr Quad(Vec2 size = Vec2(1));
/// Box of `size` whose edges are rounded with `radius`, `segments` steps a corner.
MeshPtr RoundedBox(Vec3 size = Vec3(1), float radius = 0.1f, int segments = 3);

/// Below this many pixels across, the shared round meshes are drawn with a fifth to a quarter
/// of their triangles: the facets are then under a pixel, and an army is thousands of them.
inline constexpr float kLowDetailPixels = 24.f;

/// The cached mesh of a kind at its default size; do not change its arrays. The round kinds
/// carry a low-detail stand-in (Mesh::SetLowDetail).
MeshPtr Shared(PrimitiveType type);

}  // namespace primitives
}  // namespace tt
