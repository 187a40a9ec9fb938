/*
 * Runs the user interface each frame: an Input hook brings the layout up to date and routes the
 * pointer, and an optional Render hook lays out again and fills the overlay's draw list. Drawing
 * and hit testing share CollectItems, so the element drawn last is the first one hit. A press
 * picks its receivers once and keeps them until release, while drags may go to a different object
 * than the press. Layout, drawnFrame_ and IsLayoutCurrent together let the Input hook reuse the
 * layout of the frame that was just drawn.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/KindOf.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiDraw.h"

namespace tt {

namespace {
// Living systems in creation order. The newest is the current one, and when it is destroyed the
// one before it takes over again.
std::vector<UiSystem*> gSystems;

// What the routing needs to know of a component's class.
enum : uint8_t { kPassive = 1, kButton = 2, kScrollRect = 4 };
struct RoutingTag {};

// Sorts a class into routing flags, which can combine. Passive classes cover layout and drawing
// and are not asked for pointer hooks at all.
uint8_t RoutingKind(const Component& c) {
    return ByDynamicType<RoutingTag>(c, [](const Component& x) -> uint8_t {
        const Component* p = &x;
        const bool passive = dynamic_cast<const Transform*>(p) || dynamic_cast<const RectTransform*>(p) ||
                             dynamic_cast<const Graphic*>(p) || dynamic_cast<const Outline*>(p) ||
                             dynamic_cast<const Canvas*>(p) || dynamic_cast<const CanvasScaler*>(p) ||
                             dynamic_cast<const RectMask2D*>(p);
        return (passive ? kPassive : 0) | (dynamic_cast<const Button*>(p) ? kButton : 0) |
               (dynamic_cast<const ScrollRect*>(p) ? kScrollRect : 0);
    });
}

// Decides whether a component receives press events (callback bit 1) or drag events (bit 2). A
// Button is excluded from drags and a ScrollRect from presses, so a button inside a scrolling list
// can be pressed while a drag that starts on it still scrolls the list.
bool TakesKind(const Component* c, bool drag) {
    const uint8_t kind = RoutingKind(*c);
    if ((kind & kPassive) || !c->isActiveAndEnabled()) return false;
    // Only components that override a hook of this kind take the event, so a child without
    // handlers never swallows its button's press.
    if ((c->PointerCallbacks() & (drag ? 2 : 1)) == 0) return false;
    return (kind & (drag ? kButton : kScrollRect)) == 0;
}

// Screen bounding box of an element, as a clip rectangle.
Vec4 ClipOf(RectTransform* rt, const UiDrawContext& ctx) {
    // Clips have no rotation, so a turned mask clips to its bounding box: 100 by 50 pixels turned
    // by 90 degrees becomes 50 by 100. An element that cannot be placed gives a speck far off the
    // screen rather than zeros, which would mean no clip.
    ScreenRect s = PlaceOnScreen(*rt->transform(), rt->rect(), ctx);
    if (!s.visible) return {-1e9f, -1e9f, 1e-3f, 1e-3f};
    float a = s.rotationDegrees * math::kDeg2Rad;
    float c = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
    Vec2 half{(s.size.x * c + s.size.y * sn) * 0.5f, (s.size.x * sn + s.size.y * c) * 0.5f};
    return {s.center.x - half.x, s.center.y - half.y, half.x * 2, half.y * 2};
}
}  // namespace

// The hooks capture `this`, so their ids are kept and the destructor removes them.
UiSystem::UiSystem(Engine& engine, bool drawOverlay) : engine_(engine) {
    gSystems.push_back(this);
    hooks_.push_back(engine_.AddHook(FramePhase::Input, [this] {
        // The last drawn frame's layout is what the player sees and points at; it is redone
        // only when the screen or the set of canvases changed since.
        if (!IsLayoutCurrent())
            Layout();
        else
            SyncShownSinceLayout();
        PointerState s = source_ ? source_() : pending_;
        // Down and up are edges and must be seen for one frame only; position and held stay for
        // the next. `s` is a copy, so it still carries the edges.
        pending_.down = pending_.up = false;
        ProcessPointer(s);
    }));
    if (drawOverlay)
        hooks_.push_back(engine_.AddHook(FramePhase::Render, [this] {
            // The Input hook laid out this frame already; a frame nobody draws needs no more.
            if (RenderSystem* r = RenderSystem::Current(); r && !r->buildsFrames()) return;
            // The frame number is recorded only where a layout is really drawn. IsLayoutCurrent
            // compares it in the next Input hook, so skipping this hook makes that one lay out
            // again.
            Layout();
            drawnFrame_ = Time::frameCount;
            BuildDrawList(DrawList2D::Screen());
        }));
}

UiSystem::~UiSystem() {
    for (int id : hooks_) engine_.RemoveHook(id);
    std::erase(gSystems, this);
}

UiSystem* UiSystem::Current() {
    return gSystems.empty() ? nullptr : gSystems.back();
}

// Null between presses, and also once a drag has taken the press over from another object.
GameObject* UiSystem::pressed() const {
    return pressedNow_ ? pressTarget_.get() : nullptr;
}

void UiSystem::CollectRootCanvases(std::vector<Canvas*>& roots) const {
    roots.clear();
    for (Canvas* c : Canvas::All())
        if (c->isActiveAndEnabled() && !c->gameObject()->isDestroyed() && c->isRootCanvas())
            roots.push_back(c);
    // World canvases first (they sit in the scene), then screen canvases by sorting order;
    // the registry's enable order breaks ties.
    auto before = [](const Canvas* a, const Canvas* b) {
        // World canvases compare as equal among themselves whatever their sortingOrder. Screen 5,
        // world 9, screen 0 becomes world 9, screen 0, screen 5; the sort swaps only when strictly
        // before, so equal canvases keep their order.
        bool wa = a->renderMode == CanvasRenderMode::WorldSpace,
             wb = b->renderMode == CanvasRenderMode::WorldSpace;
        if (wa != wb) return wa;
        return !wa && a->sortingOrder < b->sortingOrder;
    };
    // A handful of canvases, sorted several times a frame: a stable insertion sort needs no
    // buffer, unlike std::stable_sort.
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t j = i; j > 0 && before(roots[j], roots[j - 1]); --j) std::swap(roots[j], roots[j - 1]);
}

// Fits each root canvas before syncing its subtree, because children are placed inside the
// rectangle the fit produces. It also records the canvas ids and the screen size, which
// IsLayoutCurrent checks, and the inactive subtrees that were skipped.
void UiSystem::Layout() {
    ++layoutCount_;
    laidOut_.clear();
    skippedScratch_.clear();
    CollectRootCanvases(rootsScratch_);
    for (Canvas* c : rootsScratch_) {
        c->FitScreen(Screen::width, Screen::height);
        EnsureRectTransform(c->gameObject())->SyncSubtree(&skippedScratch_);
        laidOut_.push_back(c->id());
    }
    // The scratch list holds raw pointers for this call only. What lasts until later frames is
    // kept as Ref handles, which the reader checks for null.
    hiddenAtLayout_.assign(skippedScratch_.begin(), skippedScratch_.end());
    laidOutWidth_ = Screen::width;
    laidOutHeight_ = Screen::height;
}

// Elements activated since the last layout may have been skipped by it, so they are synced before
// the pointer is tested against them. Entries stay in the list until the next Layout and may be
// synced more than once.
void UiSystem::SyncShownSinceLayout() {
    for (const Ref<RectTransform>& r : hiddenAtLayout_)
        if (RectTransform* rt = r.get(); rt && rt->gameObject()->activeInHierarchy()) rt->SyncSubtree();
}

// True when the previous frame was drawn from this layout and nothing that shapes it at the top
// level has changed. A layout drawn in frame 41 serves the Input hook of frame 42, but not that of
// frame 43 if 42 was not drawn.
bool UiSystem::IsLayoutCurrent() const {
    // Only the layout the frame just drawn was drawn with counts (the Input hook runs first).
    if (drawnFrame_ != Time::frameCount - 1 || laidOutWidth_ != Screen::width ||
        laidOutHeight_ != Screen::height)
        return false;
    std::vector<Canvas*>& roots = rootsScratch_;
    CollectRootCanvases(roots);
    if (roots.size() != laidOut_.size()) return false;
    // Compared position by position, so a changed drawing order counts as a change just like an
    // added or removed canvas.
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i]->id() != laidOut_[i]) return false;
    return true;
}

// Lists the active graphics in drawing order, each with the clip of the masks above it. With
// screenOnly, world canvases are left out; without a main camera they are left out too.
std::vector<UiSystem::Item> UiSystem::CollectItems(bool screenOnly) {
    std::vector<Item> items;
    const Camera* cam = nullptr;
    bool camLooked = false;
    std::vector<Canvas*> roots;
    CollectRootCanvases(roots);
    for (Canvas* canvas : roots) {
        UiDrawContext ctx;
        if (canvas->renderMode == CanvasRenderMode::WorldSpace) {
            if (screenOnly) continue;
            // The camera is looked up at most once per call, and only when a world canvas needs
            // it. The flag is separate because a null camera is a valid answer.
            if (!camLooked) {
                cam = Camera::main();
                camLooked = true;
            }
            if (!cam) continue;
            ctx.camera = cam;
        }
        // Depth first in child order: later siblings draw over earlier ones and their parents.
        struct Frame {
            Transform* t;
            Vec4 clip;
        };
        std::vector<Frame> stack{{canvas->transform(), Vec4(0)}};
        while (!stack.empty()) {
            Frame f = stack.back();
            stack.pop_back();
            GameObject* go = f.t->gameObject();
            // Skipping here drops the whole subtree, since the children are pushed only further
            // down.
            if (!go->activeInHierarchy() || go->isDestroyed()) continue;
            if (auto* nested = go->GetComponent<Canvas>(); nested && nested != canvas && !nested->enabled())
                continue;
            for (auto& comp : go->components())
                if (IsKindOf<Graphic>(*comp))
                    if (auto* g = static_cast<Graphic*>(comp.get()); g->isActiveAndEnabled())
                        items.push_back({g, f.clip, canvas});
            // The mask narrows the clip for the children only; graphics on the mask's own object
            // were added above with the clip they inherited.
            Vec4 childClip = f.clip;
            if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled()) {
                ctx.clip = Vec4(0);
                childClip = IntersectClip(f.clip, ClipOf(EnsureRectTransform(go), ctx));
            }
            const auto& kids = f.t->children();
            // Pushed in reverse so that the first child is popped first: for children A and B, A
            // and all its descendants are listed before B.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, childClip});
        }
    }
    return items;
}

void UiSystem::BuildDrawList(DrawList2D& out) {
    for (const Item& it : CollectItems(false)) {
        UiDrawContext ctx;
        ctx.clip = it.clip;
        if (it.canvas->renderMode == CanvasRenderMode::WorldSpace) ctx.camera = Camera::main();
        it.graphic->Draw(ctx, out);
    }
}

// Walks the drawing order backwards, so the topmost element wins. The point is taken into each
// element's local space, which makes the test exact for rotated and scaled elements. The physics
// scene is asked only when no screen element was hit.
GameObject* UiSystem::Raycast(Vec2 p) {
    std::vector<Item> items = CollectItems(true);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || !InsideClip(it->clip, p)) continue;
        RectTransform* rt = it->graphic->rectTransform();
        Vec3 local = rt->transform()->InverseTransformPoint(Vec3(p, 0));
        if (rt->rect().Contains(Vec2(local))) return it->graphic->gameObject();
    }
    return RaycastWorld(p);
}

GameObject* UiSystem::RaycastWorld(Vec2 p) {
    Camera* cam = Camera::main();
    PhysicsWorld* world = PhysicsWorld::Current();
    // An empty event mask turns picking in the scene off before a ray is cast.
    if (!cam || !world || cam->eventMask == LayerMask::None()) return nullptr;
    const Ray ray = cam->ScreenPointToRay(p);
    RaycastHit hit;
    if (!world->Raycast(ray.origin, ray.direction, hit, cam->farClipPlane, cam->eventMask) || !hit.collider)
        return nullptr;
    return hit.collider->gameObject();
}

// Climbs from the hit object to the nearest one that takes this kind of event, so a hit on a child
// reaches the handler on its parent. Press and drag searches from the same hit may end at
// different objects.
GameObject* UiSystem::FindReceiver(GameObject* hit, Kind kind) {
    for (GameObject* g = hit; g;) {
        for (auto& c : g->components())
            if (TakesKind(c.get(), kind == Kind::Drag)) return g;
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
    return nullptr;
}

// Calls the hook on every matching component of the target, but does not pass the event on to
// parents; FindReceiver has already chosen the object.
void UiSystem::Send(GameObject* target, Kind kind, void (Component::*fn)(const PointerEventData&),
                    const PointerEventData& e) {
    if (!target || target->isDestroyed()) return;
    // Handlers may add or remove components: call through handles to a snapshot.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->components())
        if (TakesKind(c.get(), kind == Kind::Drag)) receivers.emplace_back(c.get());
    // Checked again just before each call, because an earlier handler may have destroyed or
    // disabled this component.
    for (auto& r : receivers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) (c->*fn)(e);
}

// Copies the press state as it is at this moment, so events have to be made before that state is
// cleared.
PointerEventData UiSystem::MakeEvent(Vec2 position, Vec2 delta, GameObject* hovered) const {
    PointerEventData e;
    e.position = position;
    e.delta = delta;
    e.pressPosition = pressPosition_;
    e.dragging = dragging_;
    e.hovered = hovered;
    e.pointerPress = pressTarget_.get();
    e.pointerDrag = dragTarget_.get();
    return e;
}

// Advances the press by one frame in the order down, drag, up. Down and up may both be set in the
// same frame, and a quick tap then gets its full down, up and click.
void UiSystem::ProcessPointer(const PointerState& s) {
    // The first sample has no predecessor and so no delta, which avoids a jump from an arbitrary
    // start position.
    Vec2 delta = hasLast_ ? s.position - lastPosition_ : Vec2(0);
    lastPosition_ = s.position;
    hasLast_ = true;
    if (!s.down && !s.up && !pressedNow_) return;  // nothing to route: skip the hit test
    GameObject* hover = Raycast(s.position);

    if (s.down) {
        pressedNow_ = true;
        dragging_ = false;
        eligibleForClick_ = true;
        pressPosition_ = s.position;
        // Movement made before the press must not count as dragging.
        delta = Vec2(0);
        // Both receivers are fixed here and stay the same wherever the pointer goes during the
        // press.
        pressTarget_ = FindReceiver(hover, Kind::Press);
        dragTarget_ = FindReceiver(hover, Kind::Drag);
        Send(pressTarget_.get(), Kind::Press, &Component::OnPointerDown, MakeEvent(s.position, delta, hover));
    }
    if (!pressedNow_) return;

    if (!s.down && !s.held && !s.up) {
        // The release was never reported (focus lost): end the press without a click.
        Send(pressTarget_.get(), Kind::Press, &Component::OnPointerUp, MakeEvent(s.position, delta, hover));
        if (dragging_)
            Send(dragTarget_.get(), Kind::Drag, &Component::OnEndDrag, MakeEvent(s.position, delta, hover));
        pressedNow_ = dragging_ = false;
        pressTarget_ = nullptr;
        dragTarget_ = nullptr;
        return;
    }

    // Measured from the press position, not per frame, so slow movement adds up. With a threshold
    // of 10, five steps of 2 pixels in one direction start the drag.
    if (!dragging_ && dragTarget_ && glm::length(s.position - pressPosition_) >= dragThreshold) {
        dragging_ = true;
        Send(dragTarget_.get(), Kind::Drag, &Component::OnBeginDrag, MakeEvent(s.position, delta, hover));
        // When one object takes both kinds, the press stays with it and a click can still follow
        // the drag.
        if (dragTarget_.get() != pressTarget_.get()) {
            // The drag takes the press over: the pressed element is released without a click.
            Send(pressTarget_.get(), Kind::Press, &Component::OnPointerUp,
                 MakeEvent(s.position, delta, hover));
            pressTarget_ = nullptr;
            eligibleForClick_ = false;
        }
    }
    // Also runs in the frame that began the drag, but with that frame's delta only; the distance
    // covered before the threshold is not replayed.
    if (dragging_ && delta != Vec2(0))
        Send(dragTarget_.get(), Kind::Drag, &Component::OnDrag, MakeEvent(s.position, delta, hover));

    if (s.up) {
        GameObject* press = pressTarget_.get();
        PointerEventData e = MakeEvent(s.position, delta, hover);
        Send(press, Kind::Press, &Component::OnPointerUp, e);
        // A click needs the release to lead to the same receiver as the press. Releasing over
        // another child of the same button still counts, because the search climbs to that button.
        if (eligibleForClick_ && press && FindReceiver(hover, Kind::Press) == press)
            Send(press, Kind::Press, &Component::OnPointerClick, e);
        if (dragging_) Send(dragTarget_.get(), Kind::Drag, &Component::OnEndDrag, e);
        // Cleared last, since the sends above still read the targets and dragging_.
        pressedNow_ = dragging_ = false;
        pressTarget_ = nullptr;
        dragTarget_ = nullptr;
    }
}

}  // namespace tt
