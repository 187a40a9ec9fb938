/*
 * Keeps scene requests and carries them out later. LoadScene and LoadSceneAsync only note a name;
 * Process acts on it through LoadNow. A direct request goes first and uses up that call, so a
 * background load waits.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace tt {

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

void SceneManager::LoadScene(const std::string& name) {
    pending_ = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    async_ = std::make_shared<AsyncOperation>();
    async_->sceneName = name;
    asyncFrames_ = 0;
    return async_;
}

void SceneManager::Process() {
    if (!pending_.empty()) {
        std::string name = std::move(pending_);
        // Emptied before the load, so that a builder may itself request the next scene.
        pending_.clear();
        LoadNow(name);
        return;
    }
    if (!async_) return;
    if (async_->progress < 0.9f) {
        ++asyncFrames_;
        // With asyncLoadFrames at 4, progress goes 0.225, 0.45, 0.675, 0.9, and the fifth call may
        // activate.
        async_->progress =
            std::min(0.9f, 0.9f * static_cast<float>(asyncFrames_) / std::max(1, asyncLoadFrames));
        return;
    }
    if (!async_->allowSceneActivation) return;
    auto op = std::move(async_);
    LoadNow(op->sceneName);
    op->progress = 1.f;
    op->isDone = true;
}

bool SceneManager::LoadNow(const std::string& name) {
    Builder builder;
    if (auto it = builders_.find(name); it != builders_.end())
        builder = it->second;
    else if (provider_)
        builder = provider_(name);
    // Checked before anything is destroyed, so an unknown name leaves the current scene standing.
    if (!builder) {
        Log::Info("Scene '" + name + "' is not known and cannot be loaded");
        return false;
    }
    Engine::Get().DestroySceneObjects();
    activeScene_ = name;
    builder();
    return true;
}

}  // namespace tt
