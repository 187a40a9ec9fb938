#pragma once
// Small helpers for building panels in code (templates, tests, tools). Every element is a
// GameObject with a RectTransform; a template parent makes the new element part of the template.

#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

namespace tt {

class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;

namespace ui {

/// A screen-space canvas with a scaler matching width (0) or height (1) of `reference`, fitted
/// to the current screen at once.
Canvas* CreateCanvas(const std::string& name, Vec2 reference = {1080, 1920}, float match = 0.f,
                     int sortingOrder = 0);
/// A world-space canvas of `size` units (scale the object to turn canvas units into metres).
Canvas* CreateWorldCanvas(const std::string& name, Vec2 size, Transform* parent = nullptr);
/// An empty element under `parent` with the given layout.
RectTransform* CreateRect(const std::string& name, Transform* parent, Vec2 anchorMin = {0.5f, 0.5f},
                          Vec2 anchorMax = {0.5f, 0.5f}, Vec2 anchoredPosition = {0, 0},
                          Vec2 size = {100, 100}, Vec2 pivot = {0.5f, 0.5f});
Image* CreateImage(const std::string& name, Transform* parent, Vec2 anchoredPosition, Vec2 size,
                   Color color = Color::White(), Sprite sprite = {});
Text* CreateText(const std::string& name, Transform* parent, const std::string& text, float fontSize,
                 Vec2 anchoredPosition = {0, 0}, Vec2 size = {400, 80}, Color color = Color::White());
/// An image with a Button and a centred label child named "Label" (no label when text is empty).
Button* CreateButton(const std::string& name, Transform* parent, Vec2 anchoredPosition, Vec2 size,
                     const std::string& text = "", Color color = Color::White(),
                     Sprite sprite = Sprite::RoundedRect(24));

}  // namespace ui
}  // namespace tt
