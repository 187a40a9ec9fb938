/*
 * Builds user-interface objects in code by creating a GameObject, adding its RectTransform and
 * then the components that draw or react. The element helpers build on each other: a button starts
 * as an image, and images and texts start as a plain rectangle from CreateRect. The functions
 * return the component a caller is most likely to configure further, and its object is reached
 * through that.
 */
#include "platform/ui/UiFactory.h"

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tt::ui {

// The scaler's reference and match are set before FitScreen runs, so the first fit happens with
// the final settings. The object is created without a parent, which makes it a root canvas.
Canvas* CreateCanvas(const std::string& name, Vec2 reference, float match, int sortingOrder) {
    GameObject* go = Engine::Get().CreateObject(name, nullptr);
    go->AddComponent<RectTransform>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    // Fitted at once, so that elements placed in screen pixels right after creation land where
    // they were put (the UI system refits every frame).
    canvas->FitScreen(Screen::width, Screen::height);
    return canvas;
}

Canvas* CreateWorldCanvas(const std::string& name, Vec2 size, Transform* parent) {
    GameObject* go = Engine::Get().CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    // A new RectTransform has both anchors at 0.5, so they span nothing and sizeDelta is the full
    // size.
    rt->SetSizeDelta(size);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    return canvas;
}

RectTransform* CreateRect(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                          Vec2 anchoredPosition, Vec2 size, Vec2 pivot) {
    GameObject* go = Engine::Get().CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    // SetLayout takes the pivot before the position and size, unlike this function's own parameter
    // list; all are Vec2, so a swapped pair would still compile.
    rt->SetLayout(anchorMin, anchorMax, pivot, anchoredPosition, size);
    return rt;
}

Image* CreateImage(const std::string& name, Transform* parent, Vec2 anchoredPosition, Vec2 size, Color color,
                   Sprite sprite) {
    // Both anchors sit at the parent's centre: anchoredPosition counts from there, and size does
    // not change when the parent is resized.
    RectTransform* rt = CreateRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, anchoredPosition, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    return img;
}

Text* CreateText(const std::string& name, Transform* parent, const std::string& text, float fontSize,
                 Vec2 anchoredPosition, Vec2 size, Color color) {
    RectTransform* rt = CreateRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, anchoredPosition, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* CreateButton(const std::string& name, Transform* parent, Vec2 anchoredPosition, Vec2 size,
                     const std::string& text, Color color, Sprite sprite) {
    Image* img = CreateImage(name, parent, anchoredPosition, size, color, sprite);
    // The Button shares the image's object, so a hit on the image finds its receiver without
    // climbing to a parent.
    auto* button = img->gameObject()->AddComponent<Button>();
    if (!text.empty()) {
        // Anchors from 0 to 1 with no size delta make the label fill the button and follow later
        // size changes.
        RectTransform* label = CreateRect("Label", img->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* t = label->gameObject()->AddComponent<Text>();
        t->text = text;
        // The font size is taken from the height once: a button 80 units high gets 36, and
        // resizing it later leaves the text as it is.
        t->fontSize = size.y * 0.45f;
        t->color = Color::White();
    }
    return button;
}

}  // namespace tt::ui
