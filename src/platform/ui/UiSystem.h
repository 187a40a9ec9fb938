#pragma once
// The user-interface system of one Engine: lays out every canvas, routes the primary pointer
// to the elements and fills the overlay draw list.
//
// Install one per Engine after the input system, so that its Input hook sees this frame's
// pointer: `UiSystem ui(engine); ui.SetPointerSource([] { return PointerState{...}; });`
// It registers two hooks and removes them when destroyed:
//   FramePhase::Input   layout, then pointer events (down, begin drag, drag, up, click, end drag)
//   FramePhase::Render  layout, then the overlay items into DrawList2D::Screen() (skipped when
//                       the render system builds no frame, as headless); register the
//                       UiSystem before the render system so its hook runs first.
//
// Routing: the hit is the topmost raycast-target Graphic under the pointer (on screen-space
// canvases, inside its masks). An event goes to the first object from the hit upwards that
// carries a component able to take it: anything but the passive parts of the UI (Transform,
// RectTransform, Graphic, Outline, Canvas, CanvasScaler, RectMask2D); buttons take no drags and
// scroll rects only drags. Every such enabled component of that object gets the call.
// A click needs the release over the same receiver as the press and no drag that moved the
// press to another receiver.

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Object.h"
#include "platform/ui/PointerEventData.h"

namespace tt {

class Canvas;
class Component;
class DrawList2D;
class Engine;
class GameObject;
class Graphic;
class RectTransform;

/// The primary pointer as the UI sees it in one frame.
struct PointerState {
    Vec2 position{0};   // pixels, origin bottom-left, y up
    bool down = false;  // went down this frame
    bool held = false;  // is down
    bool up = false;    // was released this frame
};

class UiSystem {
public:
    explicit UiSystem(Engine& engine, bool drawOverlay = true);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The most recently created live UiSystem, or null.
    static UiSystem* Current();

    /// Minimum travel in pixels from the press point before a drag begins.
    float dragThreshold = 10.f;

    /// Read once a frame by the Input hook. Without a source, SetPointerState feeds it.
    using PointerSource = std::function<PointerState()>;
    void SetPointerSource(PointerSource source) { source_ = std::move(source); }
    /// The pointer for the next Input hook; its down/up edges are used once.
    void SetPointerState(const PointerState& s) { pending_ = s; }

    /// Fits screen canvases to the current Screen size and syncs every shown element (and hidden
    /// ones whose parent rectangle changed). Runs once a
    /// frame: before drawing in the window, in the Input hook otherwise (and in the window when
    /// the screen or the canvases changed since the frame drawn last).
    void Layout();
    /// Layouts done since this system was made (frame statistics).
    int layoutCount() const { return layoutCount_; }
    /// Delivers this frame's pointer events now (the Input hook calls it).
    void ProcessPointer(const PointerState& s);
    /// Appends the overlay items of every canvas, in drawing order.
    void BuildDrawList(DrawList2D& out);
    /// The topmost raycast target under a screen pixel; where none is, the world collider there.
    GameObject* Raycast(Vec2 screenPixel);
    /// The collider under the pointer seen through the main camera, on its event layers.
    GameObject* RaycastWorld(Vec2 screenPixel);

    /// The object that got this press's pointer-down, while the pointer is held.
    GameObject* pressed() const;
    bool isDragging() const { return dragging_; }

private:
    struct Item {
        Graphic* graphic;
        Vec4 clip;
        const Canvas* canvas;
    };
    std::vector<Item> CollectItems(bool screenOnly);
    // The root canvases in drawing order, into `roots` (cleared first).
    void CollectRootCanvases(std::vector<Canvas*>& roots) const;
    // Whether the last layout, done in the frame before this one, still fits this frame.
    bool IsLayoutCurrent() const;
    // Lays out again the hidden panels the last layout left alone that are shown now.
    void SyncShownSinceLayout();
    std::vector<ObjectId> laidOut_;
    std::vector<Ref<RectTransform>> hiddenAtLayout_;
    std::vector<RectTransform*> skippedScratch_;
    // Reused by each layout and layout check, so a frame allocates no list of canvases.
    mutable std::vector<Canvas*> rootsScratch_;
    int laidOutWidth_ = 0, laidOutHeight_ = 0, drawnFrame_ = -2, layoutCount_ = 0;
    enum class Kind { Press, Drag };
    static GameObject* FindReceiver(GameObject* hit, Kind kind);
    static void Send(GameObject* target, Kind kind, void (Component::*fn)(const PointerEventData&),
                     const PointerEventData& e);
    PointerEventData MakeEvent(Vec2 position, Vec2 delta, GameObject* hovered) const;

    Engine& engine_;
    std::vector<int> hooks_;
    PointerSource source_;
    PointerState pending_;

    bool pressedNow_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    bool hasLast_ = false;
    Vec2 lastPosition_{0};
    Vec2 pressPosition_{0};
    Ref<GameObject> pressTarget_;
    Ref<GameObject> dragTarget_;
};

}  // namespace tt
