#pragma once
// The kinds of things a level file places and where their designer fields live.

#include <memory>
#include <string>
#include <string_view>

#include "game/content/LevelFile.h"

namespace tt {
class Component;
class GameObject;
}  // namespace tt

namespace tt::game {

struct ElementKind {
    const char* name;
    /// Registry names to try in order (the first registered one is used); none for a hole.
    const char* templates[2];
    /// Layer given to every collider object of a placed copy; -1 keeps the template's.
    int layer;
    bool defaultOnTile;
};

/// The kind of that name, or null.
const ElementKind* FindElementKind(std::string_view name);
/// "tile, start, ..." for messages.
std::string ElementKindNames();
/// The template a kind places, or null (not registered in this build, or a hole).
GameObject* KindTemplate(const ElementKind& kind);

/// The component of `root`'s hierarchy that lists `field`: the root's components first, then
/// the children depth first. Null when none does.
Component* FindFieldOwner(const GameObject& root, std::string_view field);
/// Checks a setting on a copy of `owner` (nothing changes): "" or why it cannot be set.
std::string CheckFieldOn(const Component& owner, const FieldSetting& s);
/// A detached component a manager table sets, for checks; null for an unknown table.
std::unique_ptr<Component> ManagerPrototype(std::string_view table);

}  // namespace tt::game
