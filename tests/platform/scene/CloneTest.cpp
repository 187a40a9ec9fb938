// Templates, cloning with reference remapping, and reflection by field name.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

using namespace tt;

namespace {

enum class Side { Left, Right };
}  // namespace
// Texts stand in the order of the enumerators, so Left is "LEFT". The unnamed namespace is closed
// around this line and opened again below, and the names come before Holder::Visit, which passes a
// Side to the visitor.
TT_ENUM_NAMES(Side, "LEFT", "RIGHT");

namespace {

// Carries one field of each kind the tests need: numbers, a flag, text, an enum, a vector, single
// references and a list of references.
class Holder : public Component {
    TT_COMPONENT(Holder)
public:
    int amount = 3;
    float width = 1.5f;
    bool isOn = false;
    std::string label = "x";
    Side side = Side::Left;
    Vec3 offset{0, 1, 0};
    Ref<Transform> spot;
    Ref<GameObject> outside;
    std::vector<Ref<Transform>> spots;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
    // Fields are handed over by reference under their names, so one visitor can read them and
    // another write them. The order here is also the order in the scene dump. awakeCount is left
    // out and so cannot be reached by name.
    void Visit(FieldVisitor& v) override {
        v("amount", amount);
        v("width", width);
        v("isOn", isOn);
        v("label", label);
        v("side", side);
        v("offset", offset);
        v("spot", spot);
        v("outside", outside);
        v("spots", spots);
    }
};

class Manager : public Component {
    TT_COMPONENT(Manager)
public:
    // Shared by all Managers and so by all tests in the process. Being a Ref, it reads as empty
    // once its object is destroyed.
    static inline Ref<Manager> sharedInstance;
    void Awake() override { SingleInstance<Manager>::Claim(this, sharedInstance); }
};

}  // namespace

class CloneTest : public ::testing::Test {
protected:
    Engine engine;
};

// The copy's references to spot0 and spot1 must lead to its own children, not back to the
// template's, while a reference to an object outside the copied tree keeps its target.
TEST_F(CloneTest, InternalReferencesGoToCopiesExternalOnesStay) {
    GameObject* external = GameObject::Create("world");
    GameObject* templ = engine.CreateTemplate("car");
    GameObject* s0 = engine.CreateTemplate("spot0", templ->transform());
    GameObject* s1 = engine.CreateTemplate("spot1", templ->transform());
    auto* h = templ->AddComponent<Holder>();
    h->spot = s0->transform();
    h->spots = {s0->transform(), s1->transform()};
    h->outside = external;
    h->amount = 7;
    EXPECT_EQ(h->awakeCount, 0);  // templates never wake

    GameObject* copy = Instantiate(*templ, Vec3(3, 0, 0), math::Identity());
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->awakeCount, 1);
    EXPECT_EQ(hc->amount, 7);
    EXPECT_EQ(hc->spot.get(), copy->transform()->GetChild(0));
    ASSERT_EQ(hc->spots.size(), 2u);
    EXPECT_EQ(hc->spots[1].get(), copy->transform()->GetChild(1));
    EXPECT_EQ(hc->outside.get(), external);
    // The template's children sit at the origin of their parent, so a copy placed at x = 3 carries
    // its child to x = 3.
    EXPECT_NEAR(copy->transform()->GetChild(1)->position().x, 3.f, 1e-5f);
    // The template stays out of play.
    EXPECT_FALSE(templ->activeInHierarchy());
    // One Holder, although two exist: the search finds the copy's and passes over the template's.
    EXPECT_EQ(FindObjectsOfType<Holder>().size(), 1u);
}

TEST_F(CloneTest, LiveObjectsServeAsTemplatesAndCopiesKeepActiveFlag) {
    GameObject* live = GameObject::Create("soldier");
    auto* h = live->AddComponent<Holder>();
    h->label = "geared";
    GameObject* child = GameObject::Create("sword", live->transform());
    child->SetActive(false);
    child->SetTag("Blade");
    GameObject* copy = Instantiate(*live);
    EXPECT_EQ(copy->GetComponent<Holder>()->label, "geared");
    GameObject* copiedChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(copiedChild->activeSelf());
    EXPECT_EQ(copiedChild->tag(), "Blade");
    EXPECT_EQ(copy->tag(), "Untagged");
    // The original sword is still inactive, so after this call the copy is the only active object
    // with the tag, and the lookup has one possible answer.
    copiedChild->SetActive(true);
    EXPECT_EQ(FindWithTag("Blade"), copiedChild) << "the copy is in the tag index under its tag";
    GameObject* off = engine.CreateTemplate("off");
    // Switches off the template's own flag, which the copy takes over. An inactive copy is not
    // woken, hence the count of 0.
    off->SetActive(false);
    off->AddComponent<Holder>();
    GameObject* offCopy = Instantiate(*off);
    EXPECT_FALSE(offCopy->activeInHierarchy());
    EXPECT_EQ(offCopy->GetComponent<Holder>()->awakeCount, 0);
}

TEST_F(CloneTest, SetFieldByNameConvertsAndReportsErrors) {
    GameObject* go = GameObject::Create("g");
    auto* h = go->AddComponent<Holder>();
    struct Case {
        const char* field;
        FieldValue value;
        std::string error;
    } cases[] = {
        {"amount", FieldValue(12), ""},
        {"amount", FieldValue(2.5), "expected an integer"},
        {"width", FieldValue(2), ""},
        {"isOn", FieldValue(true), ""},
        {"isOn", FieldValue(1), "expected true or false"},
        {"label", FieldValue("hello"), ""},
        {"side", FieldValue("RIGHT"), ""},
        {"side", FieldValue("UP"), "unknown value \"UP\" (expected one of LEFT, RIGHT)"},
        {"offset", FieldValue(FieldValue::List{1, 2, 3.5}), ""},
        {"offset", FieldValue(FieldValue::List{1, 2}), "expected a list of 3 numbers"},
        {"spot", FieldValue(1), "is a reference and cannot be set from data"},
        {"nope", FieldValue(1), "unknown field \"nope\" on Holder"},
    };
    // The cases run in order on one Holder, and a refused value must leave the field as it was:
    // amount takes 12, refuses 2.5 and is still 12 below. A whole number is accepted for a float,
    // but 1 is not accepted for a bool.
    for (auto& c : cases) EXPECT_EQ(SetFieldByName(*h, c.field, c.value), c.error) << c.field;
    EXPECT_EQ(h->amount, 12);
    EXPECT_FLOAT_EQ(h->width, 2.f);
    EXPECT_TRUE(h->isOn);
    EXPECT_EQ(h->label, "hello");
    EXPECT_EQ(h->side, Side::Right);
    EXPECT_EQ(h->offset, Vec3(1, 2, 3.5f));
    EXPECT_EQ(FieldToString(*h, "side"), "\"RIGHT\"");
}

TEST_F(CloneTest, SecondManagerDestroysItsOwnObject) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Manager>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Manager>();
    Ref<GameObject> ra(a), rb(b);
    // The second Manager's object is only marked for destruction when it wakes; it takes a frame
    // for it to go, after which rb reads as empty.
    engine.Frame(0.01f);
    EXPECT_TRUE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(Manager::sharedInstance->gameObject(), a);
    Destroy(a);
    engine.Frame(0.01f);
    EXPECT_FALSE(Manager::sharedInstance);
}

TEST_F(CloneTest, DumpListsObjectsComponentsAndFields) {
    GameObject* go = GameObject::Create("Car");
    go->SetTag("Follower");
    go->AddComponent<Holder>();
    std::ostringstream out;
    engine.DumpScene(out);
    EXPECT_NE(out.str().find("- Car tag=\"Follower\""), std::string::npos);
    // Checks only the beginning of the field list, so fields added at the end of Visit do not
    // break this test, while changing the order or defaults of the first two does.
    EXPECT_NE(out.str().find("Holder { amount = 3, width = 1.5"), std::string::npos);
}
