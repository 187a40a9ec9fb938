/*
 * Stores a material's parameters in maps keyed by name, with "_Color" routed to the color field by
 * both the colour and the vector accessors. Other colours share vectors_ with plain vectors, so a
 * value set as a colour can be read as a vector and the other way round. Constructing and copying
 * each draw a new id from one atomic counter.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace tt {

namespace {
std::atomic<uint64_t> gNextMaterialId{1};
}

Material::Material(std::string n, Color c) : name(std::move(n)), color(c), id_(gNextMaterialId++) {}

// Takes over every setting but not the id, so the copy can be told apart from its source.
Material::Material(const Material& o)
    : name(o.name),
      color(o.color),
      blend(o.blend),
      renderQueue(o.renderQueue),
      floats_(o.floats_),
      vectors_(o.vectors_),
      keywords_(o.keywords_),
      id_(gNextMaterialId++) {}

void Material::SetColor(const std::string& p, Color c) {
    if (p == "_Color")
        color = c;
    else
        vectors_[p] = Vec4(c.r, c.g, c.b, c.a);
}

Color Material::GetColor(const std::string& p) const {
    if (p == "_Color") return color;
    auto it = vectors_.find(p);
    // An unset colour reads as clear, not white; HasVector tells unset from stored.
    return it == vectors_.end() ? Color::Clear()
                                : Color(it->second.x, it->second.y, it->second.z, it->second.w);
}

void Material::SetFloat(const std::string& p, float v) {
    floats_[p] = v;
}

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.f : it->second;
}

void Material::SetVector(const std::string& p, Vec4 v) {
    if (p == "_Color")
        color = Color(v.x, v.y, v.z, v.w);
    else
        vectors_[p] = v;
}

Vec4 Material::GetVector(const std::string& p) const {
    if (p == "_Color") return {color.r, color.g, color.b, color.a};
    auto it = vectors_.find(p);
    return it == vectors_.end() ? Vec4(0) : it->second;
}

MaterialPtr MakeMaterial(Color color, std::string name) {
    return std::make_shared<Material>(std::move(name), color);
}

}  // namespace tt
