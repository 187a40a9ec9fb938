#pragma once
// Surface settings of a renderer: colour, named float / vector / colour parameters and keywords.
// Materials are shared by pointer; MeshRenderer::material() gives a renderer its own copy on
// first use (the shared one is left as it was), sharedMaterial() edits every user at once.
//
// Parameters the built-in shader reads: "_Color" (same as `color`), "_EmissionColor" (with the
// keyword "_EMISSION"), "_EdgeWidth" (0..0.5 of a face, darkens the border of each uv square,
// so a tile grid reads), "_EdgeDarken" (0..1, default 0.35), "_wind_dir" (xyz: the way the wind
// blows; each vertex sways along it in proportion to its height above the object's origin, in a
// gust that travels across the ground). Keyword "UNLIT" skips lighting.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/core/Math.h"

namespace tt {

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    explicit Material(std::string name = "Material", Color color = Color::White());
    /// A copy with its own identity.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    Color color;
    BlendMode blend = BlendMode::Opaque;
    /// Draw order among transparent materials; lower first.
    int renderQueue = 2000;

    void SetColor(const std::string& property, Color c);
    Color GetColor(const std::string& property) const;
    void SetFloat(const std::string& property, float v);
    /// The value, or 0 when the material has no such parameter.
    float GetFloat(const std::string& property) const;
    bool HasFloat(const std::string& property) const { return floats_.count(property) > 0; }
    void SetVector(const std::string& property, Vec4 v);
    Vec4 GetVector(const std::string& property) const;
    bool HasVector(const std::string& property) const { return vectors_.count(property) > 0; }

    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }
    const std::set<std::string>& keywords() const { return keywords_; }

    uint64_t id() const { return id_; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Vec4> vectors_;  // colours other than _Color live here too
    std::set<std::string> keywords_;
    uint64_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

/// A new shared material of one colour.
MaterialPtr MakeMaterial(Color color, std::string name = "Material");

}  // namespace tt
