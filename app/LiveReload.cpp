/*
 * Polls the active scene's level file at the end of a frame and reloads the scene once a changed
 * file has settled and passes its check. A file that fails leaves the running level alone and puts
 * its problems in an overlay. Tick drives it all: it reads a stamp, hands it to the watch, and
 * acts on the decision that comes back. The watch touches the disk only through the check it is
 * given, so its timing rules depend on nothing but the stamps passed in.
 */
#include "LiveReload.h"

#include <chrono>
#include <system_error>
#include <vector>

#include "game/content/LevelFile.h"
#include "game/content/LevelScenes.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace tt::app {

namespace fs = std::filesystem;

// The exists flag is set only after size and time were both read, so a missing file or a failed
// read yields the default stamp, never a half-filled one. A deletion therefore shows up as a
// changed stamp too.
FileStamp StampOf(const fs::path& file) {
    FileStamp s;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return s;
    const auto size = fs::file_size(file, ec);
    if (ec) return s;
    const auto time = fs::last_write_time(file, ec);
    if (ec) return s;
    s.exists = true;
    s.size = size;
    s.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return s;
}

void LevelFileWatch::Follow(fs::path file, FileStamp now) {
    file_ = std::move(file);
    // Both stamps start equal, so a newly followed file triggers nothing until it changes.
    seen_ = acted_ = now;
}

// A change needs two polls. Going from stamp A to B, the first poll only records B as seen; the
// second finds B unchanged and not yet acted on, and runs the check. If the file is back at A by
// then, nothing is checked.
LevelFileWatch::Decision LevelFileWatch::Poll(FileStamp now, const Check& check) {
    if (file_.empty()) return {};
    // A stamp that moved since the last poll may still be moving: wait for it to hold.
    if (!(now == seen_)) {
        seen_ = now;
        return {};
    }
    if (now == acted_) return {};
    // Marked before the check, so a broken file is reported once and not again on each poll until
    // its stamp changes.
    acted_ = now;
    std::string problems = check(file_);
    if (problems.empty()) return {Action::Reload, {}};
    return {Action::ShowProblems, std::move(problems)};
}

namespace {

constexpr size_t kOverlayLines = 12;

std::string CheckLevelFile(const fs::path& file) {
    if (!fs::is_regular_file(file)) return file.string() + ":1: the level file is gone\n";
    const game::LevelRead read = game::ReadLevelFile(file);
    return read.ok() ? std::string() : read.Format(file.string());
}

}  // namespace

struct LiveReload::Overlay {
    Ref<GameObject> root;
    Ref<RectTransform> backdrop;
    Ref<Text> title;
    std::vector<Ref<Text>> lines;
};

LiveReload::LiveReload(fs::path levelsFolder, std::function<double()> clock)
    : levels_(std::move(levelsFolder)), clock_(std::move(clock)) {
    // An empty clock falls back to seconds counted from construction.
    if (!clock_)
        clock_ = [start = std::chrono::steady_clock::now()] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
}

LiveReload::~LiveReload() = default;

void LiveReload::Install(Engine& engine, const std::shared_ptr<LiveReload>& self) {
    // The hook holds only a weak pointer, so it does not keep the object alive; once the last
    // owner lets go, the hook does nothing.
    engine.AddHook(FramePhase::EndOfFrame, [weak = std::weak_ptr<LiveReload>(self)] {
        if (auto live = weak.lock()) live->Tick(Engine::Get());
    });
}

GameObject* LiveReload::overlay() const {
    return overlay_ ? overlay_->root.get() : nullptr;
}

void LiveReload::Tick(Engine& engine) {
    const double now = clock_();
    if (now < nextPoll_) return;
    // Counted from now rather than from the missed deadline, so a long frame is followed by one
    // poll, not a burst.
    nextPoll_ = now + kPollSeconds;
    const std::string& scene = engine.scenes().activeSceneName();
    if (scene != scene_) {
        // Another scene: its file is watched from the state it was loaded in.
        scene_ = scene;
        const fs::path file = levels_ / (scene + ".toml");
        if (scene.empty() || !fs::is_regular_file(file))
            watch_.Follow({}, {});
        else
            watch_.Follow(file, StampOf(file));
        HideProblems();
        return;
    }
    const LevelFileWatch::Decision d = watch_.Poll(StampOf(watch_.file()), CheckLevelFile);
    switch (d.action) {
        case LevelFileWatch::Action::None:
            break;
        case LevelFileWatch::Action::Reload:
            Log::Info("Level file " + watch_.file().string() + " changed; reloading the level");
            HideProblems();
            engine.scenes().ReloadActiveScene();
            break;
        case LevelFileWatch::Action::ShowProblems:
            Log::Info(d.problems.substr(0, d.problems.size() - (d.problems.ends_with('\n') ? 1 : 0)));
            Log::Info("Level file " + watch_.file().string() + " has problems; the running level is kept");
            ShowProblems(d.problems);
            break;
    }
}

void LiveReload::ShowProblems(const std::string& problems) {
    // Built on first need and reused afterwards; an emptied root reference forces a full rebuild
    // with a new list of lines.
    if (!overlay_ || !overlay_->root) {
        overlay_ = std::make_unique<Overlay>();
        Canvas* canvas = ui::CreateCanvas("Live Reload Problems", {1080, 1920}, 0.f, 100);
        GameObject* root = canvas->gameObject();
        DontDestroyOnLoad(root);
        overlay_->root = root;
        Image* backdrop = ui::CreateImage("Backdrop", root->transform(), {0, 420}, {1060, 940},
                                          Color(0.08f, 0.04f, 0.05f, 0.88f), Sprite::RoundedRect(30));
        backdrop->raycastTarget = false;
        overlay_->backdrop = backdrop->gameObject()->GetComponent<RectTransform>();
        overlay_->title = ui::CreateText("Title", root->transform(), "", 44, {0, 820}, {1020, 70},
                                         Color(1.f, 0.45f, 0.35f));
        ui::CreateText("Hint", root->transform(),
                       "The running level is kept; save a fixed file to reload it.", 30, {0, 760}, {1020, 50},
                       Color(1.f, 0.85f, 0.6f));
        for (size_t i = 0; i < kOverlayLines; ++i)
            overlay_->lines.push_back(ui::CreateText("Problem " + std::to_string(i + 1), root->transform(),
                                                     "", 28, {0, 690.f - 52.f * static_cast<float>(i)},
                                                     {1020, 52}, Color::White()));
    }
    overlay_->title->SetText(watch_.file().filename().string() + " has problems");
    const std::vector<std::string> lines = game::ProblemLines(problems, kOverlayLines);
    // Unused rows are blanked, or a shorter report would keep text from a longer one.
    for (size_t i = 0; i < overlay_->lines.size(); ++i)
        if (Text* t = overlay_->lines[i].get()) t->SetText(i < lines.size() ? lines[i] : "");
    // The backdrop hangs from the top edge and ends below the last line.
    if (RectTransform* back = overlay_->backdrop.get()) {
        // Three lines give a height of 346 and a centre at 717, so the top stays at 890 and the
        // bottom lands at 544.
        const float height = 190.f + 52.f * static_cast<float>(lines.size());
        back->SetSizeDelta({1060, height});
        back->SetAnchoredPosition({0, 890.f - height / 2});
    }
    overlay_->root->SetActive(true);
}

void LiveReload::HideProblems() {
    if (overlay_ && overlay_->root) overlay_->root->SetActive(false);
}

}  // namespace tt::app
