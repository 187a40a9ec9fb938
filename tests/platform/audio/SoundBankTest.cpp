// The synthesiser's clips: every sound the game asks for exists, with its stated length, and
// rendering is repeatable.

#include "SoundBank.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "platform/audio/ClipLibrary.h"

namespace tt {
namespace {

using synth::SoundBank;

const synth::SoundRecipe& Recipe(const std::string& name) {
    for (const auto& r : SoundBank())
        if (r.name == name) return r;
    // ADD_FAILURE records the error without leaving the function, which still has to return a
    // reference. The first recipe serves for that, so the bank must not be empty.
    ADD_FAILURE() << "no recipe " << name;
    return SoundBank().front();
}

TEST(SoundBank, HoldsEverySoundTheGamePlays) {
    std::set<std::string> names;
    // The set alone would swallow a repeated name, so the result of each insert is checked as
    // well.
    for (const auto& r : SoundBank()) EXPECT_TRUE(names.insert(r.name).second) << "duplicate " << r.name;
    const std::set<std::string> expected = {
        "click",       "wood",        "wall_break",  "chest_open", "success", "move",        "clap",
        "win",         "bg_music",    "sword_1",     "sword_2",    "sword_3", "sword_4",     "grass_cut_1",
        "grass_cut_2", "grass_cut_3", "death_1",     "death_2",    "death_3", "milestone_1", "milestone_2",
        "milestone_3", "milestone_4", "milestone_5", "milestone_6"};
    EXPECT_EQ(names, expected);
}

TEST(SoundBank, EveryClipHasItsLengthAPeakAndQuietEdges) {
    for (const auto& r : SoundBank()) {
        SCOPED_TRACE(r.name);
        const AudioClip clip = synth::Render(r);
        EXPECT_EQ(clip.sampleRate(), synth::kSampleRate);
        EXPECT_EQ(clip.samples().size(), static_cast<size_t>(std::llround(r.seconds * synth::kSampleRate)));
        EXPECT_NEAR(clip.length(), r.seconds, 1e-4);
        int peak = 0;
        // Widening to int leaves room for the absolute value of -32768, which does not fit in 16
        // bits.
        for (int16_t s : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // The tolerance of 0.002 is about 65 steps of the 16-bit range.
        EXPECT_NEAR(peak / 32767.0, r.peak, 0.002);
        if (r.loops) {
            EXPECT_GE(r.seconds, 15.0);
            EXPECT_LE(r.seconds, 30.0);
            // The last sample runs on into the first without a jump.
            EXPECT_LT(std::abs(clip.samples().back() - clip.samples().front()), 3000);
        } else {
            EXPECT_LE(r.seconds, 3.0);
            // A one-shot has to fade to nearly nothing, under 40 of 32767, since stopping at a
            // higher level would be heard as a click.
            EXPECT_LT(std::abs(clip.samples().back()), 40);
        }
    }
}

TEST(SoundBank, RenderingIsDeterministicAndVariantsDiffer) {
    for (const char* name : {"sword_2", "clap", "grass_cut_1"}) {
        // Both sides are rendered afresh, so state carried over from one call to the next would
        // show as a difference.
        EXPECT_EQ(synth::Render(Recipe(name)).samples(), synth::Render(Recipe(name)).samples()) << name;
    }
    EXPECT_NE(synth::Render(Recipe("sword_1")).samples(), synth::Render(Recipe("sword_2")).samples());
    EXPECT_NE(synth::Render(Recipe("death_1")).samples(), synth::Render(Recipe("death_3")).samples());
}

TEST(SoundBank, MilestoneNotesRiseInPitch) {
    // Zero crossings over the first 0.1 s grow with the pitch of each note.
    int previous = 0;
    for (int i = 1; i <= 6; ++i) {
        const AudioClip clip = synth::Render(Recipe("milestone_" + std::to_string(i)));
        int crossings = 0;
        // Each sample is compared with the one before it, so k starts at 1. A tone crosses zero
        // twice a cycle: 440 Hz would give about 88 crossings in 0.1 s. The clip must hold at
        // least 4410 samples, as the index is not checked.
        for (size_t k = 1; k < 4410; ++k)
            crossings += (clip.samples()[k - 1] < 0) != (clip.samples()[k] < 0) ? 1 : 0;
        EXPECT_GT(crossings, previous) << "milestone_" << i;
        previous = crossings;
    }
}

TEST(GeneratedSounds, TheBuildWroteEveryClipWithItsLength) {
#ifndef TT_HAVE_GENERATED_SOUNDS
    GTEST_SKIP() << "tools/synth is not part of this build; clips are not generated";
#else
    ClipLibrary library(TT_GENERATED_SOUNDS_DIR);
    for (const auto& r : SoundBank()) {
        auto clip = library.Load(r.name);
        ASSERT_TRUE(clip) << clip.ErrorMessage();
        // Comparing with a new render catches files left over from older recipes, which could
        // still have the right name and length.
        EXPECT_EQ(clip.Value()->samples(), synth::Render(r).samples()) << r.name;
        EXPECT_NEAR(clip.Value()->length(), r.seconds, 1e-4) << r.name;
    }
#endif
}

}  // namespace
}  // namespace tt
