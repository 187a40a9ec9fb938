#pragma once
// Physics layers: 32 numbered layers with names, a mask type and the matrix of which layers may
// touch. Names and matrix are project settings the game fills once at boot; they are global.
// Layer 0 is "Default"; a game names the others with Define() or, at fixed numbers, SetName().

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tt {

class FieldVisitor;

inline constexpr int kLayerCount = 32;

/// A set of layers, one bit per layer.
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
    static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask None() { return LayerMask(0u); }
    /// The mask of one layer; empty for a layer number outside 0..31.
    static constexpr LayerMask Of(int layer) {
        return layer >= 0 && layer < kLayerCount ? LayerMask(1u << layer) : LayerMask();
    }
    /// The mask of named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u;
    }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

/// Lists a mask as a designer field (an integer of layer bits).
void VisitLayerMask(FieldVisitor& v, const char* name, LayerMask& mask);

class Layers {
public:
    static constexpr int kDefault = 0;

    /// The layer called `name`, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of `layer`, or "" when it has none (or is out of range).
    static std::string LayerToName(int layer);
    /// The layer called `name`, giving it the lowest unnamed layer when new; -1 when the name is
    /// empty or all 32 layers are named.
    static int Define(std::string_view name);
    /// Names `layer` (replacing its old name). Refused (false) for a layer outside 0..31, layer 0,
    /// an empty name, or a name another layer holds.
    static bool SetName(int layer, std::string_view name);

    /// Whether colliders on layers a and b may touch (triggers, contacts). All pairs may by default.
    static bool Collide(int a, int b) {
        return a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && (matrix_[a] >> b) & 1u;
    }
    static void SetCollision(int a, int b, bool collide);
    static void IgnoreCollision(int a, int b, bool ignore = true) { SetCollision(a, b, !ignore); }
    /// The layers that layer `a` may touch.
    static LayerMask CollisionMask(int a) {
        return a >= 0 && a < kLayerCount ? LayerMask(matrix_[a]) : LayerMask();
    }

    /// Back to "Default" as the only name and a full matrix (tests, tools).
    static void ResetToDefaults();
    /// Changes at every SetCollision and ResetToDefaults, so a cached pair search knows to redo.
    static uint32_t matrixVersion() { return matrixVersion_; }

private:
    static uint32_t matrix_[kLayerCount];
    static inline uint32_t matrixVersion_ = 1;
};

}  // namespace tt
