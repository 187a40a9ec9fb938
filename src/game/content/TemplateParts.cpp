/*
 * Builds scene objects under a parent in one call; AddMesh starts from Node and adds the rotation,
 * scale and drawing components, and both return the new object for the caller to extend.
 */
#include "game/content/TemplateParts.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace tt::game::templateparts {

GameObject* Node(const std::string& name, Transform* parent, Vec3 pos) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    return go;
}

GameObject* AddMesh(const std::string& name, Transform* parent, const MeshPtr& mesh, const MaterialPtr& mat,
                    Vec3 pos, Vec3 scale, Vec3 euler) {
    GameObject* go = Node(name, parent, pos);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    // The filter holds the shape and the renderer the material.
    go->AddComponent<MeshFilter>(mesh);
    go->AddComponent<MeshRenderer>(mat);
    return go;
}

}  // namespace tt::game::templateparts
