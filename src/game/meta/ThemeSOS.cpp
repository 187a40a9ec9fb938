/*
 * Turns a designer's list of colours into a ready theme. FromLook makes new materials on each
 * call, names them after the look and copies the fog distances and ambient light across.
 */
#include "game/meta/ThemeSOS.h"

namespace tt::game {

std::shared_ptr<ThemeSOS> ThemeSOS::FromLook(const ThemeLook& l) {
    auto t = std::make_shared<ThemeSOS>();
    const std::string& name = l.name;
    t->name = name;
    t->wallsMaterial = MakeMaterial(l.walls, name + " walls");
    t->wallsMaterial->SetFloat("_EdgeWidth", 0.06f);
    t->groundMaterial = MakeMaterial(l.ground, name + " ground");
    t->groundMaterial->SetFloat("_EdgeWidth", 0.04f);
    t->waterMaterial = MakeMaterial(l.water, name + " water");
    t->skyColor = l.sky;
    // The far water fades into the sky, so the horizon has no edge.
    t->fogColor = l.sky;
    t->fogStartDistance = l.fogStart;
    t->fogEndDistance = l.fogEnd;
    t->ambientLight = l.ambient;
    // A third of the way to white: a water channel of 0.2 becomes 0.2 + 0.8 * 0.35 = 0.48.
    const Color shallows = Color::Lerp(l.water, Color(1.f, 1.f, 1.f), 0.35f);
    // The order must follow sceneryTint, whose numbers index this list.
    t->sceneryMaterials = {MakeMaterial(l.foliage, name + " foliage"), MakeMaterial(l.trunk, name + " trunk"),
                           MakeMaterial(l.rock, name + " rock"), MakeMaterial(l.shore, name + " shore"),
                           MakeMaterial(shallows, name + " shallows")};
    return t;
}

}  // namespace tt::game
