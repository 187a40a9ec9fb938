#pragma once
// Every clip the game uses, as a recipe: its file name, its exact length and how to render it.

#include <functional>
#include <string>
#include <vector>

#include "Dsp.h"
#include "platform/audio/AudioClip.h"

namespace tt::synth {

struct SoundRecipe {
    std::string name;
    double seconds;
    /// Peak level after rendering; loudness between clips is the game's volumes' business.
    float peak;
    /// Loops are mixed so that their end runs into their start without a seam.
    bool loops;
    std::function<Buffer()> render;
};

/// All recipes, in a fixed order; names are unique.
const std::vector<SoundRecipe>& SoundBank();

/// Renders one recipe to a clip of exactly round(seconds × rate) samples.
AudioClip Render(const SoundRecipe& recipe);

}  // namespace tt::synth
