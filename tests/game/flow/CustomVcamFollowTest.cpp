// The player camera's loose follow: left alone inside its band, pulled in for a second outside it,
// and a requested pull-in served at the first frame check after a pull that is running.

#include "CameraRigFixture.h"
#include "game/flow/CustomVcamFollow.h"
#include "platform/camera/CameraRecomposer.h"
#include "platform/scene/Engine.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

namespace {

class CustomVcamFollowTest : public CameraRigWorld {
protected:
    CustomVcamFollowTest() {
        recomposer = vcam->gameObject()->AddComponent<CameraRecomposer>();
        follow = GameObject::Create("Player Camera Follow")->AddComponent<CustomVcamFollow>();
        follow->myVcam = vcam;
        follow->myRecomposer = recomposer;
        follow->followLowerBound = 6.f;
        follow->followUpperBound = 10.f;
    }
    float Attachment() const { return recomposer->GetFollowAttachment(); }

    CameraRecomposer* recomposer = nullptr;
    CustomVcamFollow* follow = nullptr;
};

TEST_F(CustomVcamFollowTest, InsideTheBandTheCameraStaysOutsideItFollowsForASecond) {
    struct Case {
        const char* what;
        Vec3 move;
        float sideBound;
        bool pulls;
    } cases[] = {
        {"a tile forward stays in the band", {0, 0, 1.5f}, 0, false},
        {"two tiles forward reach the upper bound", {0, 0, 3.f}, 0, true},
        {"two tiles back reach the lower bound", {0, 0, -2.5f}, 0, true},
        {"a slide to the side is no distance along z", {4.5f, 0, 0}, 0, false},
        {"a side bound pulls the camera after the slide", {4.5f, 0, 0}, 3.f, true},
        {"a side bound leaves a short step alone", {1.5f, 0, 0}, 3.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh controller and camera for each case.
        Destroy(follow->gameObject());
        Frames(1);
        follow = GameObject::Create("Player Camera Follow")->AddComponent<CustomVcamFollow>();
        follow->myVcam = vcam;
        follow->myRecomposer = recomposer;
        follow->followSideBound = c.sideBound;
        target->SetPosition(Vec3(0));
        vcam->InvalidatePreviousState();
        Frames(10);  // past the first second, which only waits
        ASSERT_FLOAT_EQ(Attachment(), 0.f);
        ASSERT_EQ(VcamPosition(), Vec3(0, 9, -8));

        target->SetPosition(c.move);
        Frames(1);
        const Vec3 expected = c.pulls ? c.move + Vec3(0, 9, -8) : Vec3(0, 9, -8);
        EXPECT_FLOAT_EQ(Attachment(), c.pulls ? 1.f : 0.f);
        Frames(1);
        EXPECT_EQ(VcamPosition(), expected);
        Frames(8);
        EXPECT_FLOAT_EQ(Attachment(), 0.f) << "a pull lasts a second";
        EXPECT_EQ(VcamPosition(), expected);
    }
}

TEST_F(CustomVcamFollowTest, AForceFollowDuringAPullIsServedAtTheNextFrameCheck) {
    Frames(10);
    target->SetPosition(Vec3(0, 0, 3.f));
    Frames(1);
    ASSERT_FLOAT_EQ(Attachment(), 1.f);
    Frames(2);
    follow->ForceFollow();
    std::vector<float> seen;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        seen.push_back(Attachment());
    }
    // The pull's second runs out (five more frames at 1), one frame check at 0 serves the request:
    // 0.95 for a second, then the camera is left alone again.
    std::vector<float> expected(5, 1.f);
    expected.push_back(0.f);
    expected.insert(expected.end(), 8, 0.95f);
    expected.resize(20, 0.f);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(follow->forceFollow);
}

TEST_F(CustomVcamFollowTest, AForceFollowOutsideAPullPullsTheCameraNearlyAllTheWay) {
    Frames(10);
    target->SetPosition(Vec3(0, 0, 1.5f));  // inside the band: nothing moves the camera
    Frames(3);
    EXPECT_EQ(VcamPosition(), Vec3(0, 9, -8));
    follow->ForceFollow();
    Frames(1);
    EXPECT_FLOAT_EQ(Attachment(), 0.95f);
    Frames(6);
    EXPECT_NEAR(VcamPosition().z, -6.5f, 1e-3f);
    Frames(2);
    EXPECT_FLOAT_EQ(Attachment(), 0.f);
}

TEST_F(CustomVcamFollowTest, TheFollowTargetIsTakenAgainAfterTheFirstSecond) {
    Transform* leader = GameObject::Create("Leader")->transform();
    leader->SetPosition(Vec3(0, 0, 20));
    Frames(1);
    EXPECT_EQ(follow->followTarget.get(), target);
    vcam->SetFollow(leader);
    Frames(9);
    EXPECT_EQ(follow->followTarget.get(), leader);
}

}  // namespace
