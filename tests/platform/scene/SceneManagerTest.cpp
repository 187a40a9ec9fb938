/*
 * Checks how scenes replace one another inside one engine. The fixture registers builder functions
 * under names, and the tests request a scene, run frames, and then compare the active name and the
 * root objects. LoadNow builds before it returns, while the other requests wait for Engine::Frame
 * to carry them out.
 */
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

using namespace tt;

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().RegisterScene("Boot", [] {
            // Marked to outlive scene changes, unlike the Splash object below, so a load can be
            // judged by which of the two remains.
            DontDestroyOnLoad(GameObject::Create("GameData"));
            GameObject::Create("Splash");
        });
        engine.scenes().RegisterScene("Level1", [] { GameObject::Create("Train"); });
    }
    // Looks at root objects only; a child with this name is not found.
    bool Exists(const std::string& name) {
        for (GameObject* r : engine.RootObjects())
            if (r->name == name) return true;
        return false;
    }
    Engine engine;
};

TEST_F(SceneManagerTest, LoadHappensAtFrameEndAndSurvivorsStay) {
    engine.scenes().LoadNow("Boot");
    engine.scenes().LoadScene("Level1");
    EXPECT_TRUE(Exists("Splash"));
    EXPECT_EQ(engine.scenes().activeSceneName(), "Boot");
    engine.Frame(0.016f);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Level1");
    EXPECT_TRUE(Exists("GameData"));
    EXPECT_FALSE(Exists("Splash"));
    EXPECT_TRUE(Exists("Train"));
    engine.scenes().ReloadActiveScene();
    engine.Frame(0.016f);
    // GameData plus one new Train. A third root would mean that the old Train survived the reload.
    EXPECT_EQ(engine.RootObjects().size(), 2u);
}

TEST_F(SceneManagerTest, AsyncProgressClimbsToNinetyTenthsThenActivates) {
    engine.scenes().LoadNow("Boot");
    engine.scenes().asyncLoadFrames = 3;
    auto op = engine.scenes().LoadSceneAsync("Level1");
    // Set before the first frame so that the load cannot finish on its own. Progress goes 0.3,
    // 0.6, 0.9 over the three frames, then holds at 0.9.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        engine.Frame(0.016f);
        seen.push_back(op->progress);
    }
    EXPECT_NEAR(seen[0], 0.3f, 1e-5f);
    EXPECT_NEAR(seen[2], 0.9f, 1e-5f);
    EXPECT_NEAR(seen[4], 0.9f, 1e-5f);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(Exists("Train"));
    op->allowSceneActivation = true;
    engine.Frame(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_TRUE(Exists("Train"));
}

TEST_F(SceneManagerTest, UnknownSceneKeepsTheCurrentOneAndSaysSo) {
    engine.scenes().LoadNow("Boot");
    // In place before the request, so the message is caught whether it is logged by the call or by
    // the frame.
    LogCapture log;
    engine.scenes().LoadScene("Level99");
    engine.Frame(0.016f);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Boot");
    EXPECT_TRUE(Exists("Splash"));
    EXPECT_TRUE(log.Contains("Scene 'Level99' is not known and cannot be loaded"));
}
