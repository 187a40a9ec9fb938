#pragma once
// Small builders shared by the template functions: an empty node and a mesh node under a parent.

#include <string>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"

namespace tt::game::templateparts {

/// A child object at a local position.
GameObject* Node(const std::string& name, Transform* parent, Vec3 pos = Vec3(0));
/// A child object drawing `mesh` with `mat` at a local position, scale and Euler rotation.
GameObject* AddMesh(const std::string& name, Transform* parent, const MeshPtr& mesh, const MaterialPtr& mat,
                    Vec3 pos, Vec3 scale = Vec3(1), Vec3 euler = Vec3(0));

}  // namespace tt::game::templateparts
