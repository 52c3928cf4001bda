#include "tools/soak/Soak.h"

#include "platform/backplane/RackFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace tarvo::soak {
namespace {

// True when built with AddressSanitizer, whose shadow memory and held-back freed blocks would
// upset a check on resident memory. The __has_feature test is nested because a compiler without
// that macro could not parse the call in the same condition.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// Turns a failure into a message that can be acted on, with a shrunk scenario to run again.
// Shrinking replays the session, but googletest evaluates a streamed message just when its
// assertion fails, so passing tests don't pay for it.
std::string describe(const SoakResult& r) {
    if (!r.failure) return "no failure";
    const SoakFailure& f = *r.failure;
    const Shrunk shrunk = shrink(f, f.checks, 400);
    return "seed " + std::to_string(f.seed) + ", action " + std::to_string(f.action) + ": " + f.message +
           "\nshrunk scenario:\n" + scenarioFile(f, shrunk);
}

class SoakSeed : public testing::TestWithParam<std::uint64_t> {};

// A long operator session per seed: no invariant is broken, resident memory stays flat.
TEST_P(SoakSeed, TwentyThousandActionsBreakNothing) {
    SoakOptions o;
    o.seed = GetParam();
    o.actions = 20000;
    o.checkMemory = !kSanitized;
    const SoakResult r = runSoak(o);
    EXPECT_FALSE(r.failure) << describe(r);
    // The count may overshoot the request, so the test asks for at least that many. More than one
    // run is demanded as well, so that the session also covers restarts of the program.
    EXPECT_GE(r.actions, o.actions);
    EXPECT_GT(r.runs, 1);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, SoakSeed, testing::Values(1u, 2u, 977u, 20261218u));

// The soak fits itself to the program; the program as built offers everything, so every check is
// made (a part that stops offering it would silently switch a check off otherwise).
TEST(Soak, EveryCheckIsMadeOnTheProgramAsBuilt) {
    // Each feature has its own expectation, so a failure names the one that was lost.
    const ProgramFeatures f = probeFeatures();
    EXPECT_TRUE(f.basicTree);
    EXPECT_TRUE(f.advancedTree);
    EXPECT_TRUE(f.inputs);
    EXPECT_TRUE(f.wheel);
    EXPECT_TRUE(f.close);
    EXPECT_TRUE(f.axisFaults);
    EXPECT_TRUE(f.emgHolds);
}

TEST(Soak, SameSeedSameTranscriptOtherSeedAnother) {
    auto transcript = [](std::uint64_t seed) {
        std::ostringstream out;
        SoakOptions o;
        o.seed = seed;
        o.actions = 3000;
        o.checkMemory = false;
        o.transcript = &out;
        const SoakResult r = runSoak(o);
        EXPECT_FALSE(r.failure) << describe(r);
        // Guards against a hollow comparison: two empty transcripts would also be equal.
        EXPECT_NE(out.str().find("box caption="), std::string::npos);
        return std::make_pair(out.str(), r.transcriptDigest);
    };
    // 42 runs twice and 43 once. The equal pair is compared by text and by digest; the differing
    // pair by digest alone.
    const auto a = transcript(42), b = transcript(42), c = transcript(43);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    EXPECT_NE(a.second, c.second);
}

// No program runs here: two operators with the same seed and rack are stepped side by side and
// must agree on each line, while the lines are gathered to see what they reach.
TEST(Operator, SameSeedSameStreamAndEveryControlIsReached) {
    RandomOperator a(7), b(7);
    backplane::Rack rack;
    rack[2] = 'R';
    rack[4] = 'E';
    a.beginRun(rack);
    b.beginRun(rack);
    std::set<std::string> words;
    std::set<std::string> kinds;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = a.next();
        ASSERT_EQ(line, b.next());
        std::istringstream in(line);
        std::string cmd, dlg, id;
        in >> cmd >> dlg >> id;
        kinds.insert(cmd);
        // These commands name a dialog and a control in their second and third words; for other
        // commands those words mean something else and would pollute the set.
        if (cmd == "click" || cmd == "choose" || cmd == "type" || cmd == "node") words.insert(dlg + ' ' + id);
    }
    // The operator's own target list is the measure, so a control added there must also turn up
    // within the 20000 lines.
    for (const auto& t : a.targets())
        EXPECT_TRUE(words.count(std::string(dialogWord(t.dialog)) + ' ' + std::to_string(t.id)))
            << dialogWord(t.dialog) << ' ' << t.id << " is never reached";
    for (const char* k : {"click", "choose", "type", "node", "answer", "wait", "print", "fault", "input", "wheel",
                          "axis-fault"})
        EXPECT_TRUE(kinds.count(k)) << k;
}

TEST(Operator, RackFilesChangeBetweenRunsAndSometimesAreRefused) {
    RandomOperator op(3);
    std::set<std::string> texts;
    int missing = 0, folders = 0, bad = 0;
    for (int i = 0; i < 300; ++i) {
        const auto f = op.nextRackFile();
        if (f.kind == RandomOperator::RackFile::Missing) ++missing;
        if (f.kind == RandomOperator::RackFile::Folder) ++folders;
        if (f.kind != RandomOperator::RackFile::Text) continue;
        texts.insert(f.text);
        if (!backplane::parseRackText(f.text, "rack.txt").errors.empty()) ++bad;
    }
    // Counts distinct texts: more than 200 of the 300 files must be text and differ from one
    // another, which leaves fewer than 100 for missing files, folders and repeats.
    EXPECT_GT(texts.size(), 200u);
    EXPECT_GT(missing, 0);
    EXPECT_GT(folders, 0);
    EXPECT_GT(bad, 0);
}

// The shrinker keeps only what the failure needs, and its scenario file fails the same way.
TEST(Shrink, DropsEveryActionTheFailureDoesNotNeed) {
    OperatorOptions selectInConfigurationOnly;
    selectInConfigurationOnly.trees = {false, true, false, false};
    RandomOperator op(11, selectInConfigurationOnly);
    backplane::Rack rack;
    rack[3] = 'E';
    op.beginRun(rack);
    SoakFailure f;
    f.seed = 11;
    f.rack = rack;
    for (int i = 0; i < 300; ++i) f.lines.push_back(op.next());
    f.lines.push_back("click config 9999");  // the program has no such control: the run stops
    for (int i = 0; i < 20; ++i) f.lines.push_back(op.next());
    const ReplayOutcome first = replay(rack, f.lines);
    ASSERT_TRUE(first.failed);
    // shrink gets the failure as it was first seen, so the invariant and message have to be filled
    // in before the call.
    f.invariant = first.invariant;
    f.message = first.message;
    EXPECT_EQ(first.line, 300);

    const Shrunk shrunk = shrink(f);
    EXPECT_TRUE(shrunk.reproduced);
    // The failure doesn't depend on files left by earlier runs, so the scenario must not carry
    // any.
    EXPECT_FALSE(shrunk.withFolder);
    EXPECT_EQ(shrunk.lines, std::vector<std::string>{"click config 9999"});
    const ReplayOutcome again = replayScenario(scenarioFile(f, shrunk));
    EXPECT_TRUE(again.failed);
    EXPECT_EQ(again.invariant, "scenario");
}

// A failure that needs what earlier runs left in the folder takes it along: the scenario puts the
// configuration files back from hex dumps beside it, and a folder where a file was.
TEST(Shrink, TheScenarioBringsTheConfigurationFilesTheRunStartedWith) {
    SoakFailure f;
    f.rack[4] = 'E';
    f.invariant = "scenario";
    f.folder.push_back({"mcx4_Config.ini", false, std::vector<std::uint8_t>(7488, 0)});
    f.folder[0].bytes[100] = 1;  // encoder choice of slot 0, axis 0
    f.folder[0].bytes[7487] = 0xab;
    f.folder.push_back({"mcx2_Config.ini", true, {}});
    f.lines = {"click main 1000", "click config 1134", "print file mcx4_Config.ini"};
    Shrunk shrunk{f.lines, true, true};

    // A folder of its own: two runs of the suite at once must not share it.
    std::string pattern = testing::TempDir() + "soak-folder-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    const std::string path = folder + "/case.scenario";
    ASSERT_TRUE(writeScenario(path, f, shrunk));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("put mcx4_Config.ini \"case.mcx4_Config.ini.hex\""), std::string::npos) << text.str();

    std::ostringstream out;
    tools::ScenarioOptions options;
    options.scenarioFolder = folder;
    tools::runScenario(text.str(), out, options);
    EXPECT_NE(out.str().find("ab\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("box caption=\"Error\""), std::string::npos) << out.str();
    EXPECT_NE(text.str().find("start\nfault folder mcx2_Config.ini\n"), std::string::npos) << text.str();
    EXPECT_FALSE(replayScenario(text.str(), {}, folder).failed);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tarvo::soak
