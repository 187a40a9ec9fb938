// The soldier template carries no crown: the first time a soldier leads, it gets one of its own,
// made from the shared crown template under its head.

#include <gtest/gtest.h>

#include "ScenarioWorld.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/units/Stickman.h"
#include "platform/render/MeshRenderer.h"

using namespace tt;
using tt::scenarios::ScenarioWorld;

namespace {

// The steps share one soldier, so their order matters: hiding must come before the first lead,
// while there is still no crown to hide.
TEST(LeaderCrown, MadeOnceOnTheFirstLeadAndKeptWhenHidden) {
    ScenarioWorld w("crown");
    ASSERT_TRUE(w.engine.scenes().LoadNow("Level2"));
    w.Frames(2);
    auto* train = game::PlayerControllerTrain::sharedInstance.get();
    ASSERT_NE(train, nullptr);
    auto* templ = train->stickmanPrefab->GetComponent<game::Stickman>();
    ASSERT_NE(templ, nullptr);
    EXPECT_FALSE(templ->myCrown) << "the template carries no crown of its own";
    ASSERT_TRUE(templ->crownPrefab);

    // The search starts at the root above the train, so soldiers that do not hang under the train
    // object itself are found too.
    std::vector<game::Stickman*> followers;
    for (auto* s :
         train->gameObject()->transform()->root()->gameObject()->GetComponentsInChildren<game::Stickman>())
        if (!s->GetIsLeader()) followers.push_back(s);
    ASSERT_FALSE(followers.empty());
    game::Stickman* s = followers.front();
    EXPECT_FALSE(s->myCrown);
    ASSERT_TRUE(s->crownParent);
    EXPECT_NE(s->crownParent.get(), templ->crownParent.get()) << "a copy's crown goes on its own head";

    // Counted before any crown exists, so that the later checks for one more child show both that
    // a crown was added and that it was added once.
    const size_t headChildren = s->crownParent->childCount();
    s->ShowHideCrown(false);
    EXPECT_FALSE(s->myCrown) << "hiding a crown never shown makes none";

    s->SetLeader();
    ASSERT_TRUE(s->myCrown);
    // The raw pointer is kept to compare identity: hiding and showing must return this same
    // object, not an equal one.
    GameObject* crown = s->myCrown.get();
    EXPECT_EQ(crown->name, "Crown");
    EXPECT_EQ(crown->transform()->parent(), s->crownParent.get());
    EXPECT_EQ(s->crownParent->childCount(), headChildren + 1);
    EXPECT_TRUE(crown->activeInHierarchy());
    EXPECT_EQ(crown->GetComponentsInChildren<MeshRenderer>().size(), 6u) << "the band and five points";
    EXPECT_EQ(crown->transform()->localPosition(), templ->crownPrefab->transform()->localPosition());

    s->ShowHideCrown(false);
    EXPECT_EQ(s->myCrown.get(), crown);
    EXPECT_FALSE(crown->activeSelf());
    s->ShowHideCrown(true);
    EXPECT_EQ(s->myCrown.get(), crown) << "shown again, not made again";
    // Comparing pointers alone would miss a second crown left under the head while myCrown still
    // pointed at the first.
    EXPECT_EQ(s->crownParent->childCount(), headChildren + 1);
    EXPECT_TRUE(crown->activeSelf());
}

}  // namespace
