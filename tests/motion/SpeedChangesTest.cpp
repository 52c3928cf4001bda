// Speed changes in the middle of a ramp, watched at every millisecond through GET_LP and GET_CV: the
// read-out tells the speed the pulses run at, a stop never raises the speed, no speed is above the
// highest one the calls gave, and the speed never jumps faster than the rates allow (only up to SV
// at once, where a move may start).
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 4;

struct Speeds {
    int mode = 0;
    std::int64_t sv = 1000, v = 20000, a = 100000, d = 100000, k = 1'000'000, l = 1'000'000;
};

AxisSensors withoutLimits() {
    AxisSensors s;
    s.limitPlus = {};
    s.limitMinus = {};
    return s;
}

// One axis, read once a millisecond; every call goes through `call` so that the watch knows what
// the axis was given.
class Watch {
public:
    Watch(SimFixture& f, Family fam) : f_(f), fam_(fam) {}

    std::int32_t call(Op op, std::int64_t value) {
        note(op, value);
        const std::int32_t r = f_.run(fam_, op, {kCard, X, value});
        if (op == Op::STOP_SLOWLY) stopped_ = true;
        // The state right after the call is where the next millisecond starts from.
        const std::int32_t cv = f_.run(fam_, Op::GET_CV, {kCard, X});
        if (busy()) {
            // Speed may go up at once only as far as SV, where a move may start.
            if (lastBusy_ && cv > lastCv_) { EXPECT_LE(cv, std::min(sv_, v_)) << where(opName(op)); }
            if (stopped_ && lastBusy_) { EXPECT_LE(cv, lastCv_) << where("after the stop"); }
        }
        lastCv_ = cv;
        lastBusy_ = busy();
        return r;
    }
    void load(const Speeds& s) {
        call(Op::NORMAL_SPEED, s.mode);
        call(Op::SET_SV, s.sv);
        call(Op::SET_V, s.v);
        call(Op::SET_A, s.a);
        call(Op::SET_D, s.d);
        call(Op::SET_K, s.k);
        if (fam_ != Family::mcx2MF) call(Op::SET_L, s.l);
    }
    // Speeds and rates the axis gets other than through `call` (a home search's own).
    void given(std::int64_t speed, std::int64_t rate) {
        given_ = std::max(given_, speed);
        rate_ = std::max(rate_, rate);
    }

    // Lets one millisecond pass and checks it.
    void tick() {
        f_.at(++t_);
        const std::int32_t lp = f_.lp(fam_, kCard, X);
        const std::int32_t cv = f_.run(fam_, Op::GET_CV, {kCard, X});
        const bool now = busy();
        if (lastBusy_ && now) {
            ASSERT_LE(cv, given_) << where("above the highest speed given");
            // The pulses of this millisecond are the mean of the two read-outs, within a pulse of
            // rounding (the counter counts whole pulses).
            const double pulses = std::llabs(static_cast<std::int64_t>(lp) - lastLp_);
            const double told = (static_cast<double>(lastCv_) + cv) / 2000;
            ASSERT_NEAR(pulses, told, 1.25) << where("read-out and pulses disagree");
            ASSERT_LE(std::abs(cv - lastCv_), static_cast<double>(rate_) / 1000 + 1) << where("speed jumps");
            if (stopped_) { ASSERT_LE(cv, lastCv_) << where("a stop raised the speed"); }
            if (cv > peak_) peak_ = cv;
        }
        lastLp_ = lp;
        lastCv_ = cv;
        lastBusy_ = now;
    }
    void runUntil(std::int64_t ms) {
        while (t_ < ms && !::testing::Test::HasFatalFailure()) tick();
    }
    // Ticks until the axis rests, at most until `ms`; whether it came to rest.
    bool runToRest(std::int64_t ms) {
        while (busy() && t_ < ms && !::testing::Test::HasFatalFailure()) tick();
        return !busy();
    }

    bool busy() const { return f_.sim.readout(kCard, 0)->busy; }
    std::int32_t speed() const { return lastCv_; }
    std::int32_t peak() const { return peak_; }
    std::int64_t now() const { return t_; }
    std::string where(const std::string& what) const {
        return what + " at " + std::to_string(t_) + " ms (speed " + std::to_string(lastCv_) + ")";
    }

private:
    void note(Op op, std::int64_t value) {
        const std::int64_t m = std::llabs(value);
        switch (op) {
        case Op::SET_SV: sv_ = m; given_ = std::max(given_, m); break;
        case Op::SET_V:
        case Op::CONTINUE_MOVE: v_ = m; given_ = std::max(given_, m); break;
        case Op::SET_A:
        case Op::SET_D: rate_ = std::max(rate_, m); break;
        default: break;
        }
    }

    SimFixture& f_;
    Family fam_;
    std::int64_t t_ = 0;
    std::int64_t given_ = 0, rate_ = 0, sv_ = 1000, v_ = 1000;
    std::int32_t lastLp_ = 0, lastCv_ = 0, peak_ = 0;
    bool lastBusy_ = false, stopped_ = false;
};

struct Change {
    std::int64_t atMs;
    Op op;
    std::int64_t value;
};

void setUp(SimFixture& f, Family fam, const AxisSensors& sensors = withoutLimits()) {
    f.sim.setSensors(kCard, 0, sensors);
    f.registerCard(fam, kCard);
    f.run(fam, Op::SET_MAX_V, {kCard, X, 4'000'000});
}

void play(Watch& w, const std::vector<Change>& changes) {
    for (const Change& c : changes) {
        w.runUntil(c.atMs);
        w.call(c.op, c.value);
    }
}

// A slow stop in the middle of an acceleration, with the jerk or the profile changed just before
// (the operator chose S-Curve with a small K during a home search, then pressed Stop), decelerates
// from the speed it has: it never goes faster, whatever the jerk.
TEST(SpeedChanges, ASlowStopNeverRaisesTheSpeed) {
    struct Case {
        const char* name;
        Family fam;
        Speeds speeds;
        bool homeSearch;  // a search of the near-home sensor instead of a continuous move
        std::vector<Change> changes;  // the last one is the stop
        bool toRest = true;  // within a minute (a jerk of 1 takes many minutes)
    };
    auto stopAt = [](std::int64_t ms) { return Change{ms, Op::STOP_SLOWLY, 0}; };
    const Case cases[] = {
        {"home search, S-curve K 500 and a lower V chosen, then stopped", Family::mcx4MF, {}, true,
         {{300, Op::NORMAL_SPEED, 1}, {300, Op::SET_V, 20000}, {300, Op::SET_SV, 20000}, {300, Op::SET_K, 500},
          stopAt(300)}},
        {"S-curve accelerating, K 1, stopped", Family::mcx4H, {1, 1000, 300000, 200000, 200000, 2'000'000, 2'000'000},
         false, {{400, Op::SET_K, 1}, stopAt(400)}, false},
        {"S-curve accelerating, V below the speed and K 1, stopped", Family::mcx4MF,
         {1, 1000, 300000, 200000, 200000, 2'000'000, 2'000'000}, false,
         {{400, Op::SET_V, 5000}, {400, Op::SET_K, 1}, {410, Op::SET_K, 500}, stopAt(410)}},
        {"T-curve accelerating, asymmetric S-curve K 1 L 100, stopped", Family::mcx4H, {0, 1000, 300000, 200000, 200000},
         false, {{300, Op::NORMAL_SPEED, 3}, {300, Op::SET_K, 1}, {300, Op::SET_L, 100}, stopAt(300)}},
        {"two-axis S-curve accelerating, K 500, stopped", Family::mcx2MF, {1, 1000, 300000, 200000, 200000, 2'000'000},
         false, {{400, Op::SET_K, 500}, stopAt(400)}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SimFixture f;
        AxisSensors sensors = withoutLimits();
        sensors.nearHome = SensorSpan::upTo(-500'000);
        setUp(f, tc.fam, sensors);
        Watch w(f, tc.fam);
        w.load(tc.speeds);
        if (tc.homeSearch) {
            // The four-axis home search as the program loads it: T-curve, V 50000, A 100000.
            w.call(Op::NORMAL_SPEED, 0);
            w.call(Op::SET_V, 50000);
            w.call(Op::SET_A, 100000);
            w.call(Op::SET_HV, 5000);
            f.run(tc.fam, Op::SET_HOME_MODE, {kCard, X, 2, 2, 1, 1, 120000});
            w.call(Op::HOME_START, 0);
        } else {
            w.call(Op::CONTINUE_MOVE, tc.speeds.v);
        }
        play(w, tc.changes);
        const std::int32_t atStop = w.speed();
        ASSERT_GT(atStop, tc.speeds.sv) << "the stop came while the axis ran";
        const bool rested = w.runToRest(w.now() + 60'000);
        if (tc.toRest) {
            EXPECT_TRUE(rested) << w.where("still running");
        }
        EXPECT_LE(w.peak(), atStop);
    }
}

// SV raised in the middle of a ramp: the speed goes up to it at once, as the T-curve does, and the
// read-out and the pulses tell the same speed from that instant on. SV at or below the speed leaves
// the speed where it is; the move still ends on its pulse.
TEST(SpeedChanges, ARaisedStartSpeedTakesThePulsesAndTheReadOutTogether) {
    struct Case {
        const char* name;
        Family fam;
        Speeds speeds;
        std::int64_t pulses;  // 0: a continuous move at V
        Change change;
        std::int32_t speedAfter;  // the read-out right after the change
    };
    const Case cases[] = {
        {"S-curve at 13,500 pps, SV 500000", Family::mcx4MF, {1, 1000, 1'000'000, 200000, 200000, 100000, 100000}, 0,
         {500, Op::SET_SV, 500000}, 500000},
        {"S-curve at its full acceleration, 151,000 pps, SV 500000", Family::mcx4H, {1, 1000, 1'000'000, 200000, 200000, 400000, 400000}, 0,
         {1000, Op::SET_SV, 500000}, 500000},
        {"T-curve at 101,000 pps, SV 500000", Family::mcx4MF, {0, 1000, 1'000'000, 200000}, 0,
         {500, Op::SET_SV, 500000}, 500000},
        {"two-axis S-curve, SV above V", Family::mcx2MF, {1, 1000, 300000, 200000, 200000, 400000}, 0,
         {800, Op::SET_SV, 2'000'000}, 300000},
        {"asymmetric S-curve slowing down to its end, SV 150000", Family::mcx4H,
         {3, 1000, 200000, 200000, 100000, 400000, 200000}, 1'000'000, {6000, Op::SET_SV, 150000}, 150000},
        {"S-curve, SV below the speed", Family::mcx4MF, {1, 1000, 300000, 200000, 200000, 400000, 400000}, 400000,
         {600, Op::SET_SV, 20000}, -1},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SimFixture f;
        setUp(f, tc.fam);
        Watch w(f, tc.fam);
        w.load(tc.speeds);
        w.call(tc.pulses ? Op::FIXED_MOVE : Op::CONTINUE_MOVE, tc.pulses ? tc.pulses : tc.speeds.v);
        w.runUntil(tc.change.atMs);
        const std::int32_t before = w.speed();
        w.call(tc.change.op, tc.change.value);
        EXPECT_EQ(w.speed(), tc.speedAfter < 0 ? before : tc.speedAfter);
        const std::int32_t floor = std::min(w.speed(), static_cast<std::int32_t>(tc.change.value));
        for (std::int64_t end = w.now() + 2000; w.now() < end && w.busy();) {
            w.tick();
            if (::testing::Test::HasFatalFailure()) return;
            if (w.busy()) { ASSERT_GE(w.speed(), floor) << w.where("below SV"); }
        }
        if (tc.pulses) {
            EXPECT_TRUE(w.runToRest(w.now() + 60'000));
            EXPECT_EQ(f.lp(tc.fam, kCard, X), tc.pulses);
        }
    }
}

// Random speed changes and stops in the middle of the curves of every profile: the same checks at
// every millisecond catch what the cases above do not name.
class RandomSpeedChanges : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomSpeedChanges, KeepPulsesAndReadOutTogetherWithinTheGivenSpeeds) {
    std::mt19937_64 rng(GetParam());
    auto in = [&](std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
    };
    const Family families[] = {Family::mcx2MF, Family::mcx4MF, Family::mcx4H};
    for (int run = 0; run < 25; ++run) {
        const Family fam = families[rng() % 3];
        SimFixture f;
        setUp(f, fam);
        Watch w(f, fam);
        Speeds s;
        s.mode = static_cast<int>(in(0, 3));
        s.sv = in(100, 30000);
        s.v = in(s.sv, 600000);
        s.a = in(20000, 400000);
        s.d = in(20000, 400000);
        s.k = in(1, 5'000'000);
        s.l = in(1, 5'000'000);
        const std::string start = "seed " + std::to_string(GetParam()) + " run " + std::to_string(run) + ": " +
                                  opName(Op::NORMAL_SPEED) + " " + std::to_string(s.mode) + " SV " +
                                  std::to_string(s.sv) + " V " + std::to_string(s.v) + " A " + std::to_string(s.a) +
                                  " D " + std::to_string(s.d) + " K " + std::to_string(s.k) + " L " +
                                  std::to_string(s.l);
        SCOPED_TRACE(start);
        w.load(s);
        const bool fixed = rng() % 2 == 0;
        std::int64_t target = in(200'000, 3'000'000);
        w.call(fixed ? Op::FIXED_MOVE : Op::CONTINUE_MOVE, fixed ? target : s.v);
        std::vector<std::string> done;  // shown when a check fails
        const std::int64_t end = in(1500, 4000);
        bool stopped = false;
        while (w.now() < end && w.busy()) {
            w.runUntil(w.now() + in(1, 300));
            if (::testing::Test::HasFatalFailure()) {
                for (const std::string& d : done) ADD_FAILURE() << d;
                return;
            }
            Change c{w.now(), Op::SET_SV, 0};
            switch (rng() % 10) {
            case 0: c = {w.now(), Op::SET_SV, in(100, 600000)}; break;
            case 1: c = {w.now(), Op::SET_V, in(1000, 600000)}; break;
            case 2: c = {w.now(), rng() % 2 ? Op::SET_A : Op::SET_D, in(20000, 400000)}; break;
            case 3:
            case 4: c = {w.now(), fam == Family::mcx2MF || rng() % 2 ? Op::SET_K : Op::SET_L, in(1, 5'000'000)}; break;
            case 5: c = {w.now(), Op::NORMAL_SPEED, in(0, 3)}; break;
            case 6:
                // A further end, ahead of the axis.
                target = std::max<std::int64_t>(target, f.lp(fam, kCard, X)) + in(1000, 500'000);
                c = {w.now(), Op::FIXED_MOVE, target};
                break;
            case 7:
                if (!w.busy() || stopped) continue;
                c = {w.now(), Op::STOP_SLOWLY, 0};
                stopped = true;
                break;
            default: continue;
            }
            done.push_back(std::to_string(c.atMs) + " ms: " + opName(c.op) + " " + std::to_string(c.value));
            if (stopped && c.op == Op::FIXED_MOVE) continue;  // refused after a stop
            w.call(c.op, c.value);
        }
        if (w.busy() && !stopped) w.call(Op::STOP_SLOWLY, 0);
        w.runToRest(w.now() + 3000);
        if (::testing::Test::HasFailure()) {
            for (const std::string& d : done) ADD_FAILURE() << d;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSpeedChanges, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 13, 20261218));

} // namespace
} // namespace tarvo::motion::sim
