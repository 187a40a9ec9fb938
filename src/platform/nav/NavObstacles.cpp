/*
 * Keeps each enabled obstacle in a slot of the obstacles table and applies it in one of two ways:
 * a carving box marks its bounds for the mesh rebuild, any other stands in the crowd as a row of
 * circles. SyncObstacles compares the components with the state saved by AttachObstacle and redoes
 * those that changed. Freed slots are reused, so enabling and disabling check that a slot still
 * belongs to the component.
 */
#include "platform/nav/NavSystemImpl.h"

#include <algorithm>
#include <cmath>

namespace tt {

using namespace nav_detail;

void NavSystem::Impl::AddCircles(Obstacle& o) {
    if (!crowd) return;
    const WorldBox& b = o.box;
    Vec3 ax = b.rotation * Vec3(b.half.x, 0, 0);
    Vec3 az = b.rotation * Vec3(0, 0, b.half.z);
    ax.y = az.y = 0;
    Vec3 longAxis = glm::length(ax) >= glm::length(az) ? ax : az;
    const float shortLen = std::max(std::min(glm::length(ax), glm::length(az)), 0.01f);
    const float longLen = glm::length(longAxis);
    // Both lengths are half lengths. A box of half extents 2 by 0.5 gets 4 circles with seg 0.5,
    // centred at -1.5, -0.5, 0.5 and 1.5 along the long side. Each has radius 0.71, enough to
    // reach the corners of its section, unless maxAgentRadius is smaller.
    const int n = std::clamp(static_cast<int>(std::ceil(longLen / shortLen)), 1, 8);
    const Vec3 dir = longLen > 0 ? longAxis / longLen : Vec3(1, 0, 0);
    const float seg = longLen / static_cast<float>(n);
    dtCrowdAgentParams p{};
    p.radius = std::min(std::sqrt(shortLen * shortLen + seg * seg), cfg.maxAgentRadius);
    p.height = std::max(b.half.y * 2.f, 0.1f);
    // Detour pushes an agent away from the neighbours it finds itself; with this tiny range a
    // circle finds next to none and stays put.
    p.collisionQueryRange = 1e-3f;
    for (int i = 0; i < n; ++i) {
        const Vec3 at =
            b.center + dir * (-longLen + seg * (2.f * static_cast<float>(i) + 1.f)) - Vec3(0, b.half.y, 0);
        const int idx = AddToCrowd(F(at), p);
        if (idx >= 0) o.circles.push_back(idx);
    }
}

void NavSystem::Impl::RemoveCircles(Obstacle& o) {
    if (crowd)
        for (int idx : o.circles) crowd->removeAgent(idx);
    o.circles.clear();
}

void NavSystem::Impl::AttachObstacle(Obstacle& o) {
    NavMeshObstacle& c = *o.comp;
    Transform* tf = c.transform();
    o.box = BoxOf(*tf, c.center, c.size);
    o.center = c.center;
    o.size = c.size;
    o.carving = c.carving;
    o.version = tf->version();
    if (o.carving) {
        o.carve = CarveOf(o.box);
        MarkBounds(o.carve.bmin, o.carve.bmax, false);
    } else {
        AddCircles(o);
    }
}

void NavSystem::Impl::DetachObstacle(Obstacle& o) {
    if (o.carving)
        MarkBounds(o.carve.bmin, o.carve.bmax, false);
    else
        RemoveCircles(o);
}

void NavSystem::Impl::SyncObstacles() {
    for (Obstacle& o : obstacles) {
        if (!o.comp) continue;
        NavMeshObstacle& c = *o.comp;
        Transform* tf = c.transform();
        const bool fieldsChanged = c.carving != o.carving || c.center != o.center || c.size != o.size;
        if (!fieldsChanged && tf->version() == o.version) continue;
        const WorldBox now = BoxOf(*tf, c.center, c.size);
        // Measured from the box last placed, not from the last frame, so slow drift adds up: at a
        // threshold of 0.1, steps of 0.04 re-place it on the third.
        const bool moved = glm::distance(now.center, o.box.center) >= c.moveThreshold ||
                           math::Angle(now.rotation, o.box.rotation) >= 1.f;
        if (!fieldsChanged && !moved) continue;
        // Must come first: it works from the saved flag, bounds and circles, which AttachObstacle
        // replaces or adds to.
        DetachObstacle(o);
        AttachObstacle(o);
    }
}

void NavSystem::ObstacleEnabled(NavMeshObstacle& o) {
    Impl& im = *impl_;
    if (o.slot_->index >= 0 && static_cast<size_t>(o.slot_->index) < im.obstacles.size() &&
        im.obstacles[static_cast<size_t>(o.slot_->index)].comp == &o)
        return;
    int slot;
    if (!im.freeObstacles.empty()) {
        slot = im.freeObstacles.back();
        im.freeObstacles.pop_back();
    } else {
        slot = static_cast<int>(im.obstacles.size());
        im.obstacles.emplace_back();
    }
    // Taken after emplace_back, which may move the records.
    Impl::Obstacle& rec = im.obstacles[static_cast<size_t>(slot)];
    rec = Impl::Obstacle{};
    rec.comp = &o;
    o.slot_->index = slot;
    im.AttachObstacle(rec);
}

void NavSystem::ObstacleDisabled(NavMeshObstacle& o) {
    Impl& im = *impl_;
    const int slot = o.slot_->index;
    if (slot < 0 || static_cast<size_t>(slot) >= im.obstacles.size() ||
        im.obstacles[static_cast<size_t>(slot)].comp != &o)
        return;
    Impl::Obstacle& rec = im.obstacles[static_cast<size_t>(slot)];
    im.DetachObstacle(rec);
    rec = Impl::Obstacle{};
    im.freeObstacles.push_back(slot);
    o.slot_->index = -1;
}

}  // namespace tt
