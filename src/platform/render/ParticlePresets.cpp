/*
 * Fills in a particle system's settings for a few ready-made effects. Each function only assigns
 * fields on the system it is given and leaves the others as they were, so applying one preset over
 * another can keep values from the first, such as the fadeOut = false of Confetti.
 */
#include "platform/render/ParticlePresets.h"

namespace tt::particles {

void Confetti(ParticleSystem& ps) {
    ps.startColors = {Color(1, 0.25f, 0.3f), Color(1, 0.85f, 0.1f), Color(0.2f, 0.8f, 0.3f),
                      Color(0.2f, 0.5f, 1)};
    ps.bursts = {{0.f, 80}};
    ps.shape = ParticleShape::Cone;
    ps.coneAngle = 30;
    ps.startSpeed = {6, 10};
    ps.startLifetime = {2, 3};
    ps.startSize = {0.08f, 0.14f};
    ps.gravityModifier = 0.6f;
    ps.drag = 1.2f;
    ps.spinSpeed = {180, 540};
    ps.renderMode = ParticleRenderMode::Cube;
    ps.blend = BlendMode::Opaque;
    // Opaque pieces are not blended, so a falling alpha would not make them fade.
    ps.fadeOut = false;
    ps.duration = 3;
}

// The given colour is the only start colour, so the drops do not vary in hue.
void Splash(ParticleSystem& ps, Color color, bool leaveDecal, float groundY) {
    ps.startColors = {color};
    ps.bursts = {{0.f, 14}};
    ps.shape = ParticleShape::Hemisphere;
    ps.shapeRadius = 0.1f;
    ps.startSpeed = {1.5f, 3};
    ps.startLifetime = {0.5f, 0.8f};
    ps.startSize = {0.08f, 0.16f};
    ps.gravityModifier = 1;
    ps.leaveDecal = leaveDecal;
    // Stored even when leaveDecal is false, so switching decals on afterwards finds the height and
    // lifetime set.
    ps.decalHeight = groundY;
    ps.decalLifetime = 2.5f;
    ps.duration = 0.2f;
}

void GrassCut(ParticleSystem& ps) {
    ps.startColors = {Color(0.35f, 0.75f, 0.25f), Color(0.45f, 0.85f, 0.3f)};
    ps.bursts = {{0.f, 10}};
    ps.shape = ParticleShape::Cone;
    ps.coneAngle = 45;
    ps.startSpeed = {1.5f, 2.5f};
    ps.startLifetime = {0.3f, 0.5f};
    ps.startSize = {0.04f, 0.08f};
    ps.spinSpeed = {200, 400};
    ps.renderMode = ParticleRenderMode::Cube;
    ps.blend = BlendMode::Opaque;
    ps.duration = 0.2f;
}

void Puff(ParticleSystem& ps) {
    ps.startColors = {Color(1, 1, 1, 0.8f)};
    ps.bursts = {{0.f, 8}};
    ps.shape = ParticleShape::Hemisphere;
    ps.shapeRadius = 0.2f;
    ps.startSpeed = {0.3f, 0.8f};
    ps.startLifetime = {0.4f, 0.6f};
    ps.startSize = {0.3f, 0.5f};
    ps.sizeOverLifetime = 2;
    // Negative, so the puff drifts slowly upwards instead of falling.
    ps.gravityModifier = -0.05f;
    ps.drag = 2;
    ps.duration = 0.2f;
}

}  // namespace tt::particles
