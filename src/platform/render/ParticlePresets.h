#pragma once
// Settings of the game's stock effects, applied to a ParticleSystem (usually on a template).

#include "platform/render/ParticleSystem.h"

namespace tt::particles {

/// Four bright colours of tumbling chips thrown up and drifting down.
void Confetti(ParticleSystem& ps);
/// Drops in `color` thrown outwards; with `leaveDecal` they leave marks on the ground at `groundY`.
void Splash(ParticleSystem& ps, Color color, bool leaveDecal, float groundY = 0.f);
/// Green blades kicked up low and short-lived.
void GrassCut(ParticleSystem& ps);
/// A soft white puff that grows and fades (end of a move).
void Puff(ParticleSystem& ps);

}  // namespace tt::particles
