// The scenario driver fed one line at a time: the observer sees each line once it is carried out,
// a wait once its time has passed; fault lines change the program folder under the program.
#include "app/Session.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace tarvo::tools {
namespace {

// A copy of what the observer was shown, kept so that the tests can compare after the run, when
// the session is gone.
struct Seen {
    int line;
    std::string command;
    std::int64_t now;
};

// Runs the lines to the end and returns the steps in the order they were reported. A ScenarioError
// passes through to the caller, and then neither the steps nor the transcript are delivered.
std::vector<Seen> feedLines(const std::vector<std::string>& lines, std::string* transcript = nullptr) {
    std::vector<Seen> seen;
    ScenarioFeed feed;
    feed.next = nextLineOf(lines);
    feed.after = [&](const ScenarioStep& step) {
        // Steps before "start" have no session and therefore no clock; they are recorded with time
        // -1.
        seen.push_back({step.line, (*step.words)[0].text, step.session ? step.session->loop().now() : -1});
    };
    std::ostringstream out;
    runScenarioFeed(feed, out);
    if (transcript) *transcript = out.str();
    return seen;
}

TEST(Feed, EachLineIsSeenOnceAndAWaitWhenItsTimeHasPassed) {
    const auto seen = feedLines({"rack 4=E", "# a comment", "start", "wait 120", "", "click main 1000",
                                 "wait 0", "wait 35"});
    // Eight lines give six steps: the comment and the empty line are not reported, but they still
    // count in the numbering, hence the gaps at 2 and 5.
    ASSERT_EQ(seen.size(), 6u);
    const std::vector<std::pair<int, std::string>> expected{
        {1, "rack"}, {3, "start"}, {4, "wait"}, {6, "click"}, {7, "wait"}, {8, "wait"}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].line, expected[i].first);
        EXPECT_EQ(seen[i].command, expected[i].second);
    }
    // The wait is reported at its end, at 120, and the click after it takes no virtual time. The
    // last wait ends at 120 + 0 + 35 = 155.
    EXPECT_EQ(seen[2].now, 120);
    EXPECT_EQ(seen[3].now, 120);
    EXPECT_EQ(seen[5].now, 155);
}

TEST(Feed, ABadLineStopsTheRunWithItsNumber) {
    try {
        feedLines({"start", "wait 10", "click main 4242"});
        FAIL() << "no error";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.line(), 3);
    }
}

// The same save is clicked twice in one session, with the folder in the way and then removed, so
// exactly one error box must appear.
TEST(Feed, AFolderInPlaceOfTheConfigurationFileFailsTheSaveAndRemoveClearsIt) {
    std::string transcript;
    feedLines({"rack 4=E", "start", "click main 1000", "fault folder mcx4_Config.ini", "click config 1135",
               "fault remove mcx4_Config.ini", "click config 1135"},
              &transcript);
    const auto first = transcript.find("box caption=\"Error\"");
    ASSERT_NE(first, std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("box caption=\"Error\"", first + 1), std::string::npos) << transcript;
}

TEST(Feed, WritesThatFailPartWayAndAFullDiskFailTheSaveUntilTheDiskIsWell) {
    struct Case {
        const char* fault;
        bool saved;
    };
    // A read fault must not disturb a save, so "fault read 10" counts as saved, like a sound disk.
    const Case cases[] = {{"fault write 100", false}, {"fault disk full", false}, {"fault disk sync", false},
                          {"fault read 10", true}, {"fault disk ok", true}};
    for (const auto& c : cases) {
        std::string transcript;
        feedLines({"rack 4=E", "start", "click main 1000", c.fault, "click config 1135"}, &transcript);
        // A save counts as done when no error box was shown; the check works both ways, so an
        // unexpected box fails it too.
        EXPECT_EQ(transcript.find("box caption=\"Error\"") == std::string::npos, c.saved) << c.fault << '\n'
                                                                                          << transcript;
    }
    // The cases above each use a fresh session; here one session has to recover, with the first
    // save failing and the second going through.
    std::string transcript;
    feedLines({"rack 4=E", "start", "click main 1000", "fault disk full", "click config 1135", "fault disk ok",
               "click config 1135"},
              &transcript);
    const auto first = transcript.find("box caption=\"Error\"");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(transcript.find("box caption=\"Error\"", first + 1), std::string::npos) << transcript;
}

TEST(Feed, FaultNamesOnlyAFileOfTheProgramFolder) {
    for (const char* bad : {"fault folder ../x", "fault folder .", "fault remove a/b", "fault crack x",
                            "fault write -1", "fault read x", "fault disk wet"}) {
        // "start" comes first so that the error is due to the fault line itself and not to the
        // lack of a session.
        EXPECT_THROW(feedLines({"start", bad}), ScenarioError) << bad;
    }
    EXPECT_THROW(feedLines({"fault remove x"}), ScenarioError);  // before start
}

} // namespace
} // namespace tarvo::tools
