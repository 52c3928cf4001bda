// The Motion scope's captures of a session's runs: one for each move, home search and
// interpolation the move history delimits, whether the scope is shown or not, in bounded memory,
// and without changing anything the modules do.
#include "instruments/ScopeCaptures.h"
#include "tests/Transcript.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::instruments {
namespace {

using tarvo::tests::field;
using tarvo::tests::linesStarting;

using motion::Family;
using motion::Op;

// Basic Operation on the Y axis of the MCX-4 in slot 3, its settings saved.
const char* const kBasic = "rack 3=E\nstart\nclick main 1000\nclick config 1135\nwait 1000\nclick main 1001\n"
                           "node basic 1005 \"MCX-4 in Slot:3\" \"Axis_Y\"\n";

TEST(CaptureTrace, KeepsEveryExtremeInAtMostItsBands) {
    struct Case {
        std::int64_t samples;
        std::int64_t spikeAt;
        std::int64_t bandMs;  // the narrowest power of two that holds them
    } cases[] = {{1, 0, 1}, {512, 511, 1}, {513, 512, 2}, {1000, 3, 2}, {123'457, 99'999, 256},
                 {3'600'000, 1'234'567, 8192}};
    for (const Case& c : cases) {
        CaptureTrace t({3, 1}, Quantity::Error, "slot3.Y error");
        for (std::int64_t ms = 0; ms < c.samples; ++ms) t.add(ms, ms == c.spikeAt ? 7.5 : (ms % 2 ? 1.0 : -1.0));
        SCOPED_TRACE(c.samples);
        EXPECT_EQ(t.bandMs(), c.bandMs);
        EXPECT_LE(t.bandCount(), CaptureTrace::kMaxBands);
        EXPECT_LE(t.bytes(), CaptureTrace::kMaxBytes);
        EXPECT_EQ(t.bandCount(), static_cast<std::size_t>((c.samples - 1) / c.bandMs + 1));
        EXPECT_EQ(t.samples(), static_cast<std::size_t>(c.samples));
        // The spike stays in its band, and every band holds both values around it.
        EXPECT_EQ(t.band(static_cast<std::size_t>(c.spikeAt / c.bandMs)).max, 7.5);
        for (std::size_t i = 0; i < t.bandCount(); ++i) EXPECT_FALSE(t.band(i).empty());
        EXPECT_EQ(t.max(), 7.5);
        EXPECT_EQ(t.min(), c.samples > 1 ? -1.0 : 7.5);
    }
}

TEST(ScopeCaptures, EachRunIsCapturedInOrderWithItsPlanOrItsPath) {
    const std::string out = tools::scenarioTranscript(
        std::string(kBasic) +
        "click basic Forward\nwait 3000\nclick basic Backward\nwait 200\nforce 3 1 LMT- on\nwait 1000\n"
        "force 3 1 LMT- wired\nclick basic Return\nclick main 1002\n"
        "click advanced 1097\nclick advanced 1043\ntype advanced 1114 \"3001\"\ntype advanced 1112 \"-1234\"\n"
        "click advanced 1131\nwait 20000\nprint captures\n");
    const auto captures = linesStarting(out, "capture ");
    ASSERT_EQ(captures.size(), 3u) << out;
    const char* kinds[] = {"\"Fixed move\"", "\"Fixed move\"", "\"Circle, clockwise\""};
    const char* axes[] = {"Y", "Y", "X,Y"};
    const char* plans[] = {"fixed", "fixed", "none"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(captures[i]);
        EXPECT_EQ(field(captures[i], "move"), std::to_string(i + 1));
        EXPECT_NE(captures[i].find(std::string(" kind=") + kinds[i] + " slot=3 "), std::string::npos);
        EXPECT_EQ(field(captures[i], "axes"), axes[i]);
        EXPECT_EQ(field(captures[i], "plan"), plans[i]);
        EXPECT_EQ(field(captures[i], "call"), "ok");
        EXPECT_NE(field(captures[i], "end"), "running");
    }
    // Every millisecond of each run is sampled, from its call to its end.
    const auto traces = linesStarting(out, "capture-trace ");
    ASSERT_EQ(traces.size(), 4u + 4u + 8u);
    for (const std::string& t : traces) EXPECT_GT(std::stoi(field(t, "samples")), 200) << t;
    // The forward move runs to 10000, the backward one stops at the forced limit on its way back.
    EXPECT_EQ(field(traces[0], "last"), "10000");
    const int stoppedAt = std::stoi(field(traces[4], "last"));
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, 10000);
    EXPECT_EQ(std::stoi(field(captures[1], "span_ms")),
              std::stoi(field(captures[1], "end")) - std::stoi(field(captures[1], "start")));
    // The circle, every millisecond compared, its trail thinned to its bound.
    const auto path = linesStarting(out, "capture-path ");
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(field(path[0], "kind"), "circle");
    EXPECT_GT(std::stoi(field(path[0], "points")), 8000);
    EXPECT_LE(std::stoul(field(path[0], "kept")), ScopeCapture::kMaxPathPoints);
    EXPECT_LE(std::stod(field(path[0], "max_dev")), 0.5);
}

TEST(ScopeCaptures, TheLastRunsAreKeptAndEachStaysBounded) {
    std::string s = std::string(kBasic);
    for (int i = 0; i < 26; ++i) s += "click basic Forward\nwait 700\n";
    // A continuous move of ten minutes (slow enough to meet no limit), then STOP.
    s += "click basic Continuous\ntype basic 1045 \"1000\"\nclick basic Forward\nwait 600000\nclick basic Stop\nwait 1000\n"
         "print captures\n";
    const std::string out = tools::scenarioTranscript(s);
    const auto captures = linesStarting(out, "capture ");
    ASSERT_EQ(captures.size(), ScopeCaptures::kMaxCaptures) << out;
    EXPECT_EQ(field(captures.front(), "move"), "4");  // 27 runs: the first three are let go
    EXPECT_EQ(field(captures.back(), "move"), "27");
    EXPECT_EQ(field(captures.back(), "plan"), "continuous");
    EXPECT_GE(std::stoi(field(captures.back(), "span_ms")), 600'000);
    for (const std::string& t : linesStarting(out, "capture-trace ")) {
        EXPECT_LE(std::stoul(field(t, "bands")), CaptureTrace::kMaxBands) << t;
        const long band = std::stol(field(t, "band_ms"));
        EXPECT_EQ(band & (band - 1), 0) << t;  // a power of two
    }
    const std::string last = linesStarting(out, "capture-trace ").back();
    EXPECT_EQ(field(last, "band_ms"), "2048") << last;
}

// Runs of four axes (16 traces each) fill the byte bound before the count: the oldest go first.
TEST(ScopeCaptures, LargeCapturesAreKeptWithinTheByteBound) {
    ui::VirtualClock clock;
    motion::sim::SimulatedModules sim{clock};
    ScopeCaptures captures(sim, clock);
    sim.handle(Family::mcx4MF, Op::REGISTRATION, {3, 3});
    sim.handle(Family::mcx4MF, Op::RESET_CARD, {3});
    for (std::size_t run = 0; run < 30; ++run) {
        const motion::CallArgs move{3, 15, run % 2 ? -2000 : 2000};
        captures.runStarting(run, "Fixed move", 3, clock.nowMs(), Op::FIXED_MOVE, move);
        captures.runStartReturned(run, sim.handle(Family::mcx4MF, Op::FIXED_MOVE, move));
        clock.advanceTo(clock.nowMs() + 1500);
        captures.runEnded(run, clock.nowMs());
    }
    const auto& kept = captures.captures();
    std::size_t bytes = 0;
    for (const ScopeCapture& c : kept) {
        EXPECT_EQ(c.traces.size(), 16u);
        bytes += c.maxBytes();
    }
    EXPECT_LE(bytes, ScopeCaptures::kMaxBytes);
    EXPECT_GT(bytes + kept.front().maxBytes(), ScopeCaptures::kMaxBytes);  // one more would not fit
    EXPECT_EQ(kept.back().run, 29u);
    EXPECT_EQ(kept.front().run, 30 - kept.size());
    EXPECT_EQ(captures.made(), 30u);
}

TEST(ScopeCaptures, TheyAreTheSameWithTheScopeShownOrNotAndFollowItsQuantities) {
    const std::string moves = "click basic Forward\nwait 300\nkey basic Esc\nwait 1000\nclick basic Backward\nwait 3000\n"
                              "print captures\n";
    const std::string closed = tools::scenarioTranscript(std::string(kBasic) + moves);
    const std::string shown = tools::scenarioTranscript(std::string(kBasic) + "key basic F3\n" + moves);
    EXPECT_EQ(linesStarting(shown, "capture"), linesStarting(closed, "capture"));
    EXPECT_EQ(linesStarting(closed, "capture ").size(), 2u);
    // The quantities the scope shows are those of the runs captured from then on.
    const std::string fewer = tools::scenarioTranscript(std::string(kBasic) +
                                                        "key basic F3\nclick scope ShowSpeed\nclick scope ShowError\n" +
                                                        moves);
    const auto traces = linesStarting(fewer, "capture-trace ");
    ASSERT_EQ(traces.size(), 4u) << fewer;
    EXPECT_NE(traces[0].find("\"slot3.Y logic\""), std::string::npos);
    EXPECT_NE(traces[1].find("\"slot3.Y encoder\""), std::string::npos);
}

// The modules, driven alike with and without a capture running beside them, give the same
// readings at every millisecond; once the run has ended nothing watches them any more.
TEST(ScopeCaptures, CapturingChangesNothingTheModulesDo) {
    struct Rig {
        ui::VirtualClock clock;
        motion::sim::SimulatedModules sim{clock};
        std::vector<std::int32_t> readings;
        void call(Op op, motion::CallArgs args) { sim.handle(Family::mcx4MF, op, args); }
    };
    Rig plain, watched;
    ScopeCaptures captures(watched.sim, watched.clock);
    for (Rig* r : {&plain, &watched}) {
        r->call(Op::REGISTRATION, {3, 3});
        r->call(Op::RESET_CARD, {3});
        r->call(Op::SET_V, {3, 2, 5000});
    }
    captures.runStarting(0, "Fixed move", 3, 0, Op::FIXED_MOVE, {3, 2, 4000});
    for (Rig* r : {&plain, &watched}) r->call(Op::FIXED_MOVE, {3, 2, 4000});
    captures.runStartReturned(0, 1);
    for (std::int64_t t = 1; t <= 1500; ++t)
        for (Rig* r : {&plain, &watched}) {
            r->clock.advanceTo(t);
            if (t == 300) r->call(Op::SET_V, {3, 2, 9000});  // on the fly
            if (r == &watched && t % 50 == 0) captures.update();
            r->readings.push_back(r->sim.readout(3, 1)->logicPosition);
        }
    EXPECT_EQ(watched.readings, plain.readings);
    captures.runEnded(0, 1500);
    const ScopeCapture& c = captures.captures().back();
    ASSERT_TRUE(c.plan);
    EXPECT_EQ(c.traces.front().last(), plain.readings.back());
    EXPECT_EQ(c.traces.front().samples(), 1501u);
    // Ended: the capture reads no more.
    watched.clock.advanceTo(5000);
    watched.call(Op::FIXED_MOVE, {3, 2, -4000});
    EXPECT_EQ(captures.captures().back().sampledMs, 1500);
}

// A two-axis home search runs inside its AUTO_HOME call: its capture has its start and its end,
// and says how long it could not be sampled.
TEST(ScopeCaptures, ASearchInsideOneCallIsNotSampledAndSaysSo) {
    const std::string out = tools::scenarioTranscript(
        "rack 2=R\nstart\nclick main 1000\nclick config 1135\nwait 1000\nclick main 1001\n"
        "node basic 1005 \"MCX-2 in Slot:2\" \"Axis_X\"\nclick basic Home\nclick basic Stop\nwait 2000\n"
        "print captures\n");
    const auto captures = linesStarting(out, "capture ");
    ASSERT_EQ(captures.size(), 1u) << out;
    EXPECT_NE(captures[0].find(" kind=\"Home search\" slot=2 axes=X "), std::string::npos);
    EXPECT_GT(std::stoi(field(captures[0], "unsampled_ms")), 0);
}

// On the desktop a call that lets time pass (AUTO_HOME) lets the polls through meanwhile: the
// copy made before the call knows nothing of the search, so no sample is taken from it until the
// call is over, and that time counts as unsampled.
TEST(ScopeCaptures, PollsInsideACallThatLetsTimePassTakeNoStaleSample) {
    struct SlicedClock final : ui::Clock {
        std::int64_t now = 1000;
        std::function<void()> during;  // the polls while a call waits
        std::int64_t nowMs() const override { return now; }
        void pause(int ms) override {
            now += ms;
            if (during) during();
        }
        bool isVirtual() const override { return false; }  // the search waits in slices
    } clock;
    motion::sim::SimulatedModules sim{clock};
    ScopeCaptures captures(sim, clock);
    sim.handle(Family::mcx2MF, Op::REGISTRATION, {2, 2});
    sim.handle(Family::mcx2MF, Op::RESET_CARD, {2});
    int polls = 0;
    clock.during = [&] {
        ++polls;
        captures.update();
    };
    // X searches its near-home and home sensors backwards (below -2000 and -3000).
    const motion::CallArgs search{2, 1, 2, 2, 0, 0, 0, 5000, 500, 1000};
    captures.runStarting(0, "Home search", 2, 0, Op::AUTO_HOME, search);
    captures.runStartReturned(0, sim.handle(Family::mcx2MF, Op::AUTO_HOME, search));
    clock.during = nullptr;
    const std::int64_t returned = clock.now;
    ASSERT_GT(polls, 5);
    ASSERT_LE(sim.readout(2, 0)->logicPosition, -3000);  // it searched
    clock.now += 100;
    captures.runEnded(0, clock.now);
    const ScopeCapture& c = captures.captures().back();
    EXPECT_EQ(c.unsampledMs, returned - 1 - 1000);
    const CaptureTrace& logic = c.traces.front();
    EXPECT_EQ(logic.first(), 0);
    EXPECT_EQ(logic.last(), sim.readout(2, 0)->logicPosition);
    EXPECT_EQ(logic.samples(), static_cast<std::size_t>(1 + 101));  // the start, then from the call's return on
    EXPECT_EQ(logic.max(), 0);
}

} // namespace
} // namespace tarvo::instruments
