#pragma once
// Scenes by name: a builder creates a scene's objects. Loads happen at the end of a frame.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace tt {

/// Progress of a background load: 0 .. 0.9 while loading, 1 and isDone once activated.
struct AsyncOperation {
    float progress = 0.f;
    bool isDone = false;
    /// While false the load holds at 0.9 and the scene is not activated.
    bool allowSceneActivation = true;
    std::string sceneName;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    /// Asked for a name without a registered builder; returns an empty builder for an unknown
    /// scene (the current scene then stays as it is).
    using Provider = std::function<Builder(const std::string& name)>;

    void RegisterScene(const std::string& name, Builder builder);
    void SetProvider(Provider provider) { provider_ = std::move(provider); }
    bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }

    /// Requests a load at the end of this frame. Objects not marked to survive are destroyed.
    void LoadScene(const std::string& name);
    /// Starts a background load; the frame loop advances its progress.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    void ReloadActiveScene() { LoadScene(activeScene_); }
    const std::string& activeSceneName() const { return activeScene_; }

    /// Frames a background load takes to reach 0.9.
    int asyncLoadFrames = 4;

    /// Called by the engine at the end of a frame.
    void Process();
    /// Loads now (boot, tests).
    bool LoadNow(const std::string& name);

private:
    std::unordered_map<std::string, Builder> builders_;
    Provider provider_;
    std::string activeScene_;
    std::string pending_;
    std::shared_ptr<AsyncOperation> async_;
    int asyncFrames_ = 0;
};

}  // namespace tt
