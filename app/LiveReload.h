#pragma once
// Live reload of the level being played in the window: the level's file is polled a few times a
// second; a change that has settled (the same size and time on two polls, so a file still being
// written is not read half-way) is checked like a level load checks it. A good file reloads the
// level; a broken one keeps the running level and shows its problems over it until the file is
// good again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tt {
class Engine;
class GameObject;
}  // namespace tt

namespace tt::app {

/// What a poll sees of a file: whether it is there, its modification time and its size.
struct FileStamp {
    bool exists = false;
    int64_t modified = 0;  // nanoseconds of the file clock
    uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::filesystem::path& file);

/// The reload decision for one file, poll by poll.
class LevelFileWatch {
public:
    enum class Action { None, Reload, ShowProblems };
    struct Decision {
        Action action = Action::None;
        std::string problems;  // ShowProblems: "file:line: message" lines
    };
    /// The problems of a level file, one "file:line: message" a line; empty when it loads.
    using Check = std::function<std::string(const std::filesystem::path&)>;

    /// Watches `file` (empty: nothing) from its state `now`, which counts as loaded.
    void Follow(std::filesystem::path file, FileStamp now);
    const std::filesystem::path& file() const { return file_; }
    Decision Poll(FileStamp now, const Check& check);

private:
    std::filesystem::path file_;
    FileStamp seen_;   // at the last poll
    FileStamp acted_;  // the state last loaded or reported
};

/// The window's live reload of the active level scene, with its problems overlay.
class LiveReload {
public:
    static constexpr double kPollSeconds = 0.25;
    /// `clock`: seconds of a steady clock (the wall clock when empty).
    explicit LiveReload(std::filesystem::path levelsFolder, std::function<double()> clock = {});
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    /// Polls at the end of every frame of `engine` while `self` lives.
    static void Install(Engine& engine, const std::shared_ptr<LiveReload>& self);
    /// One frame's work: polls once the interval has passed since the last poll.
    void Tick(Engine& engine);
    /// The overlay that lists a broken file's problems (null until first needed).
    GameObject* overlay() const;

private:
    void ShowProblems(const std::string& problems);
    void HideProblems();

    std::filesystem::path levels_;
    std::function<double()> clock_;
    double nextPoll_ = 0;
    std::string scene_;
    LevelFileWatch watch_;
    struct Overlay;
    std::unique_ptr<Overlay> overlay_;
};

}  // namespace tt::app
