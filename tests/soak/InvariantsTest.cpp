// The invariants catch what they are there for: the program's state is broken on purpose after a
// chosen line of a short session, and the check right after it must name the breach.
#include "app/Session.h"
#include "tools/soak/Invariants.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace tarvo::soak {
namespace {

const std::vector<std::string> kSession{
    "rack 2=R 4=E",
    "start",
    "click main 1000",
    "node config 1004 \"MCX-4 in Slot:4\" \"Axis_Y\"",
    "click config 1135",  // Save Config
    "wait 100",
    "node config 1004 \"MCX-2 in Slot:2\"",
    "click config 1001",  // Return
    "wait 300",
};

// Runs the session; after line `at` (1-based) `sabotage` changes the program, then every line is
// checked. Returns the breach, or "" when nothing was found.
std::string breachAfter(int at, const std::function<void(app::Session&)>& sabotage,
                        const std::vector<std::string>& session = kSession) {
    Invariants invariants;
    invariants.beginRun();
    std::size_t next = 0;
    tools::ScenarioFeed feed;
    feed.next = [&]() -> std::optional<std::string> {
        if (next >= session.size()) return std::nullopt;
        return session[next++];
    };
    feed.after = [&](const tools::ScenarioStep& step) {
        if (step.line == at) sabotage(*step.session);
        invariants.check(step);
    };
    std::ostringstream sink;
    try {
        tools::runScenarioFeed(feed, sink);
    } catch (const InvariantBreach& e) {
        return e.invariant() + " after line " + std::to_string(next);
    }
    return "";
}

TEST(Invariants, HoldOnAnOrdinarySession) { EXPECT_EQ(breachAfter(0, [](app::Session&) {}), ""); }

struct Sabotage {
    const char* name;
    int at;
    std::function<void(app::Session&)> apply;
    const char* expected;
};

TEST(Invariants, CatchEachKindOfBreach) {
    const Sabotage cases[] = {
        {"a mask without its index", 4, [](app::Session& s) { s.program()->state().axisIndex = 0; },
         "shared state after line 4"},
        {"a two-axis module with the four-axis mask", 7, [](app::Session& s) {
             s.program()->state().axisMask = 15;
             s.program()->state().axisIndex = 4;
         },
         "shared state after line 7"},
        {"a module label that names another slot", 4,
         [](app::Session& s) { s.program()->state().selectedModuleText = "MCX-2 in Slot:2"; },
         "shared state after line 4"},
        {"settingsSaved set back", 6, [](app::Session& s) { s.program()->state().settingsSaved = false; },
         "shared state after line 6"},
        {"a row for a call never made", 4,
         [](app::Session& s) {
             auto& list = s.program()->configurationDialog().commandList();
             list.commandText = "mcx4MF_SET_PULSE_MODE(4,2,9)";
             list.appendCommand();
         },
         "echo after line 4"},
        {"a row counted twice", 4,
         [](app::Session& s) { s.program()->configurationDialog().commandList().funCounter += 1; },
         ""},  // no row yet: the tag is only checked on the next row
        {"a save that changes the table", 5,
         [](app::Session& s) { s.program()->configTable().bytes[0] ^= 1; },
         "files after line 5"},
        {"a logic counter that moves without its pulses", 6,
         [](app::Session& s) {
             motion::CallArgs a;
             a.v = {4, 2, 77};
             a.count = 3;
             const_cast<motion::sim::SimulatedModules&>(s.modules()).handle(motion::Family::mcx4MF, motion::Op::SET_LP, a);
         },
         "axes after line 6"},
        {"a torn configuration file", 6,
         [](app::Session& s) {
             std::ofstream(s.files().programFolder() + "mcx4_Config.ini", std::ios::binary) << "torn";
         },
         "files after line 8"},
    };
    for (const auto& c : cases) EXPECT_EQ(breachAfter(c.at, c.apply), c.expected) << c.name;
}

// Faults of the machine are no error of the program: stuck mechanics leave the machine behind
// the logic counter, a slipping or dead encoder behind the machine, a drive alarm stops the axis,
// a switch chatters; the counter still counts the pulses the axis put out.
TEST(Invariants, MachineFaultsAreNotTakenForTheProgramsErrors) {
    const std::vector<std::string> session{
        "rack 4=E",
        "start",
        "click main 1000",
        "click config 1007",  // Switch to Test
        "node basic 1005 \"MCX-4 in Slot:4\" \"Axis_X\"",
        "axis-fault 4 0 stuck",
        "click basic 1065",  // Forward: 10000 pulses
        "wait 1000",
        "axis-fault 4 0 clear",
        "axis-fault 4 0 slip 1 3",
        "axis-fault 4 0 chatter 100",
        "click basic 1062",  // Backward
        "wait 200",
        "axis-fault 4 0 dead-encoder",
        "axis-fault 4 0 alarm after 300",
        "wait 1000",
        "click basic 1065",
        "wait 1000",
        "axis-fault 4 0 alarm",
        "click basic 1065",
        "wait 500",
    };
    EXPECT_EQ(breachAfter(0, [](app::Session&) {}, session), "");
}

// A save on a full disk must fail with its message and leave the file; one on a sound disk must
// write it. The file is tampered with right after each save.
TEST(Invariants, ASaveIsReportedAsItWent) {
    auto run = [](const std::vector<std::string>& lines, bool tamper) {
        Invariants invariants;
        invariants.beginRun();
        tools::ScenarioFeed feed;
        feed.next = tools::nextLineOf(lines);
        feed.after = [&](const tools::ScenarioStep& step) {
            if (tamper && (*step.words)[0].text == "click" && (*step.words)[2].text == "1135") {
                const std::string path = step.session->files().programFolder() + "mcx4_Config.ini";
                const auto& t = step.session->program()->configTable().bytes;
                std::vector<std::uint8_t> other(t.begin(), t.end());
                other[0] ^= 1;
                std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(other.data()),
                                                            static_cast<std::streamsize>(other.size()));
            }
            invariants.check(step);
        };
        std::ostringstream sink;
        try {
            tools::runScenarioFeed(feed, sink);
        } catch (const InvariantBreach& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const std::vector<std::string> full{"rack 4=E", "start", "click main 1000", "fault disk full", "click config 1135"};
    const std::vector<std::string> sound{"rack 4=E", "start", "click main 1000", "click config 1135"};
    EXPECT_EQ(run(full, false), "");
    EXPECT_EQ(run(sound, false), "");
    EXPECT_EQ(run(full, true), "files: a save to mcx4_Config.ini that failed changed the file");
    EXPECT_EQ(run(sound, true), "files: a save reported as done did not leave the table in mcx4_Config.ini");
}

TEST(Invariants, ARowWithAWrongNumberIsCaught) {
    // A call that is really made, echoed with a "Fun" number one too high.
    const std::string found = breachAfter(4, [](app::Session& s) {
        auto& list = s.program()->configurationDialog().commandList();
        list.funCounter += 1;
        s.program()->modules().call(motion::Op::SET_PULSE_MODE, {2, 3});
        list.commandText = "mcx4MF_SET_PULSE_MODE(4,2,3)";
        list.appendCommand();
    });
    EXPECT_EQ(found, "echo after line 4");
}

} // namespace
} // namespace tarvo::soak
