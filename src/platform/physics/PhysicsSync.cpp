/*
 * Brings slots, grid and library bodies into line with the scene's transforms. Transform callbacks
 * fill the moved list and MarkDirty fills the dirty list, each with a flag that keeps an entry
 * from being queued twice. SyncMoved applies new poses; a change that a pose cannot express is
 * passed on through MarkDirty to ProcessDirty, which rebuilds the object's record.
 */
#include "platform/physics/PhysicsWorldImpl.h"

namespace tt {

using namespace physics_detail;

GoRecord& PhysicsWorld::Impl::RecordOf(GameObject* go) {
    GoRecord& rec = records[go];
    // Ids start at 1, so 0 marks a record just created by the lookup. Id 1 sits at index 0 of
    // recordById. The stored pointer stays good when the map grows, because unordered_map does not
    // move its elements.
    if (rec.id) return rec;
    if (!freeRecordIds.empty()) {
        rec.id = freeRecordIds.back();
        freeRecordIds.pop_back();
    } else {
        recordById.push_back(nullptr);
        rec.id = static_cast<uint32_t>(recordById.size());
    }
    recordById[rec.id - 1] = &rec;
    go->transform()->SetListener(this, rec.id);
    return rec;
}

void PhysicsWorld::Impl::EraseRecord(std::unordered_map<const GameObject*, GoRecord>::iterator it) {
    // The listener has to go before the id is freed, or later moves would be credited to the id's
    // next holder.
    const_cast<GameObject*>(it->first)->transform()->SetListener(nullptr);
    recordById[it->second.id - 1] = nullptr;
    freeRecordIds.push_back(it->second.id);
    records.erase(it);
}

void PhysicsWorld::Impl::OnTransformChanged(uint32_t cookie) {
    GoRecord* rec = recordById[cookie - 1];
    if (!rec || rec->moved) return;
    rec->moved = true;
    moved.push_back(cookie);
}

void PhysicsWorld::Impl::SyncBodyPose(BodySlot& b) {
    // writtenVersion is the transform version the body already matches, so an equal version means
    // there is nothing to copy.
    if (!b.inWorld || b.t->version() == b.writtenVersion) return;
    // Moved by code: the body jumps there and keeps its velocity.
    btTransform pose(Bt(b.t->rotation()), Bt(b.t->position()));
    b.body->setWorldTransform(pose);
    // The interpolation pose is moved as well, or Bullet would still hold the old place as the
    // body's previous one.
    b.body->setInterpolationWorldTransform(pose);
    b.body->updateInertiaTensor();
    world.updateSingleAabb(b.body.get());
    b.lastPose = pose;
    b.writtenVersion = b.t->version();
}

void PhysicsWorld::Impl::SyncMoved() {
    while (!moved.empty()) {
        movedScratch.clear();
        // Moves reported while this batch is handled land in the emptied list and are picked up by
        // the next round.
        movedScratch.swap(moved);
        for (uint32_t id : movedScratch) {
            GoRecord* rec = recordById[id - 1];
            // A freed id may have been given to another record since; it has its own entry.
            if (!rec || !rec->moved) continue;
            // Cleared before the work, so that a move during it is queued again.
            rec->moved = false;
            for (ColliderSlot* s : rec->colliders)
                if (s->transform->version() != s->seenVersion && !UpdatePose(*s)) MarkDirty(s->go);
            if (rec->body) SyncBodyPose(*rec->body);
        }
    }
}

void PhysicsWorld::Impl::MarkDirty(const GameObject* go) {
    auto it = records.find(go);
    if (it == records.end() || it->second.dirty) return;
    it->second.dirty = true;
    dirty.push_back(go);
}

void PhysicsWorld::Impl::ProcessDirty() {
    while (!dirty.empty()) {
        std::vector<const GameObject*> list;
        list.swap(dirty);
        for (const GameObject* go : list) {
            // The pointer serves only as a lookup key, so an entry whose record has been erased is
            // passed over without touching the object.
            auto it = records.find(go);
            if (it == records.end() || !it->second.dirty) continue;
            it->second.dirty = false;
            Rebuild(it->second);
        }
    }
}

// Recomputes the world shape from the transform. False when the scale changed under a
// solid collider, whose library shape then has to be rebuilt.
bool PhysicsWorld::Impl::UpdatePose(ColliderSlot& s) {
    Transform* t = s.transform;
    Vec3 scale = t->lossyScale();
    // The first pose has no earlier scale to compare with and does not count as a change.
    bool scaleChanged = s.posed && scale != s.scale;
    s.shape = s.collider->ShapeAt(t->position(), t->rotation(), scale);
    s.scale = scale;
    s.seenVersion = t->version();
    s.posed = true;
    File(s);
    // The bounds only ever grow here. RaycastAll clips rays to them, so they must cover every
    // collider.
    worldMin = glm::min(worldMin, s.shape.aabbMin);
    worldMax = glm::max(worldMax, s.shape.aabbMax);
    if (scaleChanged && !s.isTrigger) return false;
    if (s.object) {
        s.object->setWorldTransform(ShapePose(s));
        world.updateSingleAabb(s.object.get());
    }
    return true;
}

void PhysicsWorld::Impl::FullSync() {
    ProcessDirty();
    SyncMoved();
    for (ColliderSlot* s : active) {
        // Game code sets layers without telling anyone: every step looks.
        if (s->go->layer != s->layer) File(*s);
    }
    // Scale changes met by SyncMoved were only marked, so a second pass rebuilds them before the
    // step.
    ProcessDirty();
}

}  // namespace tt
