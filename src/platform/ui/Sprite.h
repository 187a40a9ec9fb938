#pragma once
// A picture for an Image: one of the renderer's procedural shapes with its corner rounding and
// its own tint (an Image's colour multiplies it). Pictures are plain values, so panels can keep
// "on" and "off" pictures and swap them into an image.

#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"

namespace tt {

struct Sprite {
    Sprite2D shape = Sprite2D::Solid;
    /// Corner radius in canvas units, for Solid and RoundedRect.
    float cornerRadius = 0.f;
    Color tint = Color::White();

    static Sprite Solid() { return {}; }
    static Sprite RoundedRect(float radius, Color tint = Color::White()) {
        return {Sprite2D::RoundedRect, radius, tint};
    }
    static Sprite Shape(Sprite2D s, Color tint = Color::White()) { return {s, 0.f, tint}; }
    bool operator==(const Sprite&) const = default;
};

}  // namespace tt
