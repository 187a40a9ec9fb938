/*
 * Checks that clips are looked up by plain name in a folder, decoded, shared between callers and
 * refused with a full reason. Every test gets a fresh folder with one good WAV file, one cut off
 * after its first tag and one text file. Load returns a clip or a message, and Find afterwards
 * gives the same clip, or null if the load failed.
 */
#include "platform/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/WavCodec.h"

namespace tt {
namespace {

class ClipLibraryTest : public ::testing::Test {
protected:
    ClipLibraryTest() : library(dir.path) {
        // The files are written after the library is built, so it has to look at the folder later.
        // 90 samples at 1000 a second give the 0.09 s expected below.
        test::WriteBytes(dir.path / "click.wav",
                         EncodeWav(AudioClip("click", 1000, std::vector<int16_t>(90, 5))));
        test::WriteBytes(dir.path / "broken.wav", {'R', 'I', 'F', 'F'});
        test::WriteBytes(dir.path / "notes.txt", {'x'});
    }
    test::TempDir dir;
    ClipLibrary library;
};

TEST_F(ClipLibraryTest, LoadsByNameWithItsLengthAndShares) {
    auto clip = library.Load("click");
    ASSERT_TRUE(clip) << clip.ErrorMessage();
    EXPECT_EQ(clip.Value()->name(), "click");
    EXPECT_FLOAT_EQ(clip.Value()->length(), 0.09f);
    EXPECT_EQ(library.Find("click"), clip.Value());
}

TEST_F(ClipLibraryTest, ReportsWhyAClipIsNotThere) {
    const std::string folder = dir.path.string();
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"win", "sound clip \"win\" not found: no file " + folder + "/win.wav"},
        {"../click", "sound clip name \"../click\" is not a plain name"},
        {"", "sound clip name \"\" is not a plain name"},
        {"broken", "sound clip \"broken\": not a WAV file (no RIFF/WAVE header) (" + folder + "/broken.wav)"},
    };
    for (const Case& c : cases) {
        auto r = library.Load(c.name);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.ErrorMessage(), c.message);
        EXPECT_EQ(library.Find(c.name), nullptr);
    }
}

TEST_F(ClipLibraryTest, AClipWrittenAfterAFailedLoadIsFound) {
    // A failure must not be remembered, or the file written next would stay unfound.
    ASSERT_FALSE(library.Load("late"));
    test::WriteBytes(dir.path / "late.wav", EncodeWav(AudioClip("late", 1000, {1})));
    EXPECT_TRUE(library.Load("late"));
}

TEST_F(ClipLibraryTest, ListsTheWavFilesOfItsFolder) {
    // Listing goes by extension without decoding, so the broken file is named too. A folder that
    // does not exist gives an empty list, not an error.
    EXPECT_EQ(library.AvailableNames(), (std::vector<std::string>{"broken", "click"}));
    EXPECT_TRUE(ClipLibrary(dir.path / "missing").AvailableNames().empty());
}

}  // namespace
}  // namespace tt
