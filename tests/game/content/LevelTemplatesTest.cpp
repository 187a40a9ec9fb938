// The soldier templates: what a soldier is made of, and where its body is drawn.

#include <gtest/gtest.h>

#include "game/content/LevelTemplates.h"
#include "game/flow/FlowFixture.h"
#include "game/units/SoldierRig.h"
#include "game/units/Stickman.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace tt::game::testing {
namespace {

int ObjectsIn(const Transform& t) {
    int n = 1;
    for (const Transform* c : t.children()) n += ObjectsIn(*c);
    return n;
}

// Every body part is drawn by its bone and the sword is the hand itself, so a soldier is its root
// and its eight bones; the crown, the gear nodes and the "+1" come when first needed.
TEST(SoldierTemplates, BonesDrawTheBodyAndNothingElseIsAnObject) {
    FlowWorld w("soldier");
    using namespace soldier;
    struct Part {
        const char* bone;
        Vec3 at, size;
    };
    const Part parts[] = {
        {kSpine, {0, kTorsoLength * 0.5f, 0}, {0.2f, kTorsoLength * 0.5f, 0.16f}},
        {kHead, {0, kHeadRadius, 0}, Vec3(kHeadRadius * 2)},
        {kArmL, {0, -kArmLength * 0.5f, 0}, {0.08f, kArmLength * 0.5f, 0.08f}},
        {kArmR, {0, -kArmLength * 0.5f, 0}, {0.08f, kArmLength * 0.5f, 0.08f}},
        {kLegL, {0, -kLegLength * 0.5f, 0}, {0.09f, kLegLength * 0.5f, 0.09f}},
        {kLegR, {0, -kLegLength * 0.5f, 0}, {0.09f, kLegLength * 0.5f, 0.09f}},
    };
    for (const char* name : {templates::kSoldier, templates::kRecruit, templates::kEnemyTroop}) {
        SCOPED_TRACE(name);
        GameObject* go = Instantiate(*LevelTemplate(name), Vec3(1, 0, 2), math::Euler({0, 30, 0}));
        const Stickman& unit = *go->GetComponent<Stickman>();
        EXPECT_EQ(ObjectsIn(*go->transform()), 9);
        EXPECT_FALSE(unit.plus1Effect);
        for (const Part& p : parts) {
            Transform* bone = go->transform()->Find(p.bone);
            ASSERT_NE(bone, nullptr) << p.bone;
            const auto* r = bone->gameObject()->GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr) << p.bone;
            ASSERT_NE(r->mesh(), nullptr) << p.bone;
            EXPECT_EQ(r->localToWorldMatrix(),
                      bone->localToWorldMatrix() * math::TRS(p.at, Quat(1, 0, 0, 0), p.size))
                << p.bone;
        }
        EXPECT_EQ(unit.myCharacterMesh->transform(), go->transform()->Find(kSpine));
        ASSERT_TRUE(unit.myNormalSword);
        EXPECT_EQ(unit.mySword->transform(), unit.myHand.get());
        EXPECT_EQ(unit.myNormalSword->transform(), unit.mySword->transform());
        EXPECT_NE(unit.myNormalSword->GetComponent<MeshRenderer>(), nullptr);
        EXPECT_TRUE(unit.plus1EffectPrefab);
    }
}

}  // namespace
}  // namespace tt::game::testing
