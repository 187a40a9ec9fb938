/*
 * Owns the live objects, the templates and the frame lists, and drives each frame through its
 * phases. Objects enter through Adopt and their components through RegisterCallbacks;
 * ActivateComponent then runs Awake and OnEnable and queues Start. RunStarts sets started_, and
 * from then on RunList calls a component's hooks while its runnable_ bit is set. Destruction only
 * nulls list slots, so that loops in progress keep their indices, and FlushDestroyed closes the
 * holes later. An Engine must exist before the free functions at the end are used.
 */
#include "platform/scene/Engine.h"

#include <chrono>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <type_traits>

#include "platform/core/Assert.h"
#include "platform/core/FreeList.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace tt {

namespace {
Engine* gEngine = nullptr;
// The clocks add up in double and are rounded to float only when published. Near 100000 seconds a
// float moves in steps of 1/128 s, so adding short frames to a float would drift.
double gTime = 0, gUnscaledTime = 0, gFixedTime = 0;

// Transform is final, so its exact type key answers the test a dynamic_cast would, for a fraction
// of the cost on every spawn, activation and destruction.
static_assert(std::is_final_v<Transform>);
bool IsTransform(const Component* c) {
    return c->TypeKey() == Transform::StaticTypeKey();
}

// Drops the nulls of v[from..] in order, telling `moved` each element's new index.
template <class V, class F>
void CompactFrom(V& v, size_t from, F moved) {
    // A list without holes passes SIZE_MAX as `from` and returns here.
    if (from >= v.size()) return;
    // With v = [A, null, B, null, C] and from = 1, B moves to 1 and C to 2, `moved` hears of both,
    // and the size becomes 3.
    size_t out = from;
    for (size_t i = from; i < v.size(); ++i) {
        if (!v[i]) continue;
        if (out != i) {
            v[out] = std::move(v[i]);
            moved(v[out], out);
        }
        ++out;
    }
    v.resize(out);
}
}  // namespace

Engine::Engine() {
    TT_ASSERT(gEngine == nullptr, "only one Engine may exist at a time");
    gEngine = this;
    // The clocks are globals that outlive an Engine, so a new one must rewind them or it would
    // continue the previous one's time.
    Time::Reset();
    gTime = gUnscaledTime = gFixedTime = 0;
}

Engine::~Engine() {
    // Tear down like a final scene unload: every live object gets its OnDestroy.
    for (auto& go : objects_)
        if (go) go->dontDestroyOnLoad_ = false;
    // Works because the loop above cleared dontDestroyOnLoad_ on each object; a root that kept the
    // flag would be passed over and get no OnDestroy.
    DestroySceneObjects();
    objects_.clear();
    templates_.clear();
    // Cleared last, because OnDestroy handlers run by the teardown above may still call
    // Engine::Get().
    gEngine = nullptr;
}

Engine& Engine::Get() {
    TT_ASSERT(gEngine != nullptr, "no Engine exists");
    return *gEngine;
}

bool Engine::Exists() {
    return gEngine != nullptr;
}

int Engine::AddHook(FramePhase phase, Hook hook) {
    int id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    // Index loop: a hook may add hooks (they run from the next frame on).
    size_t n = hooks_.size();
    // Two bounds: n leaves out hooks added during the pass, and the current size stops the loop in
    // time when a hook removes others.
    for (size_t i = 0; i < n && i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) {
            // Called through a copy, since a hook that adds or removes hooks can reallocate or
            // shift hooks_ and so destroy the callable while it is running.
            Hook h = hooks_[i].hook;
            h();
        }
}

// The frame, in the one order every rule of the game relies on.
void Engine::Frame(float unscaledDt) {
    stats_ = {};
    // The cap applies before the scale and only to game time. With a maximum of 0.1 and a time
    // scale of 2, a frame of 0.5 s moves game time by 0.2 and the unscaled clock by the full 0.5.
    const float scaledDt = std::min(unscaledDt, Time::maximumDeltaTime) * Time::timeScale;
    gUnscaledTime += unscaledDt;
    gTime += scaledDt;
    Time::unscaledDeltaTime = unscaledDt;
    Time::unscaledTime = static_cast<float>(gUnscaledTime);
    Time::realtimeSinceStartup = static_cast<float>(gUnscaledTime);
    Time::deltaTime = scaledDt;
    Time::time = static_cast<float>(gTime);
    ++Time::frameCount;

    // 1. Input.
    RunHooks(FramePhase::Input);
    // 2. Start for components that have not started yet.
    RunStarts();
    // 3. Fixed steps.
    fixedAccumulator_ += scaledDt;
    // With a step of 0.02 and an empty accumulator, a scaled frame of 0.05 runs two steps and
    // carries 0.01 into the next frame. A step of zero or less runs none.
    const float step = Time::fixedDeltaTime;
    int steps = 0;
    // The tolerance is relative, so that rounding never owes a step and a tiny step owes none.
    while (step > 0 && fixedAccumulator_ >= step * (1.f - 5e-5f)) {
        // Bounded for any step and time scale: past the cap the game runs slower instead of
        // spending the frame (or, for a step below the accumulator's precision, forever).
        if (steps++ == maxFixedStepsPerFrame) {
            // Reached once the allowed number of steps has run and another is still owed. The
            // whole backlog is dropped, so the next frame does not start in debt.
            fixedAccumulator_ = 0.f;
            break;
        }
        // Can leave the accumulator slightly below zero when the tolerance let the step in early;
        // the next frame's time makes up for it.
        fixedAccumulator_ -= step;
        gFixedTime += step;
        Time::fixedTime = static_cast<float>(gFixedTime);
        // Code inside the step reads the step length as deltaTime. The frame's own value is put
        // back afterwards, because Update and the later phases depend on it.
        Time::deltaTime = step;
        Time::inFixedTimeStep = true;
        RunFixedStep();
        Time::inFixedTimeStep = false;
        Time::deltaTime = scaledDt;
        ++stats_.fixedSteps;
    }
    // 4. Update.
    RunUpdate();
    RunHooks(FramePhase::AfterUpdate);
    // 5. Routines, then tweens.
    RunHooks(FramePhase::Routines);
    RunHooks(FramePhase::Tweens);
    // 6. LateUpdate.
    RunLateUpdate();
    // 7. Render.
    const auto renderStart = std::chrono::steady_clock::now();
    RunHooks(FramePhase::Render);
    stats_.renderMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - renderStart).count();
    // 8. End-of-frame routines.
    RunHooks(FramePhase::EndOfFrame);
    // 9. Destroyed objects leave; a requested scene load happens.
    ProcessDestroyQueue();
    scenes_.Process();
    stats_.liveObjects = objects_.size();
}

void Engine::RunStarts() {
    std::vector<Ref<Component>> pending;
    // Swapped out so that components activated by a Start queue into a fresh list. They get their
    // own Start in the next frame, and this loop's vector cannot reallocate.
    pending.swap(pendingStart_);
    for (auto& r : pending) {
        Component* c = r.get();
        if (!c) continue;
        // Cleared before the checks: a component that was disabled or deactivated while waiting is
        // dropped here, and can be queued again when it is next activated.
        c->startQueued_ = false;
        if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled() || c->gameObject_->isDestroyed())
            continue;
        // Set before Start runs, so that a Start which disables and re-enables its component does
        // not queue a second one. Being runnable already, the component also gets its first Update
        // in this same frame.
        c->started_ = true;
        RefreshRunnable(c);
        c->Start();
    }
}

// Line-aligned: the walk over every component is the frame's tightest loop, and its speed
// otherwise shifts with whatever code happens to precede it.
[[gnu::aligned(64)]] void Engine::RunList(int list) {
    // New components join the end of the list and wait for their Start; stop at today's size.
    auto& v = lists_[list];
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        // Fetches the component eight entries ahead, so that its flags are likely in the cache
        // when the loop reaches it.
        if (i + 8 < n && v[i + 8]) __builtin_prefetch(v[i + 8]);
        // Read by index each time, because a callback that adds components may reallocate the
        // list. Null marks a component that was destroyed since the last compaction.
        Component* c = v[i];
        if (!c || !c->runnable_) continue;
        if (list == 0) {
            c->Update();
            ++stats_.updates;
        } else if (list == 1) {
            c->LateUpdate();
        } else {
            c->FixedUpdate();
        }
    }
}

void Engine::RunFixedStep() {
    RunList(2);
    RunHooks(FramePhase::FixedRoutines);
    RunHooks(FramePhase::PhysicsStep);
    RunHooks(FramePhase::PhysicsEvents);
}

void Engine::RunUpdate() {
    RunList(0);
}

void Engine::RunLateUpdate() {
    RunList(1);
}

void Engine::RegisterCallbacks(Component* c) {
    const uint8_t mask = c->FrameCallbacks();
    if (mask == 0) return;
    TT_ASSERT(c->listRecord_ == 0, "a component joins the frame lists once");
    const uint32_t record = TakeFreeIndex(listRecords_, freeListRecords_);
    ListRecord& r = listRecords_[record];
    // Each slot remembers the component's index in one list, or -1. With mask 5 and lists of 10, 4
    // and 7 entries, the slots become 10, -1 and 7. This lets UnregisterCallbacks find the entries
    // without a search.
    for (int k = 0; k < 3; ++k) {
        r.slot[k] = -1;
        if (mask & (1 << k)) {
            r.slot[k] = static_cast<int32_t>(lists_[k].size());
            lists_[k].push_back(c);
        }
    }
    c->listRecord_ = record;
}

void Engine::UnregisterCallbacks(Component* c) {
    if (const uint32_t record = c->listRecord_) {
        ListRecord& r = listRecords_[record];
        for (int k = 0; k < 3; ++k)
            if (r.slot[k] >= 0) {
                const size_t at = static_cast<size_t>(r.slot[k]);
                // Nulled rather than erased, because erasing would shift later entries under a
                // running RunList and invalidate the slots of other records. The lowest hole is
                // kept so that compaction can start there.
                lists_[k][at] = nullptr;
                firstHole_[k] = std::min(firstHole_[k], at);
                r.slot[k] = -1;
                behavioursDirty_ = true;
            }
        // Zero means "in no list", so a second call for the same component skips the block and
        // does not free the record twice.
        c->listRecord_ = 0;
        freeListRecords_.push_back(record);
    }
    c->runnable_ = false;
}

void Engine::RefreshRunnable(Component* c) {
    const GameObject* go = c->gameObject_;
    // RunList looks only at this cached bit, so a change to one of these inputs must be followed
    // by a refresh or by clearing the bit directly, as Destroy does.
    c->runnable_ =
        c->started_ && c->enabled_ && !c->destroyed_ && go->activeInHierarchy_ && !go->destroyRequested_;
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    // A child of a template must be a template too, or it would be adopted into the world and
    // become active under a parent that is not there.
    if (parent && parent->gameObject()->isTemplate()) return CreateTemplate(std::move(name), parent);
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name = std::move(name);
    raw->transform_ = static_cast<Transform*>(raw->AttachComponent(std::make_unique<Transform>()));
    Adopt(std::move(go));
    if (parent) raw->transform_->SetParent(parent, false);
    return raw;
}

GameObject* Engine::CreateTemplate(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name = std::move(name);
    raw->isTemplate_ = true;
    raw->activeInHierarchy_ = false;
    raw->transform_ = static_cast<Transform*>(raw->AttachComponent(std::make_unique<Transform>()));
    // Goes into templates_ instead of through Adopt, so RootObjects, and with it scene teardown,
    // does not see it. It lives until the Engine is destroyed.
    templates_.push_back(std::move(go));
    if (parent) raw->transform_->SetParent(parent, false);
    return raw;
}

void Engine::Adopt(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    raw->inWorld_ = true;
    // The index into objects_, which lets DestroyNow release the object without a search.
    // FlushDestroyed renumbers it whenever the object moves.
    raw->worldSlot_ = static_cast<uint32_t>(objects_.size());
    objects_.push_back(std::move(go));
    if (raw->tag_ != 0) tagIndex_[raw->tag()].push_back(raw);
}

// Must be called after the new tag is stored: oldTag names the list to leave, and the object's
// current tag names the one to join. The object goes to the end of the new list, which affects
// which one FindWithTag returns first.
void Engine::IndexTag(GameObject* go, const std::string& oldTag) {
    if (oldTag != "Untagged") {
        auto it = tagIndex_.find(oldTag);
        if (it != tagIndex_.end()) std::erase(it->second, go);
    }
    if (go->tag_ != 0) tagIndex_[go->tag()].push_back(go);
}

void Engine::OnComponentAttached(Component* c) {
    if (IsTransform(c)) return;
    // Joining the lists before Awake calls nothing early, since runnable_ stays false until Start
    // is due.
    RegisterCallbacks(c);
    if (c->gameObject_->activeInHierarchy_) ActivateComponent(c);
}

void Engine::ActivateComponent(Component* c) {
    if (IsTransform(c) || c->destroyed_) return;
    GameObject* go = c->gameObject_;
    if (!c->awoken_) {
        // Set before the call, so that an activation nested inside Awake goes on to OnEnable
        // instead of running Awake again.
        c->awoken_ = true;
        c->Awake();
        // Awake may have deactivated its own object. OnEnable and Start then wait for the next
        // activation.
        if (c->destroyed_ || !go->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->inEnabledState_) {
        c->inEnabledState_ = true;
        c->OnEnable();
    }
    // enabled_ is tested again because OnEnable may have switched the component off. A component
    // that has already started is not queued again; it becomes runnable through the refresh below.
    if (!c->started_ && !c->startQueued_ && c->enabled_) {
        c->startQueued_ = true;
        pendingStart_.emplace_back(c);
    }
    RefreshRunnable(c);
}

void Engine::DeactivateComponent(Component* c) {
    if (IsTransform(c)) return;
    if (c->inEnabledState_) {
        c->inEnabledState_ = false;
        c->OnDisable();
    }
    RefreshRunnable(c);
    // Listeners are told even when the component was disabled and OnDisable did not run.
    // SetEnabled(false) does not pass through here, so merely disabling a component does not
    // notify them.
    for (auto& f : onComponentHalted) f(*c);
}

void Engine::Destroy(Object* o, float delaySeconds) {
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o); go && go->isTemplate()) {
        Log::Warning("Destroy on a template object is ignored");
        return;
    }
    // Stores the id, not the pointer, so an object that dies before its turn is simply not found.
    // At time 10 a delay of 2 is due at 12 on the scaled clock; without a delay, -1 makes the
    // entry due at the next pass over the queue.
    destroyQueue_.push_back({o->id(), delaySeconds > 0 ? Time::time + delaySeconds : -1.f});
    if (delaySeconds <= 0)
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            // The object stays in memory until the queue is processed, but the tag searches skip
            // it from now on and its own components get no more frame hooks.
            go->destroyRequested_ = true;
            for (auto& c : go->components_) c->runnable_ = false;
        }
}

void Engine::ProcessDestroyQueue() {
    // OnDestroy may destroy more; keep going until nothing due is left.
    for (int guard = 0; guard < 1000; ++guard) {
        std::vector<ObjectId> due;
        std::vector<Pending> later;
        for (auto& p : destroyQueue_) {
            if (p.atTime <= Time::time)
                due.push_back(p.id);
            else
                later.push_back(p);
        }
        // Replaced before anything is destroyed, so that requests made by OnDestroy land in the
        // new queue and are handled in the next round.
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        for (ObjectId id : due) {
            Object* o = Object::Resolve(id);
            // Happens when the same object was queued twice, or when it already went together with
            // its parent.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
    FlushDestroyed();
}

void Engine::FlushDestroyed() {
    // Compact the lists whose entries were nulled by destruction.
    if (!behavioursDirty_) return;
    behavioursDirty_ = false;
    // Lists 0 to 2 hold the frame hooks and 3 stands for objects_. Entries move here, so this must
    // not run while RunList is walking a list.
    for (int k = 0; k < 4; ++k) {
        // Everything before the first hole stays where it is; only what moves is renumbered.
        const size_t from = firstHole_[k];
        firstHole_[k] = SIZE_MAX;
        if (k == 3) {
            CompactFrom(objects_, from, [](std::unique_ptr<GameObject>& go, size_t at) {
                go->worldSlot_ = static_cast<uint32_t>(at);
            });
        } else {
            CompactFrom(lists_[k], from, [this, k](Component* c, size_t at) {
                listRecords_[c->listRecord_].slot[k] = static_cast<int32_t>(at);
            });
        }
    }
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (IsTransform(c)) {
        Log::Warning("a Transform cannot be destroyed; destroy its GameObject instead");
        return;
    }
    GameObject* go = c->gameObject_;
    // On an inactive object there is no OnDisable left to run, so only the halt listeners are
    // called.
    if (go->activeInHierarchy_)
        DeactivateComponent(c);
    else
        for (auto& f : onComponentHalted) f(*c);
    // Set before OnDestroy, so that a nested request to destroy the same component returns at the
    // top.
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    UnregisterCallbacks(c);
    auto& comps = go->components_;
    auto pos = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    // Frees the component; c must not be used after this.
    if (pos != comps.end()) comps.erase(pos);
}

void Engine::DestroyNow(GameObject* root) {
    // Templates and objects already taken out of the world stop here.
    if (!root->inWorld_) return;
    root->destroyRequested_ = true;
    Transform* t = root->transform_;
    // Unlinked first, so that a surviving parent is not left with a pointer to a freed child.
    if (t->parent_) {
        std::erase(t->parent_->children_, t);
        t->parent_ = nullptr;
    }
    // Subtree in depth-first order, parents first.
    std::vector<GameObject*> subtree;
    // Children are pushed in reverse, so the first one is popped first: a root with children A and
    // B, where A has a child A1, gives root, A, A1, B.
    std::vector<Transform*> stack{t};
    while (!stack.empty()) {
        Transform* cur = stack.back();
        stack.pop_back();
        subtree.push_back(cur->gameObject());
        for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(*it);
    }
    // Three passes over the subtree: halt everything, then run OnDestroy, then free. An OnDestroy
    // can therefore still reach other objects of the same subtree.
    for (GameObject* go : subtree) {
        go->destroyRequested_ = true;
        for (auto& c : go->components_) {
            if (IsTransform(c.get()) || c->destroyed_) continue;
            if (go->activeInHierarchy_)
                DeactivateComponent(c.get());
            else
                for (auto& f : onComponentHalted) f(*c);
        }
        // Cleared only after the component loop, which needs the old value to choose between a
        // full deactivation and a bare notice.
        go->activeInHierarchy_ = false;
    }
    for (GameObject* go : subtree) {
        for (auto& c : go->components_) {
            if (IsTransform(c.get()) || c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    for (GameObject* go : subtree) {
        for (auto& c : go->components_) UnregisterCallbacks(c.get());
        if (go->tag_ != 0) {
            auto it = tagIndex_.find(go->tag());
            if (it != tagIndex_.end()) std::erase(it->second, go);
        }
        go->inWorld_ = false;
        // Read before the reset, which frees the object and leaves a null in objects_ until the
        // next flush.
        const size_t slot = go->worldSlot_;
        firstHole_[3] = std::min(firstHole_[3], slot);
        objects_[slot].reset();
        ++stats_.destroyed;
    }
    behavioursDirty_ = true;
}

void Engine::MarkDontDestroyOnLoad(GameObject* go) {
    if (!go || go->isTemplate()) return;
    // Marks the root, because scene teardown tests only roots. Calling this on a child therefore
    // keeps its whole hierarchy.
    go->transform_->root()->gameObject()->dontDestroyOnLoad_ = true;
}

void Engine::DestroySceneObjects() {
    for (GameObject* root : RootObjects())
        if (!root->dontDestroyOnLoad_ && root->inWorld_) DestroyNow(root);
    // Drops requests for objects that just went. Those for surviving objects stay, including
    // delayed ones.
    std::erase_if(destroyQueue_, [](const Pending& p) { return Object::Resolve(p.id) == nullptr; });
    FlushDestroyed();
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return nullptr;
    // The first match in list order wins. Inactive objects and those already marked for
    // destruction stay in the index but are passed over.
    for (GameObject* go : it->second)
        if (go->activeInHierarchy_ && !go->destroyRequested_) return go;
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return out;
    for (GameObject* go : it->second)
        if (go->activeInHierarchy_ && !go->destroyRequested_) out.push_back(go);
    return out;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go && !go->transform_->parent_) out.push_back(go.get());
    return out;
}

void Engine::RegisterTemplate(const std::string& name, GameObject* templ) {
    TT_ASSERT(templ && templ->isTemplate(), "RegisterTemplate needs a template object");
    // Stores a plain pointer, since templates_ owns the object. Registering a name again replaces
    // the entry and leaves the earlier template alive.
    templateNames_[name] = templ;
}

GameObject* Engine::GetTemplate(const std::string& name) const {
    auto it = templateNames_.find(name);
    return it == templateNames_.end() ? nullptr : it->second;
}

GameObject* Engine::Clone(const GameObject& original, Transform* parent, const Vec3* position,
                          const Quat* rotation) {
    // Build the whole copy first, inactive and out of the world, so that every reference can
    // be remapped before any Awake runs.
    ObjectRemap remap;
    std::vector<std::unique_ptr<GameObject>> made;
    struct Job {
        const GameObject* src;
        GameObject* dstParent;
    };
    // Works through the hierarchy parents first, so the copied parent exists when its children are
    // linked to it. The loop uses indices because jobs grows while it runs.
    std::vector<Job> jobs{{&original, nullptr}};
    for (size_t j = 0; j < jobs.size(); ++j) {
        const GameObject* src = jobs[j].src;
        auto go = std::unique_ptr<GameObject>(new GameObject());
        GameObject* dst = go.get();
        dst->name = j == 0 ? src->name + "(Clone)" : src->name;
        dst->tag_ = src->tag_;
        dst->layer = src->layer;
        dst->activeSelf_ = src->activeSelf_;
        dst->activeInHierarchy_ = false;
        // Exact sizes: a copy never grows, and thousands of soldiers would carry the slack.
        dst->components_.reserve(src->components_.size());
        for (auto& c : src->components_) {
            if (c->destroyed_) continue;
            std::unique_ptr<Component> copy = c->CloneComponent();
            copy->gameObject_ = dst;
            // Maps each original id to its copy, for components here and objects below, so that a
            // reference between two parts of the original can become one between the two copies.
            remap[c->id().Packed()] = copy.get();
            if (c.get() == src->transform_) dst->transform_ = static_cast<Transform*>(copy.get());
            dst->components_.push_back(std::move(copy));
        }
        remap[src->id().Packed()] = dst;
        if (jobs[j].dstParent) {
            dst->transform_->parent_ = jobs[j].dstParent->transform_;
            jobs[j].dstParent->transform_->children_.push_back(dst->transform_);
        }
        dst->transform_->children_.reserve(src->transform_->children_.size());
        for (Transform* child : src->transform_->children_) jobs.push_back({child->gameObject(), dst});
        made.push_back(std::move(go));
    }
    for (auto& go : made)
        for (auto& c : go->components_) RemapRefs(*c, remap);
    // Taken now, because Adopt empties the pointers in `made`.
    GameObject* root = made.front().get();
    for (auto& go : made) {
        GameObject* raw = go.get();
        Adopt(std::move(go));
        // The copied components were put straight into components_, so they join the frame lists
        // here.
        for (auto& c : raw->components_)
            if (!IsTransform(c.get())) RegisterCallbacks(c.get());
    }
    root->transform_->MarkDirty();
    if (parent) {
        root->transform_->parent_ = parent;
        parent->children_.push_back(root->transform_);
        root->transform_->MarkDirty();
    }
    if (position) root->transform_->SetPosition(*position);
    if (rotation) root->transform_->SetRotation(*rotation);
    // Activation comes last, once parent and pose are set, so that code it runs sees the finished
    // copy in place. Without a parent, the hierarchy above counts as active.
    root->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
    return root;
}

void Engine::DumpScene(std::ostream& out) const {
    std::vector<std::pair<const Transform*, int>> stack;
    auto roots = RootObjects();
    // Pushed in reverse so that the stack yields the roots in their stored order; the children
    // below are handled the same way.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({(*it)->transform_, 0});
    out << "scene \"" << scenes_.activeSceneName() << "\"\n";
    while (!stack.empty()) {
        auto [t, depth] = stack.back();
        stack.pop_back();
        const GameObject* go = t->gameObject();
        std::string pad(static_cast<size_t>(depth) * 2, ' ');
        Vec3 p = t->localPosition();
        out << pad << "- " << go->name << (go->activeSelf() ? "" : " (inactive)");
        if (go->tag() != "Untagged") out << " tag=\"" << go->tag() << "\"";
        if (go->layer != 0) out << " layer=" << go->layer;
        out << " pos=(" << p.x << ", " << p.y << ", " << p.z << ")\n";
        for (auto& c : go->components()) {
            if (c.get() == go->transform()) continue;
            out << pad << "    " << c->TypeName() << (c->enabled() ? "" : " (disabled)");
            // Also records whether there were fields at all: a component without any prints no
            // braces, one with two prints { a = 1, b = 2 }.
            bool first = true;
            for (const std::string& name : FieldNames(*c)) {
                out << (first ? " { " : ", ") << name << " = " << FieldToString(*c, name);
                first = false;
            }
            out << (first ? "" : " }") << "\n";
        }
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
            stack.push_back({*it, depth + 1});
    }
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    // Passes no pose, so Clone skips both setters and leaves the copied Transform's own values.
    return Engine::Get().Clone(original, parent);
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    return Engine::Get().Clone(original, parent, &position, &rotation);
}

void Destroy(Object* o, float delaySeconds) {
    Engine::Get().Destroy(o, delaySeconds);
}
void DontDestroyOnLoad(GameObject* go) {
    Engine::Get().MarkDontDestroyOnLoad(go);
}
GameObject* FindWithTag(std::string_view tag) {
    return Engine::Get().FindWithTag(tag);
}
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    return Engine::Get().FindGameObjectsWithTag(tag);
}

}  // namespace tt
