/*
 * Keeps the global table of layer names and the matrix of layer pairs that may touch. Name
 * lookups, Define and SetName share one array in which an empty string marks a free layer. The
 * matrix holds one row of bits per layer and is kept symmetric, and its version number rises with
 * changes so that cached results can be recognised as stale.
 */
#include "platform/physics/Layers.h"

#include <array>

#include "platform/scene/Reflection.h"

namespace tt {

namespace {
// Built on first use, so it is ready even when called during static initialisation.
std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[Layers::kDefault] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

uint32_t Layers::matrix_[kLayerCount] = {
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    // An unknown name yields -1, which LayerMask::Of turns into an empty mask.
    for (std::string_view n : names) m = m | Of(Layers::NameToLayer(n));
    return m;
}

void VisitLayerMask(FieldVisitor& v, const char* name, LayerMask& mask) {
    // The bits pass through a signed int and back unchanged: a full mask is visited as -1 and
    // returns as 0xFFFFFFFF.
    int bits = static_cast<int>(mask.value);
    v(name, bits);
    mask.value = static_cast<uint32_t>(bits);
}

int Layers::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

int Layers::Define(std::string_view name) {
    if (name.empty()) return -1;
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)].empty()) {
            names[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    return -1;
}

bool Layers::SetName(int layer, std::string_view name) {
    if (layer <= kDefault || layer >= kLayerCount || name.empty()) return false;
    // Giving a layer the name it already has is accepted.
    if (int holder = NameToLayer(name); holder >= 0 && holder != layer) return false;
    Names()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

void Layers::SetCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    // Rises even when the pair already had this setting.
    ++matrixVersion_;
    if (collide) {
        // Both rows change together: for layers 2 and 5, row 2 gets bit 5 and row 5 gets bit 2.
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

void Layers::ResetToDefaults() {
    auto& names = Names();
    for (auto& n : names) n.clear();
    names[kDefault] = "Default";
    for (auto& row : matrix_) row = 0xFFFFFFFFu;
    ++matrixVersion_;
}

}  // namespace tt
