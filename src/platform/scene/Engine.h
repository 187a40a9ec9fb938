#pragma once
// The world of live objects and the frame loop. One Engine exists at a time (Engine::Get()).
// Frame order is written once, in Engine::Frame; see docs/architecture.md.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

namespace tt {

/// Where a module plugs into the frame. Hooks of one phase run in registration order.
enum class FramePhase {
    Input,          // 1. sample pointer and keys
    FixedRoutines,  // 3. routines waiting for a physics step (after FixedUpdate)
    PhysicsStep,    // 3. the physics step itself
    PhysicsEvents,  // 3. trigger and collision callbacks
    AfterUpdate,    // 4. after every Update (navigation agents move here)
    Routines,       // 5. routines waiting for a frame or whose wait elapsed
    Tweens,         // 5. tweens advance
    Render,         // 7. window mode only
    EndOfFrame,     // 8. routines waiting for the end of the frame
    Count
};

/// Per-frame figures for the debug overlay and stats lines.
struct FrameStats {
    int fixedSteps = 0;
    int updates = 0;
    int destroyed = 0;
    size_t liveObjects = 0;
    double renderMilliseconds = 0;  // spent in the Render hooks
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live engine; asserts that one exists.
    static Engine& Get();
    static bool Exists();

    /// One frame of `unscaledDt` real seconds.
    void Frame(float unscaledDt);
    /// Fixed steps one frame runs at most; time beyond them is dropped.
    int maxFixedStepsPerFrame = 32;

    using Hook = std::function<void()>;
    /// Adds a hook; returns an id for RemoveHook.
    int AddHook(FramePhase phase, Hook hook);
    void RemoveHook(int id);

    /// Called when a component stops running its routines (object deactivated or destroyed).
    std::vector<std::function<void(Component&)>> onComponentHalted;

    SceneManager& scenes() { return scenes_; }
    const FrameStats& stats() const { return stats_; }

    // World access (also reachable through the free functions below).
    GameObject* CreateObject(std::string name, Transform* parent);
    /// A template object: kept out of play (never active, not found, not updated).
    GameObject* CreateTemplate(std::string name, Transform* parent = nullptr);
    /// Deep copy of `original` (template or live) under `parent`, references inside the copy
    /// remapped to the copies; Awake/OnEnable run after the pose is set.
    GameObject* Clone(const GameObject& original, Transform* parent, const Vec3* position = nullptr,
                      const Quat* rotation = nullptr);
    void Destroy(Object* o, float delaySeconds = 0.f);
    /// Runs the end-of-frame removal now (tests, scene loads, shutdown).
    void FlushDestroyed();
    void MarkDontDestroyOnLoad(GameObject* go);
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// Root objects of the world in creation order (templates excluded).
    std::vector<GameObject*> RootObjects() const;
    /// Every live object (templates excluded), creation order not guaranteed.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    /// Destroys every object that does not survive loads, immediately.
    void DestroySceneObjects();

    /// Registry of named templates (the game's blueprints).
    void RegisterTemplate(const std::string& name, GameObject* templ);
    GameObject* GetTemplate(const std::string& name) const;

    /// Prints the hierarchy with components and their fields.
    void DumpScene(std::ostream& out) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void RunStarts();
    void RunFixedStep();
    void RunUpdate();
    void RunLateUpdate();
    void RunHooks(FramePhase phase);
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);

    // Lifecycle plumbing used by GameObject/Component.
    void OnComponentAttached(Component* c);
    void ActivateComponent(Component* c);    // Awake (once) + OnEnable when enabled
    void DeactivateComponent(Component* c);  // OnDisable when in enabled state, halt routines
    void IndexTag(GameObject* go, const std::string& oldTag);
    void RegisterCallbacks(Component* c);
    void UnregisterCallbacks(Component* c);
    void RefreshRunnable(Component* c);
    void RunList(int list);
    void Adopt(std::unique_ptr<GameObject> go);

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Per-frame lists (Update, LateUpdate, FixedUpdate) in creation order; nulls compacted at frame end.
    std::vector<Component*> lists_[3];
    // A component's index in each of lists_ (-1: not in it), kept here so that components with
    // no frame hook carry none; record 0 is the "in no list" value.
    struct ListRecord {
        int32_t slot[3] = {-1, -1, -1};
    };
    std::vector<ListRecord> listRecords_{ListRecord{}};
    std::vector<uint32_t> freeListRecords_;
    std::vector<Ref<Component>> pendingStart_;
    std::unordered_map<std::string, std::vector<GameObject*>> tagIndex_;
    struct Pending {
        ObjectId id;
        float atTime;
    };
    std::vector<Pending> destroyQueue_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::unordered_map<std::string, GameObject*> templateNames_;
    struct HookEntry {
        int id;
        FramePhase phase;
        Hook hook;
    };
    std::vector<HookEntry> hooks_;
    int nextHookId_ = 1;
    float fixedAccumulator_ = 0.f;
    bool behavioursDirty_ = false;
    // Lowest index nulled since the last compaction in lists_[0..2] and, last, objects_.
    size_t firstHole_[4] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};
    SceneManager scenes_;
    FrameStats stats_;
};

// Free functions in the style game code expects.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    GameObject* go = Instantiate(*component.gameObject(), position, rotation, parent);
    return go->template GetComponent<T>();
}
void Destroy(Object* o, float delaySeconds = 0.f);
inline void Destroy(const RefBase& r, float delaySeconds = 0.f) {
    Destroy(r.object(), delaySeconds);
}
void DontDestroyOnLoad(GameObject* go);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

/// First live component of type T on an active object, in object creation order.
template <class T>
T* FindObjectOfType() {
    for (auto& go : Engine::Get().objects())
        if (go->activeInHierarchy() && !go->isDestroyed())
            if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (auto& go : Engine::Get().objects())
        if (go->activeInHierarchy() && !go->isDestroyed())
            for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
}

}  // namespace tt
