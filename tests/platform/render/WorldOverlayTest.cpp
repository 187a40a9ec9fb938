#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/WorldOverlay.h"

namespace tt {
namespace {

using namespace testscene;

// Labels marked to draw on top leave the world pass and come after it, grouped per label:
// ascending order, then far to near, each label's meshes before its texts.
class WorldOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        RenderSettings::Reset();
        renderer_.buildHeadlessFrames = true;
        AddTiles(2, 2);
        AddCamera(Vec3(0, 4, -6), Vec3(0, 0, 4));
        back_ = MakeMaterial(Color(0.1f, 0.1f, 0.3f, 0.85f), "Back");
        back_->blend = BlendMode::Transparent;
    }
    // A panel like the game's count: a back plate and a number, marked when `order` is set.
    GameObject* Label(const std::string& name, Vec3 pos, std::optional<int> order) {
        GameObject* root = GameObject::Create(name);
        root->transform()->SetPosition(pos);
        AddMesh("Back", root->transform(), primitives::Box(), back_, Vec3(0, 0, 0.05f), Vec3(1, 0.5f, 0.04f));
        GameObject* label = GameObject::Create("Text", root->transform());
        label->AddComponent<TextMesh>()->text = name;
        if (order) root->AddComponent<WorldOverlay>()->order = *order;
        return root;
    }
    const CameraPass& Frame() {
        engine_.Frame(1.f / 60.f);
        return renderer_.lastFrame().cameras.at(0);
    }
    // Which label each on-top draw belongs to, "B" for a back plate, "T" for a text run, in order.
    std::vector<std::string> Sequence(const CameraPass& pass) const {
        std::vector<std::string> out;
        for (const OnTopDraw& d : pass.onTop) {
            if (d.batch.instanceCount > 0) {
                const InstanceData& inst = renderer_.lastFrame().instances.at(d.batch.firstInstance);
                out.push_back("B" + std::to_string(static_cast<int>(std::round(inst.model[3].z))));
            } else {
                const Vec3 p = pass.onTopText.at(d.firstQuad).corners[0];
                out.push_back("T" + std::to_string(static_cast<int>(std::round(p.z))));
            }
        }
        return out;
    }

    Engine engine_;
    RenderSystem renderer_{engine_, nullptr};
    MaterialPtr back_;
};

TEST_F(WorldOverlayTest, MarkedLabelsLeaveTheWorldPassAndDrawAfterItInOrder) {
    GameObject* nearLabel = Label("near", Vec3(0, 1, 2), std::nullopt);
    const CameraPass& plain = Frame();
    EXPECT_EQ(plain.transparent.size(), 1u);
    EXPECT_FALSE(plain.text.empty());
    EXPECT_TRUE(plain.onTop.empty());
    const int plainCalls = renderer_.stats().drawCalls;

    nearLabel->AddComponent<WorldOverlay>();
    GameObject* farLabel = Label("far", Vec3(0, 1, 6), 0);
    GameObject* lateLabel = Label("late", Vec3(0, 1, 1), 1);
    const CameraPass& pass = Frame();
    EXPECT_TRUE(pass.transparent.empty()) << "marked back plates leave the world pass";
    EXPECT_TRUE(pass.text.empty()) << "and so do their texts";
    // Order 0 far to near (z 6, then z 2), then order 1; meshes before texts inside each label.
    EXPECT_EQ(Sequence(pass), (std::vector<std::string>{"B6", "T6", "B2", "T2", "B1", "T1"}));
    EXPECT_EQ(renderer_.stats().drawCalls, plainCalls - 2 + 6) << "one call per on-top draw";

    // A disabled text and an inactive label draw nothing; unmarking returns a label to the world.
    nearLabel->GetComponentInChildren<TextMesh>()->SetEnabled(false);
    lateLabel->SetActive(false);
    farLabel->GetComponent<WorldOverlay>()->SetEnabled(false);
    const CameraPass& after = Frame();
    EXPECT_EQ(Sequence(after), (std::vector<std::string>{"B2"}));
    EXPECT_EQ(after.transparent.size(), 1u) << "the unmarked label's plate is back in the world pass";
    EXPECT_FALSE(after.text.empty());
}

TEST_F(WorldOverlayTest, NestedMarkersDrawEachMemberOnce) {
    GameObject* outer = Label("outer", Vec3(0, 1, 3), 0);
    GameObject* inner = Label("inner", Vec3(0, 1, 2), 0);
    inner->transform()->SetParent(outer->transform(), true);
    const CameraPass& pass = Frame();
    EXPECT_EQ(pass.onTop.size(), 3u) << "two plates and one run of both texts";
    EXPECT_EQ(Sequence(pass), (std::vector<std::string>{"B3", "B2", "T3"}));
}

}  // namespace
}  // namespace tt
