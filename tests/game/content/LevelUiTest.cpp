// The panels' layout on a 9:16 screen and on a tall phone: buttons big enough for a finger, on
// the screen, inside their cards and clear of each other; words that fit their boxes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/LevelUi.h"
#include "game/ui/UIManager.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/Systems.h"

namespace tt::game {
namespace {

// Takes two opposite corners, k[0] and k[2], and orders them by min and max, so the rectangle
// comes out with min below max whichever corner is lower or further left. The component's object
// must carry a RectTransform, because the pointer is used unchecked.
Rect2D ScreenRect(const Component& c) {
    Vec3 k[4];
    c.gameObject()->GetComponent<RectTransform>()->GetWorldCorners(k);
    return {{std::min(k[0].x, k[2].x), std::min(k[0].y, k[2].y)},
            {std::max(k[0].x, k[2].x), std::max(k[0].y, k[2].y)}};
}

// An edge may stick out by up to half a unit, so a box flush with its container does not fail on
// rounding: a left edge at -0.4 against 0 passes, one at -0.6 does not.
bool Inside(const Rect2D& inner, const Rect2D& outer) {
    const float e = 0.5f;
    return inner.min.x >= outer.min.x - e && inner.min.y >= outer.min.y - e &&
           inner.max.x <= outer.max.x + e && inner.max.y <= outer.max.y + e;
}

/// The nearest ancestor whose name ends in "Card", if any.
const GameObject* CardOf(const GameObject& go) {
    // The walk starts at the parent, so an object named "...Card" is not taken for its own card,
    // and with nested cards the innermost one is found.
    for (const Transform* t = go.transform()->parent(); t; t = t->parent()) {
        const std::string& n = t->gameObject()->name;
        // The length test must come first: for a shorter name, size() - 4 would wrap round to a
        // huge unsigned position and compare would throw.
        if (n.size() >= 4 && n.compare(n.size() - 4, 4, "Card") == 0) return t->gameObject();
    }
    // Null means the button stands on no card, and the caller then skips the card check.
    return nullptr;
}

struct Size {
    int width, height;
};

class PanelLayout : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        // The screen size is global state. FitScreen below takes it, and the tests read it again
        // to build the screen rectangle, so all of them agree on one size.
        Screen::width = GetParam().width;
        Screen::height = GetParam().height;
        uim = BuildLevelUi();
        // The longest figures the panels show in play.
        uim->levelnum->SetText("LEVEL 999");
        uim->hudLevelText->SetText("LEVEL 999");
        uim->playerAllMoney->SetText("999999");
        uim->gemCount->SetText("9999");
        uim->hudGemText->SetText("999");
        for (Text* t : {uim->swordPriceText.get(), uim->helmetPriceText.get()}) t->SetText("9999");
        for (Text* t : {uim->swordLevelText.get(), uim->helmetLevelText.get()}) t->SetText("LEVEL 999");
        // The canvas is looked up as the parent of the main menu, so this relies on that panel
        // sitting directly under the canvas object.
        canvas = uim->mainMenu->transform()->parent()->gameObject()->GetComponent<Canvas>();
        canvas->FitScreen(Screen::width, Screen::height);
    }
    void TearDown() override {
        engine.DestroySceneObjects();
        // The size outlives the fixture, so it goes back to the design size; otherwise the next
        // test in the process would start with this parameter's screen.
        Screen::width = Screen::kDesignWidth;
        Screen::height = Screen::kDesignHeight;
    }
    /// Shows one panel (with every child switched on) and lays the canvas out.
    GameObject* Open(const Ref<GameObject>& panel) {
        for (auto* p : {&uim->mainMenu, &uim->hud, &uim->win, &uim->lose, &uim->settings, &uim->upgradePanel})
            (*p)->SetActive(p->get() == panel.get());
        panel->SetActive(true);
        // Has to run after the panels are switched and before ScreenRect or rect() is read, so
        // that the tests measure the layout of the panel just opened.
        canvas->gameObject()->GetComponent<RectTransform>()->SyncSubtree();
        return panel.get();
    }

    GameSystems systems{test::Only()};
    // Bound to a member of systems, so systems must stay declared above it: members are
    // initialised in declaration order.
    Engine& engine = systems.engine;
    UIManager* uim = nullptr;
    Canvas* canvas = nullptr;
};

TEST_P(PanelLayout, ButtonsAreFingerSizedOnScreenInTheirCardsAndApart) {
    const Rect2D screen{{0, 0}, {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}};
    for (auto* panel :
         {&uim->mainMenu, &uim->hud, &uim->win, &uim->lose, &uim->settings, &uim->upgradePanel}) {
        GameObject* p = Open(*panel);
        SCOPED_TRACE(p->name);
        std::vector<std::pair<std::string, Rect2D>> seen;
        for (Button* b : p->GetComponentsInChildren<Button>()) {
            const std::string& name = b->gameObject()->name;
            const Rect2D r = ScreenRect(*b);
            // The shorter side is what counts: a button of 200 by 40 fails although it is wide.
            EXPECT_GE(std::min(r.width(), r.height()), 48.f) << name;
            EXPECT_TRUE(Inside(r, screen)) << name;
            if (const GameObject* card = CardOf(*b->gameObject())) {
                EXPECT_TRUE(Inside(r, ScreenRect(*card->transform())))
                    << name << " sticks out of " << card->name;
            }
            // Compares the button with those already seen, so a pair is checked once. The push
            // comes after this loop, or a button would be reported as overlapping itself.
            for (auto& [other, rect] : seen)
                EXPECT_TRUE(r.Intersect(rect).empty()) << name << " overlaps " << other;
            seen.push_back({name, r});
        }
        // Without this, a panel whose buttons went missing would pass, as the loop above would
        // have nothing to check.
        EXPECT_FALSE(seen.empty());
    }
}

TEST_P(PanelLayout, WordsFitTheirBoxesAndStayOnScreen) {
    const Rect2D screen{{0, 0}, {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}};
    for (auto* panel :
         {&uim->mainMenu, &uim->hud, &uim->win, &uim->lose, &uim->settings, &uim->upgradePanel}) {
        GameObject* p = Open(*panel);
        SCOPED_TRACE(p->name);
        for (Text* t : p->GetComponentsInChildren<Text>()) {
            if (t->text.empty()) continue;
            auto* rt = t->gameObject()->GetComponent<RectTransform>();
            // Only the measured width is compared, at the text's own font size; the height of the
            // words is not tested here.
            EXPECT_LE(MeasureText(t->text, t->fontSize).x, rt->rect().width()) << t->text;
            EXPECT_TRUE(Inside(ScreenRect(*t), screen)) << t->text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelLayout, ::testing::Values(Size{540, 960}, Size{1080, 2340}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Names the cases 540x960 and 1080x2340. GoogleTest wants parameter
                             // names that are unique and made of letters, digits and underscores,
                             // so the separator is a plain x.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tt::game
