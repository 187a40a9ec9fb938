// The composition root: which systems each set of options brings up, and the teardown order.

#include "game/root/GameSystems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/shared/GameLayers.h"
#include "game/shared/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Layers.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UiSystem.h"
#include "support/TempFolder.h"

namespace tt::game {
namespace {

// Builds GameSystems from different option sets and checks which systems exist while it lives and
// in what order things go when it dies. Most checks after teardown rely on an inner scope: the
// destructor runs at its closing brace, and the results are read below it. A probe component
// writes what it finds into a Seen while its object is destroyed, so each Seen is declared outside
// that scope. The Current() pointers, the layer table, the screen size and the services are shared
// by the whole process, so tests that change layers or services put them back.
struct Seen {
    bool destroyed = false;
    bool physics = false, nav = false, ui = false, audio = false, renderer = false;
};

// Records which systems still run when its object goes.
class TeardownProbe : public Component {
    TT_COMPONENT(TeardownProbe)
public:
    // Borrowed, not owned: the Seen has to outlive the object that carries the probe, because
    // OnDestroy writes through this pointer. Left null, the probe records nothing.
    Seen* seen = nullptr;
    void OnDestroy() override {
        if (!seen) return;
        seen->destroyed = true;
        // A non-null Current() counts as "still running". It is read at the moment of destruction,
        // since by the time the test can look the systems are gone.
        seen->physics = PhysicsWorld::Current() != nullptr;
        seen->nav = NavSystem::Current() != nullptr;
        seen->ui = UiSystem::Current() != nullptr;
        seen->audio = AudioSystem::Current() != nullptr;
        seen->renderer = RenderSystem::Current() != nullptr;
    }
};

TEST(GameSystems, OptionsChooseTheSystems) {
    struct Case {
        const char* name;
        SystemsOptions options;
        bool input, ui, physics, nav, audio;
    };
    // The five flags follow the order of the fields above: input, ui, physics, nav, audio. The
    // army set therefore expects input and physics only.
    const Case cases[] = {
        {"everything", SystemsOptions{}, true, true, true, true, true},
        {"army", SystemsOptions::Army(), true, false, true, false, false},
        {"none", SystemsOptions::None(), false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built and torn down once per case, so the physics world of "everything" cannot linger
        // and satisfy a later Current() check.
        GameSystems systems(c.options);
        EXPECT_EQ(systems.input != nullptr, c.input);
        EXPECT_EQ(systems.ui != nullptr, c.ui);
        EXPECT_EQ(systems.physics != nullptr, c.physics);
        EXPECT_EQ(PhysicsWorld::Current() != nullptr, c.physics);
        EXPECT_EQ(systems.nav != nullptr, c.nav);
        EXPECT_EQ(systems.audio != nullptr, c.audio);
        EXPECT_EQ(systems.renderer, nullptr) << "the renderer waits for StartRenderer";
        // One step with whatever this case left out still null, and with no renderer in any case.
        systems.engine.Frame(1.f / 60.f);
    }
    EXPECT_EQ(PhysicsWorld::Current(), nullptr) << "the world goes with its engine";
}

// The engine names only "Default"; the root fills in the game's layers at their fixed numbers,
// whatever a previous world named there.
TEST(GameSystems, NamesTheGameLayersAtTheirNumbers) {
    Layers::ResetToDefaults();
    // With the defaults restored, the next free number is the one the game uses for its
    // destructable wall, so a foreign name now occupies that slot before the root is built.
    ASSERT_EQ(Layers::Define("Leftover"), GameLayers::kDestructableWall);
    // A stale collision pair as well: it is switched on here and must read false once the root has
    // set up the layers.
    Layers::SetCollision(GameLayers::kStickman, GameLayers::kTile, true);
    {
        // No optional system is asked for, so the naming cannot depend on one of them being
        // present.
        GameSystems systems(SystemsOptions::None());
        const std::pair<int, const char*> named[] = {{GameLayers::kDefault, "Default"},
                                                     {GameLayers::kDestructableWall, "Destructable Wall"},
                                                     {GameLayers::kTile, "Tile"},
                                                     {GameLayers::kStickman, "Stickman"},
                                                     {GameLayers::kBreakableWall, "Breakable Wall"}};
        for (auto [layer, name] : named) EXPECT_EQ(Layers::LayerToName(layer), name) << layer;
        // -1 means the name is unknown: the old name was replaced, not kept beside the new one.
        EXPECT_EQ(Layers::NameToLayer("Leftover"), -1);
        EXPECT_FALSE(Layers::Collide(GameLayers::kStickman, GameLayers::kTile));
        EXPECT_TRUE(Layers::Collide(GameLayers::kStickman, GameLayers::kBreakableWall));
        EXPECT_TRUE(Layers::Collide(GameLayers::kDestructableWall, GameLayers::kStickman))
            << "loose wall pieces touch everything";
    }
    // The layer table outlives GameSystems, so it is reset for whichever test runs next.
    Layers::ResetToDefaults();
}

TEST(GameSystems, HeadlessRendererDrawsAtTheDesignSize) {
    GameSystems systems;
    // A size that is plainly not the design size, so the checks below pass only if StartRenderer
    // writes both values.
    Screen::width = Screen::height = 1;
    RenderSystem& r = systems.StartRenderer();
    EXPECT_EQ(&r, systems.renderer.get());
    EXPECT_EQ(RenderSystem::Current(), &r);
    EXPECT_EQ(Screen::width, Screen::kDesignWidth);
    EXPECT_EQ(Screen::height, Screen::kDesignHeight);
    systems.engine.Frame(1.f / 60.f);
}

TEST(GameSystems, SceneObjectsGoWhileEverySystemStillRuns) {
    Seen scene, persistent;
    {
        GameSystems systems;
        systems.StartRenderer();
        GameObject::Create("Scene")->AddComponent<TeardownProbe>()->seen = &scene;
        GameObject* kept = GameObject::Create("Kept");
        kept->AddComponent<TeardownProbe>()->seen = &persistent;
        // Takes this object out of the scene's lifetime, which is the one difference between the
        // two probes.
        DontDestroyOnLoad(kept);
        systems.engine.Frame(1.f / 60.f);
    }
    ASSERT_TRUE(scene.destroyed);
    EXPECT_TRUE(scene.physics && scene.nav && scene.ui && scene.audio && scene.renderer);
    // Persistent objects outlive the systems and go with the engine itself.
    ASSERT_TRUE(persistent.destroyed);
    // Nothing is asserted about physics here, because its world goes with the engine, just as this
    // object does.
    EXPECT_FALSE(persistent.ui || persistent.audio || persistent.renderer || persistent.nav);
}

TEST(GameSystems, RegistersTheBootSceneAndEveryLevelFile) {
    test::TempFolder data("tt-root");
    // Both services use the temporary folder. It is declared first and they are reset at the end
    // of the test, so it outlives them.
    Services().folder = storage::PersistentFolder(data.path);
    Services().prefs = std::make_unique<storage::PreferenceStore>(storage::PersistentFolder(data.path));
    {
        GameSystems systems;
        systems.StartRenderer();
        const auto levels = std::filesystem::path(TT_SOURCE_DIR) / "content" / "levels";
        // Absent beforehand, so the same question after RegisterScenes shows that the call added
        // it.
        EXPECT_FALSE(systems.engine.scenes().HasScene("Boot"));
        systems.RegisterScenes({levels / "catalogue.toml", ""}, levels);
        EXPECT_TRUE(systems.engine.scenes().HasScene("Boot"));
        EXPECT_TRUE(systems.engine.scenes().LoadNow("Level1"));
        EXPECT_FALSE(systems.engine.scenes().LoadNow("NoSuchLevel"));
        // Removes the objects of Level1 while the engine, its systems and both services still
        // exist.
        systems.engine.DestroySceneObjects();
    }
    // Reset only after the systems' scope has closed, so teardown still finds the services in
    // place.
    Services().prefs.reset();
    Services().folder.reset();
}

}  // namespace
}  // namespace tt::game
