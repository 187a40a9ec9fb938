// The stand-ins' calls as JSON lines, exactly as events.jsonl holds them.

#include "platform/services/EventLog.h"

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace tt::services {
namespace {

TEST(EventLog, EachCallIsOneLineWithSdkCallAndArgumentsByName) {
    struct Case {
        const char* what;
        std::function<void(StandInServices&)> call;
        const char* line;
    };
    const Case cases[] = {
        {"set-up", [](StandInServices& s) { s.publisher.SetUp(); }, R"({"sdk":"publisher","call":"setUp"})"},
        {"level started", [](StandInServices& s) { s.publisher.LevelStarted("1"); },
         R"({"sdk":"publisher","call":"levelStarted","level":"1"})"},
        {"won level", [](StandInServices& s) { s.publisher.LevelFinished(true, 0, "12"); },
         R"({"sdk":"publisher","call":"levelFinished","success":true,"score":0,"level":"12"})"},
        {"lost level",
         [](StandInServices& s) {
             // The properties object is written only when the caller passes one; the won level
             // above has no such key.
             s.publisher.LevelFinished(false, 0, "3", EventProperties{{"Reason", "Fight"}});
         },
         R"({"sdk":"publisher","call":"levelFinished","success":false,"score":0,"level":"3","properties":{"Reason":"Fight"}})"},
        {"cohort query", [](StandInServices& s) { s.publisher.GetPlayerCohort(); },
         R"({"sdk":"publisher","call":"getPlayerCohort","cohort":""})"},
        {"design event", [](StandInServices& s) { s.analytics.DesignEvent("Level 4:Attempts", 2); },
         R"({"sdk":"analytics","call":"designEvent","name":"Level 4:Attempts","value":2.0})"},
        {"analytics start", [](StandInServices& s) { s.analytics.Initialize("ab_end_jump"); },
         R"({"sdk":"analytics","call":"initialize","cohort":"ab_end_jump"})"},
        {"switch", [](StandInServices& s) { s.haptics.SetActive(true); },
         R"({"sdk":"haptics","call":"setActive","active":true})"},
        {"medium impact",
         [](StandInServices& s) {
             s.haptics.SetActive(true);
             // Switching haptics on writes a line of its own, as the "switch" case shows, so it is
             // removed to leave just the impact.
             s.log.Clear();
             s.haptics.MediumImpact();
         },
         R"({"sdk":"haptics","call":"impact","type":"medium"})"},
        {"continuous",
         [](StandInServices& s) {
             s.haptics.SetActive(true);
             s.log.Clear();
             // The caller gives three values, but the line also spells out the remaining
             // arguments, with null for the absent fallback.
             s.haptics.StartContinuous({0.1f, 0.1f, 1000.f});
         },
         R"({"sdk":"haptics","call":"startContinuous","intensity":0.1,"sharpness":0.1,"duration":1000.0,)"
         R"("fallback":null,"rumble":false,"controllerId":-1,"threaded":false,"fullIntensity":true})"},
    };
    for (const Case& c : cases) {
        // A new set of services for each case keeps the lines of one call apart from those of the
        // next.
        StandInServices s;
        c.call(s);
        // Comparing the whole list also catches a call that writes a second line.
        EXPECT_EQ(s.log.Lines(), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST(EventLog, AppendsToTheFileKeepingEarlierRuns) {
    test::TempDir dir;
    { std::ofstream(dir.path / "events.jsonl") << R"({"sdk":"publisher","call":"setUp"})" << '\n'; }
    EventLog log;
    // Takes the folder; the log adds the file name events.jsonl itself.
    ASSERT_TRUE(log.OpenFile(dir.path));
    log.Record("analytics", "designEvent", {{"name", "x"}, {"value", EventLog::Number(0.5f)}});
    // With no arguments the line holds just the sdk and call keys.
    log.Record("haptics", "vibrate");
    // The file is read while the log is still open, so each Record must have reached it by now.
    EXPECT_EQ(test::ReadLines(dir.path / "events.jsonl"),
              (std::vector<std::string>{R"({"sdk":"publisher","call":"setUp"})",
                                        R"({"sdk":"analytics","call":"designEvent","name":"x","value":0.5})",
                                        R"({"sdk":"haptics","call":"vibrate"})"}));
    EXPECT_EQ(log.calls().size(), 2u);  // memory holds this run's calls only
}

TEST(EventLog, ATornLastLineIsCutOffWithOneLogLine) {
    test::TempDir dir;
    {
        // A whole line followed by a fragment without a newline, as an interrupted write would
        // leave it. The stream is a temporary, so the bytes are in the file before the log opens
        // it.
        std::ofstream(dir.path / "events.jsonl") << R"({"sdk":"publisher","call":"setUp"})" << '\n'
                                                 << R"({"sdk":"hap)";
    }
    // Has to exist before OpenFile so that a message logged during opening is caught.
    LogCapture capture;
    EventLog log;
    ASSERT_TRUE(log.OpenFile(dir.path));
    log.Record("haptics", "vibrate");
    // Without the cut, the new record would be glued to the fragment and neither would parse.
    EXPECT_EQ(test::ReadLines(dir.path / "events.jsonl"),
              (std::vector<std::string>{R"({"sdk":"publisher","call":"setUp"})",
                                        R"({"sdk":"haptics","call":"vibrate"})"}));
    // The fragment {"sdk":"hap is 11 bytes long.
    EXPECT_TRUE(capture.Contains("event log: cut a torn last line of 11 bytes from " +
                                 (dir.path / "events.jsonl").string()));
}

TEST(EventLog, NeverAppendsThroughALinkNorWaitsOnAPipe) {
    struct Case {
        const char* what;
        // Puts something other than a regular file at the log's own path; dir is the folder above
        // it, where link targets go.
        void (*make)(const std::filesystem::path& at, const std::filesystem::path& dir);
    };
    const Case cases[] = {
        {"a link to a file outside",
         [](const std::filesystem::path& at, const std::filesystem::path& dir) {
             std::ofstream(dir / "outside.txt") << "keep\n";
             // Appending through this link would add a line to outside.txt, which has to keep its
             // single line.
             std::filesystem::create_symlink(dir / "outside.txt", at);
         }},
        {"a dangling link",
         [](const std::filesystem::path& at, const std::filesystem::path& dir) {
             // The target does not exist, so an open that creates files and follows links would
             // make it.
             std::filesystem::create_symlink(dir / "made.txt", at);
         }},
        {"a pipe",
         [](const std::filesystem::path& at, const std::filesystem::path&) { ::mkfifo(at.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // The log gets this subfolder, which places the link targets outside the folder it was
        // given.
        std::filesystem::create_directories(dir.path / "data");
        c.make(dir.path / "data" / "events.jsonl", dir.path);
        EventLog log;
        // The pipe has no reader, and a plain blocking open for writing would hang the test here
        // instead of failing.
        EXPECT_FALSE(log.OpenFile(dir.path / "data")) << c.what;
        log.Record("haptics", "vibrate");
        // A refused file does not stop recording: the call is still kept in memory.
        EXPECT_EQ(log.calls().size(), 1u) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir.path / "made.txt")) << c.what;
        // True for the first case only, as the others never make this file.
        if (std::filesystem::exists(dir.path / "outside.txt")) {
            EXPECT_EQ(test::ReadLines(dir.path / "outside.txt"), std::vector<std::string>{"keep"}) << c.what;
        }
    }
}

TEST(EventLog, AMissingDataFolderIsReportedAndCallsStayInMemory) {
    test::TempDir dir;
    EventLog log;
    auto st = log.OpenFile(dir.path / "nope");
    ASSERT_FALSE(st);
    EXPECT_EQ(st.ErrorMessage(),
              "event log: the data folder " + (dir.path / "nope").string() + " does not exist");
    log.Record("haptics", "vibrate");
    EXPECT_EQ(log.calls().size(), 1u);
    // OpenFile reports the missing folder and does not create it.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "nope"));
}

TEST(EventLog, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    StandInServices s;
    // The byte 0xFF cannot occur in UTF-8. It becomes U+FFFD, the bytes EF BF BD, while the valid
    // "7" before it is kept.
    s.publisher.LevelStarted(std::string("7\xff", 2));
    EXPECT_EQ(s.log.Lines(),
              std::vector<std::string>{
                  "{\"sdk\":\"publisher\",\"call\":\"levelStarted\",\"level\":\"7\xEF\xBF\xBD\"}"});
}

TEST(EventLog, FloatArgumentsAreWrittenAsTheyWereGiven) {
    struct Case {
        float v;
        const char* text;
    };
    // Widened to double, 0.1f would print as 0.10000000149011612, so the text has to come from the
    // float's own precision. Whole numbers keep a decimal point, and infinity becomes null because
    // JSON has no way to write it.
    const Case cases[] = {
        {0.1f, "0.1"}, {1.f, "1.0"}, {-2.5f, "-2.5"}, {1e-7f, "1e-07"}, {1.f / 0.f, "null"}};
    for (const Case& c : cases) EXPECT_EQ(EventLog::Dump(EventLog::Number(c.v)), c.text) << c.v;
}

TEST(EventLog, CallsOfPicksOneService) {
    StandInServices s;
    s.publisher.LevelStarted("1");
    s.analytics.DesignEvent("a", 1);
    s.publisher.LevelFinished(true, 0, "1");
    auto pub = s.log.CallsOf("publisher");
    // The analytics call in between is left out and the order of the other two is kept. The size
    // is asserted first because the next line indexes the result.
    ASSERT_EQ(pub.size(), 2u);
    EXPECT_EQ(pub[1]["call"], "levelFinished");
}

}  // namespace
}  // namespace tt::services
