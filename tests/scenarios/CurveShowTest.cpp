// Curves placed by a level file: the head car passing the mark sends the rider of curve 1 over
// its arch, and the chain hands on to curves 2 and 3, each moving its own rider to its end.

#include <gtest/gtest.h>

#include <sstream>

#include "ScenarioWorld.h"
#include "game/content/LevelFile.h"
#include "game/effects/DrawCurves.h"
#include "game/effects/LevelCurve.h"
#include "game/elements/CurveTrigger.h"
#include "platform/input/InputScript.h"
#include "support/Near.h"
#include "support/Systems.h"

namespace tt::scenarios {
namespace {

// Level1's input script drives the train on this level. The test looks at the riders twice: early,
// when they must all stand at their start points, and late, when they must all have arrived.
TEST(CurveShow, TheMarkStartsAChainOfThreeCurves) {
    ScenarioWorld w("curves");
    ASSERT_TRUE(w.engine.scenes().LoadNow("CurveShow"));
    auto loaded = InputScript::Load(
        (std::filesystem::path(TT_SOURCE_DIR) / "tests/scenarios/scripts/Level1.input").string());
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    InputScript script = std::move(loaded.Value());
    w.input->PlayScript(std::move(script));
    // The lookup has to follow LoadNow, since the level file is what places the curves.
    game::DrawCurves* curves[3] = {game::LevelCurve::Find(1), game::LevelCurve::Find(2),
                                   game::LevelCurve::Find(3)};
    for (auto* c : curves) ASSERT_NE(c, nullptr);

    w.Frames(60);  // the train has not reached the mark: nobody moves
    // The level file gives each link as a number, and these checks show it was resolved to the
    // curve itself. The last curve has no successor, so the chain stops there instead of looping.
    ASSERT_EQ(curves[0]->nextDrawCurve.get(), curves[1]);
    ASSERT_EQ(curves[1]->nextDrawCurve.get(), curves[2]);
    EXPECT_EQ(curves[2]->nextDrawCurve.get(), nullptr);
    for (auto* c : curves)
        EXPECT_TRUE(test::Near(c->objectToFollowOnPath->position(), c->point0->position()))
            << "waits at its start";
    // Twelve more seconds at 60 frames each must cover both the drive to the mark and three rides
    // one after another. A curve that failed to start its successor would leave the later riders
    // at point0.
    w.Frames(60 * 12);
    auto* trigger = FindObjectOfType<game::CurveTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTriggered);
    for (auto* c : curves)
        EXPECT_TRUE(test::Near(c->objectToFollowOnPath->position(), c->point2->position()));
}

TEST(CurveShow, BrokenLinksAreReported) {
    game::GameSystems systems{test::Only()};
    // The text ends with an open [legend] table, so each case's first line lands in it and gives
    // the map's t cell its meaning.
    const std::string head = "name = \"C\"\nmap = \"\"\"\n.F\n.t\n.S\n\"\"\"\n[legend]\n";
    struct Case {
        std::string legend;
        std::string problem;
    } cases[] = {
        {"t = { kind = \"curvetrigger\", curveId = 4 }\n", "curveId 4 names no curve"},
        {"t = { kind = \"curve\", nextCurveId = 9 }\n", "nextCurveId 9 names no curve"},
        {"t = { kind = \"curve\", numPoints = 0 }\n", "numPoints"},
        {"t = { kind = \"curve\" }\n[[place]]\nat = [1, 1]\nkind = \"curve\"\n",
         "a second curve with curveId 0"},
    };
    for (const Case& c : cases) {
        const game::LevelRead read = game::ReadLevelText(head + c.legend);
        // A substring is enough, so the wording around the problem and any further problems in the
        // same report do not matter.
        EXPECT_NE(read.Format("C").find(c.problem), std::string::npos) << c.legend << read.Format("C");
    }
}

}  // namespace
}  // namespace tt::scenarios
