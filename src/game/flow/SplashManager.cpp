/*
 * Fills the loading bar from one routine in two phases, first by elapsed time, then by the scene
 * load's progress. Both phases tolerate a missing bar.
 */
#include "game/flow/SplashManager.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void SplashManager::Awake() {
    SingleInstance<SplashManager>::Claim(this, sharedInstance);
}

void SplashManager::OnDestroy() {
    SingleInstance<SplashManager>::Release(this, sharedInstance);
}

void SplashManager::LoadLevel(const std::string& levelName) {
    StartRoutine(*this, LoadRoutine(levelName), "LoadLevel");
}

Routine SplashManager::LoadRoutine(std::string levelName) {
    // The load is requested only after this ends; an empty bar needs about 0.7 s of deltaTime.
    while (loadingBar && loadingBar->GetFillAmount() < 0.7f) {
        loadingBar->SetFillAmount(loadingBar->GetFillAmount() + Time::deltaTime);
        co_await NextFrame();
    }
    auto op = Engine::Get().scenes().LoadSceneAsync(levelName);
    while (!op->isDone) {
        float p = op->progress;
        // Lower progress is skipped so the bar does not fall back; 0.72 shows as 0.8.
        if (p > 0.7f && loadingBar) loadingBar->SetFillAmount(std::clamp(p / 0.9f, 0.f, 1.f));
        co_await NextFrame();
    }
}

}  // namespace tt::game
