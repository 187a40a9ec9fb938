#pragma once
// A polyline drawn as a camera-facing strip whose width and colour run from start to end.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace tt {

class LineRenderer : public Component {
    TT_COMPONENT(LineRenderer)
public:
    LineRenderer() = default;
    LineRenderer(const LineRenderer&) = default;
    ~LineRenderer() override { RenderRegistry<LineRenderer>::Remove(this); }

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    /// Points are world positions; otherwise local to this object.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Resizes the point list (new points at the origin).
    void SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(n, 0)), Vec3(0)); }
    /// Index outside 0 … positionCount-1 is ignored.
    void SetPosition(int i, Vec3 p) {
        if (i >= 0 && i < positionCount()) positions_[static_cast<size_t>(i)] = p;
    }
    Vec3 GetPosition(int i) const {
        return i >= 0 && i < positionCount() ? positions_[static_cast<size_t>(i)] : Vec3(0);
    }
    void SetPositions(std::vector<Vec3> p) { positions_ = std::move(p); }
    const std::vector<Vec3>& positions() const { return positions_; }

    void OnEnable() override { RenderRegistry<LineRenderer>::Add(this); }
    void OnDisable() override { RenderRegistry<LineRenderer>::Remove(this); }
    void Visit(FieldVisitor& v) override {
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("startColor", startColor);
        v("endColor", endColor);
        v("useWorldSpace", useWorldSpace);
        v("loop", loop);
    }

private:
    friend class RenderRegistry<LineRenderer>;
    RenderRegistryIndex registryIndex_;
    std::vector<Vec3> positions_;
};

}  // namespace tt
