// The themes file: the shipped one is sound, and each kind of mistake is named with its line.

#include <gtest/gtest.h>

#include <sstream>

#include "game/content/LevelValidate.h"
#include "game/meta/ThemeFile.h"

namespace tt::game {
namespace {

constexpr const char* kTheme = R"([[theme]]
name = "Dusk"
walls = "#804040"
ground = "#C0A080"
water = "#204060"
sky = "#FFA060"
foliage = "#406020"
trunk = "#403020"
rock = "#808080"
shore = "#E0C090"
)";

// The shipped file goes through both the theme reader and the level validator, so the two must
// agree that it is sound. The first theme's name is fixed as well, as its position in the file
// decides its index.
TEST(ThemeFile, TheShippedFileIsSoundAndRotatesAtLeastThreeLooks) {
    const ThemeRead read = ReadThemeFile(DefaultThemeFile());
    EXPECT_EQ(read.problems, "");
    ASSERT_GE(read.themes.size(), 3u);
    EXPECT_EQ(read.themes.front()->name, "Sand");
    std::ostringstream out, err;
    EXPECT_EQ(RunValidate({DefaultThemeFile().string()}, out, err), 0) << err.str();
}

// Colour bytes are divided by 255, so #FFA060 gives 1, 160/255 and 96/255. The text sets neither
// fog colour nor ambient light: the fog then takes the sky's colour, and the ambient light comes
// from a default ThemeLook. One distance is written as a whole number and the other with a
// fraction, and both must be accepted.
TEST(ThemeFile, ReadsColoursDistancesAndDefaults) {
    const ThemeRead read = ReadThemeText(std::string(kTheme) + "fogStart = 10\nfogEnd = 40.5\n", "t.toml");
    ASSERT_EQ(read.problems, "");
    ASSERT_EQ(read.themes.size(), 1u);
    const ThemeSOS& t = *read.themes[0];
    EXPECT_EQ(t.name, "Dusk");
    EXPECT_EQ(t.skyColor, Color(1.f, 160.f / 255.f, 96.f / 255.f));
    EXPECT_EQ(t.fogColor, t.skyColor);
    EXPECT_EQ(t.waterMaterial->color, Color(32.f / 255.f, 64.f / 255.f, 96.f / 255.f));
    EXPECT_FLOAT_EQ(t.fogStartDistance, 10.f);
    EXPECT_FLOAT_EQ(t.fogEndDistance, 40.5f);
    EXPECT_EQ(t.ambientLight, ThemeLook{}.ambient);
    EXPECT_EQ(t.sceneryMaterials.size(), 5u);
}

// Each text holds a mistake and the full list of problems expected for it. An unknown key is
// reported along with the missing tables, so reading goes on after a first problem. A missing
// colour is reported at the table's own line, since it has no line itself. For a repeated name the
// line is that of the second name: 10 lines, then the header at 11 and the name at 12.
TEST(ThemeFile, MistakesAreNamedWithTheirLine) {
    struct Case {
        std::string text;
        std::string problems;
    } cases[] = {
        {"", "t.toml:1: no [[theme]] tables\n"},
        {"colour = 1\n",
         "t.toml:1: unknown key \"colour\" (expected [[theme]] tables)\nt.toml:1: no [[theme]] tables\n"},
        {std::string(kTheme) + "glow = \"#FFFFFF\"\n",
         "t.toml:11: unknown key \"glow\" (expected name, walls, ground, water, sky, ambient, fogStart, "
         "fogEnd, "
         "foliage, trunk, rock, shore)\n"},
        {std::string(kTheme).replace(std::string(kTheme).find("\"#204060\""), 9, "\"blue\""),
         "t.toml:5: water must be a colour \"#RRGGBB\"\n"},
        {std::string(kTheme).replace(std::string(kTheme).find("sky = \"#FFA060\"\n"), 16, ""),
         "t.toml:1: theme \"Dusk\" has no sky colour\n"},
        {std::string(kTheme) + kTheme, "t.toml:12: a second theme named \"Dusk\"\n"},
        {std::string(kTheme) + "fogStart = 50\nfogEnd = 20\n",
         "t.toml:12: fogEnd must lie beyond fogStart\n"},
        {std::string(kTheme) + "fogEnd = -1\n",
         "t.toml:11: fogEnd must be a number of units from 0 to 1000\n"},
        {"[[theme\n", ""},  // a syntax error: its own message
    };
    for (const Case& c : cases) {
        const ThemeRead read = ReadThemeText(c.text, "t.toml");
        // An empty expectation does not mean success: it marks the syntax error, where only the
        // file and line at the start of the message are fixed.
        if (c.problems.empty())
            EXPECT_EQ(read.problems.rfind("t.toml:1: ", 0), 0u) << read.problems;
        else
            EXPECT_EQ(read.problems, c.problems) << c.text;
        // One bad theme makes the whole file give nothing, even when another theme in it is
        // complete, as in the repeated name case.
        EXPECT_TRUE(read.themes.empty()) << "a file with problems gives no themes";
    }
}

}  // namespace
}  // namespace tt::game
