// Timed routines: first step inside the call, each wait against the frame order, stopping,
// and the end of routines with their owner (frames freed at once; run under ASan for leaks).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

using namespace tt;

namespace {

// SetUp sets this back to zero but leaves gTicks alone, so a test that uses gTicks must compare it
// with a value taken beforehand.
int gFramesFreed = 0;
int gTicks = 0;
// As a local of a coroutine it lives in the coroutine frame, so its destructor runs both when the
// body returns and when the frame is destroyed in the middle of a wait.
struct FrameGuard {
    ~FrameGuard() { ++gFramesFreed; }
};

class Host : public Component {
    TT_COMPONENT(Host)
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Host&)> onUpdate;  // runs once, in the next Update
    bool flag = false;
    int flagFrame = -1;

    void Say(const std::string& s) {
        if (log) log->push_back(s);
    }
    void Mark(const char* what) { Say("F" + std::to_string(Time::frameCount) + "." + what); }
    void FixedUpdate() override { Mark("Fixed"); }
    // The flag changes before the mark is written, so a routine waiting on it can resume in the
    // same frame, after this Update.
    void Update() override {
        if (Time::frameCount == flagFrame) flag = true;
        Mark("Update");
        if (onUpdate) {
            // Moved out and cleared before the call: a moved-from std::function has no guaranteed
            // state, and the callback may then set a new onUpdate without replacing the function
            // that is running.
            auto f = std::move(onUpdate);
            onUpdate = nullptr;
            f(*this);
        }
    }
    void LateUpdate() override { Mark("Late"); }

    // Never returns by itself, so its guard is released only when somebody destroys the frame. The
    // first tick falls inside StartRoutine, later ones come one per resumption.
    Routine Ticker() {
        FrameGuard guard;
        for (;;) {
            ++gTicks;
            co_await NextFrame();
        }
    }
    Routine TwoSteps() {
        Say("a");
        co_await NextFrame();
        Say("b");
    }
};

// Waits of every kind, each followed by the mark "R".
Routine AwaitNextFrame(Host& h) {
    co_await NextFrame();
    h.Say("R");
}
Routine AwaitEndOfFrame(Host& h) {
    co_await EndOfFrame();
    h.Say("R");
}
Routine AwaitFixedStep(Host& h) {
    co_await FixedStep();
    h.Say("R");
}
Routine AwaitHalfSecond(Host& h) {
    co_await Seconds(0.5f);
    h.Say("R");
}
Routine AwaitZeroSeconds(Host& h) {
    co_await Seconds(0.f);
    h.Say("R");
}
Routine AwaitHalfSecondRealtime(Host& h) {
    co_await SecondsRealtime(0.5f);
    h.Say("R");
}
Routine AwaitFlag(Host& h) {
    co_await Until([&h] { return h.flag; });
    h.Say("R");
}
Routine AwaitFlagWhile(Host& h) {
    co_await While([&h] { return !h.flag; });
    h.Say("R");
}
Routine OneFrame(Host&) {
    co_await NextFrame();
}
// Starts the second routine separately on the same host and waits through its handle; Outer
// instead awaits the Routine object itself, which makes it a nested part of the parent.
Routine AwaitOtherRoutine(Host& h) {
    RoutineHandle other = StartRoutine(h, OneFrame(h));
    co_await other;
    h.Say("R");
}
Routine AwaitTween(Host& h) {
    co_await Tweens::Move(*h.transform(), Vec3(1, 0, 0), 0.5f);
    h.Say("R");
}
Routine Inner(Host& h) {
    FrameGuard guard;
    h.Say("inner1");
    co_await NextFrame();
    h.Say("inner2");
}
// Start logs "outer1 inner1", the next frame "inner2 outer2", the one after "outer3". Until Inner
// returns there are two live guards, its own and this one.
Routine Outer(Host& h) {
    FrameGuard guard;
    h.Say("outer1");
    co_await Inner(h);
    h.Say("outer2");
    co_await NextFrame();
    h.Say("outer3");
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::fixedDeltaTime = 0.25f;  // one fixed step a frame
        gFramesFreed = 0;
        RoutineSystem::Install();
        // Marks the render phase, which no Host method covers, so that a resumption at the end of
        // the frame can be placed after it.
        engine.AddHook(FramePhase::Render,
                       [this] { log.push_back("F" + std::to_string(Time::frameCount) + ".Render"); });
        go = GameObject::Create("host");
        host = go->AddComponent<Host>();
        host->log = &log;
    }
    // Four frames make one second, so a wait of 0.5 s takes two frames from its start.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.25f);
    }
    std::string Joined() const {
        std::string s;
        for (auto& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }

    Engine engine;
    std::vector<std::string> log;
    GameObject* go = nullptr;
    Host* host = nullptr;
};

}  // namespace

// The step "a" is logged before StartRoutine returns and before any frame has run; "b" then lands
// between Update and LateUpdate of frame 1.
TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
    RoutineHandle h = StartRoutine(*host, host->TwoSteps(), "two");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(IsRunning(h));
    EXPECT_TRUE(IsRunning(*host, "two"));
    log.clear();
    Frames(1);
    EXPECT_EQ(Joined(), "F1.Fixed F1.Update b F1.Late F1.Render");
    EXPECT_FALSE(IsRunning(h));
    EXPECT_EQ(RoutineCount(), 0);
}

TEST_F(RoutineTest, EachWaitResumesAtItsPlaceInTheFrameOrder) {
    // Every routine starts in frame 1's Update (after the mark F1.Update) at time 0.25.
    struct Case {
        const char* name;
        Routine (*make)(Host&);
        const char* around;  // the marks just before and after the resumption "R"
    };
    // A wait of 0.5 s begun at 0.25 is due at 0.75, the time of frame 3. Zero seconds is already
    // due, and because the start happens in Update it resumes before the same frame's LateUpdate.
    const Case cases[] = {
        {"NextFrame", AwaitNextFrame, "F2.Update R F2.Late"},
        {"EndOfFrame", AwaitEndOfFrame, "F1.Render R F2.Fixed"},
        {"FixedStep", AwaitFixedStep, "F2.Fixed R F2.Update"},
        {"Seconds(0.5)", AwaitHalfSecond, "F3.Update R F3.Late"},
        {"Seconds(0) from Update", AwaitZeroSeconds, "F1.Update R F1.Late"},
        {"SecondsRealtime(0.5)", AwaitHalfSecondRealtime, "F3.Update R F3.Late"},
        {"Until(flag set in frame 3)", AwaitFlag, "F3.Update R F3.Late"},
        {"While(flag unset)", AwaitFlagWhile, "F3.Update R F3.Late"},
        {"another routine ending in frame 2", AwaitOtherRoutine, "F2.Update R F2.Late"},
        {"a 0.5 s tween (completes in frame 2)", AwaitTween, "F3.Update R F3.Late"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroy at the end of the previous pass only takes effect later. Flushing here removes
        // that object, so its Host writes no marks into this case's log.
        Engine::Get().FlushDestroyed();
        log.clear();
        GameObject* g = GameObject::Create(c.name);
        Host* h = g->AddComponent<Host>();
        h->log = &log;
        // Puts the flag change in this case's third frame, whatever the absolute frame number is.
        h->flagFrame = Time::frameCount + 3;
        const int base = Time::frameCount;
        // Starting from inside Update gives every wait the same starting point in the frame;
        // started between frames, the zero wait could not show a resumption within frame 1.
        h->onUpdate = [&c](Host& self) { StartRoutine(self, c.make(self)); };
        Frames(5);
        // Frame numbers count from this case's first frame.
        const std::string expected = c.around;
        // Turns absolute frame numbers into numbers relative to this case: the second case begins
        // with base 5, so "F7.Update" becomes "F2.Update". The lone "R" has no number and passes
        // through unchanged.
        std::string joined;
        for (auto& l : log) {
            std::string s = l;
            if (s.size() > 1 && s[0] == 'F') {
                const size_t dot = s.find('.');
                s = "F" + std::to_string(std::stoi(s.substr(1, dot - 1)) - base) + s.substr(dot);
            }
            joined += (joined.empty() ? "" : " ") + s;
        }
        // The fixture's own host writes to the same log, so Host marks appear twice a frame.
        // Searching only for the marks directly beside "R" keeps the check independent of that.
        EXPECT_NE(joined.find(expected), std::string::npos) << joined;
        EXPECT_EQ(std::count(log.begin(), log.end(), "R"), 1) << joined;
        EXPECT_EQ(RoutineCount(h), 0);
        Destroy(g);
    }
}

// The condition is tested before the first suspension, so "R" is logged inside StartRoutine
// without a single frame.
TEST_F(RoutineTest, UntilThatAlreadyHoldsGoesOnWithoutWaiting) {
    host->flag = true;
    StartRoutine(*host, AwaitFlag(*host));
    EXPECT_EQ(log, (std::vector<std::string>{"R"}));
}

// Three frames add 0.75 s of real time, enough for the real wait, while game time stands still.
// Once the scale is back at 1, two frames add exactly the 0.5 s the game wait still needs.
TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    Time::timeScale = 0.f;
    StartRoutine(*host, AwaitHalfSecond(*host), "game");
    StartRoutine(*host, AwaitHalfSecondRealtime(*host), "real");
    Frames(3);
    EXPECT_FALSE(IsRunning(*host, "real"));
    EXPECT_TRUE(IsRunning(*host, "game"));
    Frames(20);
    EXPECT_TRUE(IsRunning(*host, "game"));
    Time::timeScale = 1.f;
    Frames(2);
    EXPECT_FALSE(IsRunning(*host, "game"));
}

TEST_F(RoutineTest, SecondsResumeInTheFirstFrameWhoseTimeReachesTheDeadline) {
    // At 60 frames a second, 0.5 s started at time 0 is reached in frame 30 and not before.
    int resumedAt = -1;
    // A static function with parameters is used because a coroutine copies its parameters into its
    // frame, whereas the captures of a lambda stay in the lambda object and can die before the
    // routine resumes.
    struct W {
        static Routine Run(Host&, int* at) {
            co_await Seconds(0.5f);
            *at = Time::frameCount;
        }
    };
    StartRoutine(*host, W::Run(*host, &resumedAt));
    int frame = 0;
    // The limit of 100 frames ends the loop if the routine never resumes; the checks below then
    // fail instead of the test hanging.
    while (resumedAt < 0 && frame < 100) {
        engine.Frame(1.f / 60.f);
        ++frame;
        if (resumedAt < 0) {
            // Still waiting must mean that the deadline is not yet reached. The small tolerance is
            // there because adding 1/60 thirty times in float may end slightly under 0.5.
            EXPECT_LT(Time::time + 1e-6f, 0.5f) << "frame " << frame;
        }
    }
    EXPECT_EQ(resumedAt, 30);
    EXPECT_GE(Time::time + 1e-6f, 0.5f);
}

TEST_F(RoutineTest, StopByNameWhileWaiting) {
    StartRoutine(*host, AwaitHalfSecond(*host), "shift");
    StartRoutine(*host, host->Ticker(), "gen");
    EXPECT_TRUE(IsRunning(*host, "shift"));
    StopRoutine(*host, "shift");
    EXPECT_FALSE(IsRunning(*host, "shift"));
    EXPECT_TRUE(IsRunning(*host, "gen"));
    // Restart by name: stop the running one, start a new one; never two at once.
    for (int i = 0; i < 3; ++i) {
        // The first pass stops a name that is no longer running, which must do no harm. The three
        // starts fall at 0, 0.25 and 0.5 s, so the last is due at 1.0 s and the earlier two are
        // stopped before their deadlines of 0.5 and 0.75 s.
        StopRoutine(*host, "shift");
        StartRoutine(*host, AwaitHalfSecond(*host), "shift");
        Frames(1);
    }
    EXPECT_EQ(RoutineCount(host), 2);
    Frames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "R"), 1);  // only the last restart finished
    StopAllRoutines(*host);
    EXPECT_EQ(RoutineCount(host), 0);
    EXPECT_EQ(gFramesFreed, 1);  // the ticker's frame went at once
}

// A coroutine frame cannot be destroyed while its own body is executing, so the stop has to wait
// until the body suspends. The handle already reads as not running, "after" is still logged, and
// the frame is freed at the co_await, before StartRoutine returns.
TEST_F(RoutineTest, ARoutineThatStopsItsOwnerRunsToItsNextWaitAndNoFurther) {
    struct S {
        static Routine Run(Host& h) {
            FrameGuard guard;
            h.Say("before");
            StopAllRoutines(h);
            h.Say("after");
            co_await NextFrame();
            h.Say("never");
        }
    };
    RoutineHandle r = StartRoutine(*host, S::Run(*host));
    EXPECT_FALSE(IsRunning(r));
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(gFramesFreed, 1);
    Frames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
}

TEST_F(RoutineTest, NestedRoutineRunsInlineAndStopsWithItsParent) {
    StartRoutine(*host, Outer(*host), "outer");
    EXPECT_EQ(Joined(), "outer1 inner1");
    Frames(1);
    EXPECT_NE(Joined().find("inner2 outer2"), std::string::npos) << Joined();
    EXPECT_EQ(gFramesFreed, 1);  // the inner frame, when it returned
    Frames(1);
    EXPECT_NE(Joined().find("outer3"), std::string::npos);
    EXPECT_EQ(gFramesFreed, 2);

    log.clear();
    gFramesFreed = 0;
    StartRoutine(*host, Outer(*host), "outer");
    // Both frames must go in this call, the nested one included; otherwise Inner would be left
    // waiting with no parent to return to.
    StopRoutine(*host, "outer");  // mid-way through the nested routine
    EXPECT_EQ(gFramesFreed, 2);
    Frames(2);
    EXPECT_EQ(Joined().find("inner2"), std::string::npos);
}

// Deactivating an object, directly or through its parent, ends its routines inside the call.
// Destroying takes effect at the end of the frame, so one more step runs first. Disabling the
// component leaves them going.
TEST_F(RoutineTest, RoutinesEndWithTheirOwnersObjectButNotWithADisabledComponent) {
    struct Case {
        const char* name;
        void (*act)(GameObject&, Host&);
        int resumesAfter;  // over the next three frames
        bool endsAtOnce;   // frame freed inside the call
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject& g, Host&) { g.SetActive(false); }, 0, true},
        {"parent deactivated",
         [](GameObject& g, Host&) { g.transform()->parent()->gameObject()->SetActive(false); }, 0, true},
        {"object destroyed (at the end of the frame)", [](GameObject& g, Host&) { Destroy(&g); }, 1, false},
        {"component destroyed", [](GameObject&, Host& h) { Destroy(&h); }, 1, false},
        {"component disabled", [](GameObject&, Host& h) { h.SetEnabled(false); }, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        GameObject* g = GameObject::Create("unit", parent->transform());
        Host* h = g->AddComponent<Host>();
        StartRoutine(*h, h->Ticker());
        StartRoutine(*h, Outer(*h));
        // Reset after the starts, with gTicks read at the same point, so the tick made inside
        // StartRoutine does not count and only the frames after the act are measured.
        gFramesFreed = 0;
        const int before = gTicks;
        c.act(*g, *h);
        if (c.endsAtOnce) {
            EXPECT_EQ(gFramesFreed, 3);  // ticker, outer and the nested inner
            EXPECT_EQ(RoutineCount(h), 0);
        }
        Frames(3);
        EXPECT_EQ(gTicks - before, c.resumesAfter);
        // With the component disabled the ticker is still alive here and only Outer and Inner have
        // finished, so two frames are freed. Destroying the parent below ends the ticker too.
        if (c.resumesAfter < 3) {
            EXPECT_EQ(gFramesFreed, 3);
        }
        Destroy(parent);
        Frames(1);
    }
    EXPECT_EQ(RoutineCount(), 0);
}

TEST_F(RoutineTest, ARoutineWhoseHostDiedIsDroppedEvenIfItsOwnerLives) {
    // The lose sequence of one component hosted on another's routine runner.
    GameObject* other = GameObject::Create("manager");
    Host* manager = other->AddComponent<Host>();
    // Gives the manager the shared log, so a wrong resumption would show up as an "R".
    manager->log = &log;
    // The coroutine's own Host& is the manager, while the routine is started on the fixture's
    // host. Resuming after the manager is gone would go through a dangling reference, so the
    // routine has to end with either of them.
    RoutineHandle r = StartRoutine(*host, AwaitHalfSecond(*manager));
    Destroy(other);  // gone at the end of this frame, before the wait is over
    Frames(3);
    EXPECT_FALSE(IsRunning(r));
    EXPECT_EQ(std::count(log.begin(), log.end(), "R"), 0);
    EXPECT_EQ(RoutineCount(), 0);
}

TEST_F(RoutineTest, AwaitingAKilledTweenResumesAndAnInactiveOwnerStartsNothing) {
    struct S {
        static Routine Run(Host& h, Tween t) {
            co_await t;
            h.Say("R");
        }
    };
    GameObject* box = GameObject::Create("box");
    // Ten seconds is far longer than the two frames run here, so only the Kill can be what lets
    // the routine go on.
    Tween t = Tweens::Move(*box->transform(), Vec3(5, 0, 0), 10.f);
    StartRoutine(*host, S::Run(*host, t));
    Frames(1);
    t.Kill();
    Frames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "R"), 1);

    LogCapture capture;
    GameObject* off = GameObject::Create("off");
    Host* idle = off->AddComponent<Host>();
    idle->log = &log;
    off->SetActive(false);
    // Drops the marks of the earlier frames, so an empty log proves that not even the first step
    // of TwoSteps ran.
    log.clear();
    RoutineHandle h = StartRoutine(*idle, idle->TwoSteps(), "late");
    EXPECT_FALSE(IsRunning(h));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.Contains("routine \"late\" not started: \"off\" is inactive"));
}

namespace {
Routine RecordResume(Host&, float wait, int id, std::vector<int>* order, std::vector<int>* frames) {
    co_await Seconds(wait);
    order->push_back(id);
    frames->push_back(Time::frameCount);
}
}  // namespace

TEST_F(RoutineTest, WaitsDueInOneFrameResumeByDeadlineThenByStartOrder) {
    struct Case {
        const char* name;
        int count;
        float (*wait)(int i);
    };
    // All waits lie between 0.25 and 0.5 s, so the first frame after the start is too early and
    // the second reaches them all at once. The remainders shuffle the deadlines and repeat them:
    // in the first case routines 0 and 7 both wait 0.26 s, and in the second each of the 50 waits
    // occurs six times.
    const Case cases[] = {
        {"a few, spread over the frame", 10,
         [](int i) { return 0.26f + 0.02f * static_cast<float>((i * 3) % 7); }},
        {"hundreds close together, with ties", 300,
         [](int i) { return 0.3f + 0.0001f * static_cast<float>((i * 37) % 50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(1);
        const float start = Time::time;
        std::vector<int> order, frames, expected;
        std::vector<std::pair<float, int>> keys;
        for (int i = 0; i < c.count; ++i) {
            StartRoutine(*host, RecordResume(*host, c.wait(i), i, &order, &frames));
            keys.push_back({start + c.wait(i), i});
        }
        // Pairs sort by deadline and then by index, which is the start order. The first case
        // therefore expects 0, 7, 5, 3, 1, 8, 6, 4, 2, 9.
        std::sort(keys.begin(), keys.end());
        for (auto& k : keys) expected.push_back(k.second);
        Frames(2);
        EXPECT_EQ(order, expected);
        ASSERT_EQ(frames.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(std::count(frames.begin(), frames.end(), frames.front()), c.count)
            << "not all in one frame";
    }
}

TEST_F(RoutineTest, LongWaitsResumeInTheFirstFrameThatReachesThem) {
    // Far past the next few seconds, and a real-time jump of a long stall.
    struct Case {
        const char* name;
        bool realtime;
        float wait;
        float dt;
    };
    const Case cases[] = {
        {"Seconds(20)", false, 20.f, 0.25f},
        {"Seconds(300)", false, 300.f, 0.25f},
        {"SecondsRealtime(45) over a 60 s frame", true, 45.f, 60.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct S {
            static Routine Run(Host&, bool realtime, float wait, int* at) {
                if (realtime)
                    co_await SecondsRealtime(wait);
                else
                    co_await Seconds(wait);
                *at = Time::frameCount;
            }
        };
        // Running a frame first makes the start time differ from zero, so a deadline that forgot
        // to add the start would be noticed.
        engine.Frame(c.dt);
        const float start = c.realtime ? Time::realtimeSinceStartup : Time::time;
        int resumedAt = -1, expectedAt = -1;
        StartRoutine(*host, S::Run(*host, c.realtime, c.wait, &resumedAt));
        // The longest case needs 300 / 0.25 = 1200 frames, which stays below this limit.
        for (int i = 0; i < 2000 && resumedAt < 0; ++i) {
            engine.Frame(c.dt);
            const float now = c.realtime ? Time::realtimeSinceStartup : Time::time;
            // Works out the due frame from the clock alone, with the same tolerance for float sums
            // as above. A routine that resumes too early ends the loop with expectedAt still at
            // -1.
            if (expectedAt < 0 && now + 1e-6f >= start + c.wait) expectedAt = Time::frameCount;
        }
        // Without this check two values of -1 would compare equal, and a wait that never ended
        // would pass.
        EXPECT_GE(expectedAt, 0);
        EXPECT_EQ(resumedAt, expectedAt);
    }
}

// NaN compares false with every number, so in a list ordered by deadline it could upset the order
// or block the entries behind it. The good wait is therefore started last, after both bad ones.
TEST_F(RoutineTest, ABadWaitNeverResumesAndHoldsUpNoOther) {
    // A NaN or infinite wait ends only when stopped; the waits behind it still resume on time.
    struct S {
        static Routine Run(Host& h, float wait) {
            co_await Seconds(wait);
            h.Say("R");
        }
    };
    Frames(1);
    StartRoutine(*host, S::Run(*host, std::numeric_limits<float>::quiet_NaN()), "bad");
    StartRoutine(*host, S::Run(*host, std::numeric_limits<float>::infinity()), "bad");
    StartRoutine(*host, S::Run(*host, 0.5f), "good");
    Frames(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "R"), 1);
    EXPECT_FALSE(IsRunning(*host, "good"));
    EXPECT_EQ(RoutineCount(host), 2);
    // Both bad routines carry the same name, and one stop by name ends them both.
    StopRoutine(*host, "bad");
    EXPECT_EQ(RoutineCount(host), 0);
}

TEST_F(RoutineTest, WaitsOfStoppedRoutinesAreDroppedAndTheirSlotsReused) {
    // Many routines stopped mid-wait, their slots taken by new ones waiting as long: only the new
    // ones resume, once each.
    struct S {
        static Routine Run(Host& h, float wait) {
            co_await Seconds(wait);
            h.Say("R");
        }
    };
    Frames(1);
    // No wait is shorter than 0.5 s and each round lasts one frame of 0.25 s, so all 200 routines
    // are stopped while still waiting.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i)
            StartRoutine(*host, S::Run(*host, 0.5f + 0.01f * static_cast<float>(i % 9)));
        Frames(1);
        StopAllRoutines(*host);
    }
    // These start at 1.0 s and are due at 1.5 s, while the waits of the last stopped round would
    // have come due from 1.25 to 1.33 s. An old entry still tied to a reused slot would wake the
    // wrong routine within the four frames run here.
    for (int i = 0; i < 100; ++i) StartRoutine(*host, S::Run(*host, 0.5f));
    Frames(4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "R"), 100);
    EXPECT_EQ(RoutineCount(), 0);
}
