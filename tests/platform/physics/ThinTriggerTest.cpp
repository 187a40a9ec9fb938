// Thin trigger volumes must see shapes that overlap them without their centre inside.

#include "PhysicsFixture.h"

namespace tt::test {
namespace {

struct Counter : Component {
    TT_COMPONENT(Counter)
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

class ThinTriggerTest : public PhysicsFixture {};

// A soldier placed straight above the bar overlaps it while dy is below their summed half heights.
// The bar gives 0.125. The sphere adds 0.5, so the limit is 0.625: 0.6 enters, 0.7 does not. The
// capsule adds 1, so the limit is 1.125: 1.0 enters, 1.2 does not.
TEST_F(ThinTriggerTest, ThinBoxSeesASphereAndACapsuleAbove) {
    struct Case {
        bool capsule;
        float dy;
        bool expect;
    } cases[] = {{false, 0.3f, true}, {false, 0.6f, true}, {false, 0.7f, false}, {true, 0.3f, true},
                 {true, 1.0f, true},  {true, 1.2f, false}};  // capsule: 2 tall, radius 0.5
    float x = 0;
    for (auto& c : cases) {
        x += 50;  // each case far from the others
        BoxCollider* bar = Box("bar", {x, 0, 3}, {2.8f, 0.25f, 0.25f}, true);
        auto* counter = bar->gameObject()->AddComponent<Counter>();
        GameObject* s = Place("soldier", {x + 20, 0, 0});
        if (c.capsule) {
            auto* cap = s->AddComponent<CapsuleCollider>();
            cap->SetTrigger(true);
        } else {
            s->AddComponent<SphereCollider>()->SetTrigger(true);
        }
        // These steps run with the soldier still 20 units away, so an enter can only come from the
        // move that follows.
        Step(2);
        s->transform()->SetPosition({x, c.dy, 3});
        Step(3);
        EXPECT_EQ(counter->enters > 0, c.expect) << (c.capsule ? "capsule " : "sphere ") << c.dy;
    }
}

}  // namespace
}  // namespace tt::test
