// Home searches of the simulated modules with the default sensors: the calls the program makes,
// on the virtual clock. Machine positions equal logic positions here (nothing resets the counter).
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 3;

// The home mode list's step codes (near home, home, index, offset) and where each ends with the
// default sensors: near-home dog from -2000 down, home dog from -3000 down, Z at 5000 + k * 10000.
struct ModeCase {
    int index;
    std::array<int, 4> codes;
    std::int32_t endsAt;
};
const ModeCase kModes[] = {
    {0, {2, 0, 0, 0}, -2000},  {1, {0, 2, 0, 0}, -3000}, {2, {2, 2, 0, 0}, -3000},
    {3, {0, 2, 2, 0}, -5000},  {4, {2, 0, 2, 0}, -5000}, {5, {2, 2, 2, 0}, -5000},
    {6, {2, 2, 1, 1}, 5000 + 120000},
};
const std::int32_t kStarts[] = {100000, 20000, 0, -2500, -4000, -100000};

void goTo(SimFixture& f, Family fam, std::int32_t pos) {
    f.run(fam, Op::SET_V, {kCard, X, 200000});
    f.run(fam, Op::SET_A, {kCard, X, 1000000});
    f.run(fam, Op::FIXED_MOVE, {kCard, X, pos});
    f.at(f.clock.nowMs() + 10'000);
    ASSERT_EQ(f.lp(fam, kCard, X), pos);
}

class FourAxisHome : public ::testing::TestWithParam<Family> {};

// As the Basic Operation dialog does it: load, start, then poll the end test every millisecond.
TEST_P(FourAxisHome, EveryModeFromEveryStartEndsOnItsSensorEdgeWithinAMinute) {
    const Family fam = GetParam();
    const Op waitOp = fam == Family::mcx4MF ? Op::HOME_WAIT : Op::STOP_WAIT;
    for (const ModeCase& mode : kModes) {
        for (std::int32_t start : kStarts) {
            SCOPED_TRACE("mode " + std::to_string(mode.index) + " from " + std::to_string(start));
            SimFixture f;
            f.registerCard(fam, kCard);
            f.run(fam, Op::SET_SV, {kCard, X, 20000});  // the dialog's default start speed
            goTo(f, fam, start);
            const std::int64_t t0 = f.clock.nowMs();
            f.run(fam, Op::SET_MAX_V, {kCard, X, 0});
            f.run(fam, Op::NORMAL_SPEED, {kCard, X, 0});
            f.run(fam, Op::SET_V, {kCard, X, 50000});
            f.run(fam, Op::SET_A, {kCard, X, 100000});
            f.run(fam, Op::SET_HV, {kCard, X, 5000});
            f.run(fam, Op::SET_HOME_MODE, {kCard, X, mode.codes[0], mode.codes[1], mode.codes[2], mode.codes[3], 120000});
            f.run(fam, Op::HOME_START, {kCard, X});
            f.clock.pause(100);
            while ((f.run(fam, waitOp, {kCard, X}) & 0xFF) == 0) {
                ASSERT_LT(f.clock.nowMs() - t0, 60'000);
                EXPECT_NE(f.di(fam, kCard, X) & di4::kDrive, 0);
                f.clock.pause(1);
            }
            EXPECT_EQ(f.lp(fam, kCard, X), mode.endsAt);
            EXPECT_EQ(f.error(fam, kCard, X), 0);
            EXPECT_EQ(f.di(fam, kCard, X) & di4::kDrive, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FourAxisHome, ::testing::Values(Family::mcx4MF, Family::mcx4H),
                         [](const auto& info) { return std::string(familyPrefix(info.param)).substr(0, 5); });

TEST(TwoAxisHome, AutoHomeLetsTheSearchTimePassAndReturnsAtItsEnd) {
    const Family fam = Family::mcx2MF;
    for (const ModeCase& mode : kModes) {
        for (std::int32_t start : kStarts) {
            SCOPED_TRACE("mode " + std::to_string(mode.index) + " from " + std::to_string(start));
            SimFixture f;
            f.registerCard(fam, kCard);
            goTo(f, fam, start);
            const std::int64_t t0 = f.clock.nowMs();
            f.run(fam, Op::SET_MAX_V, {kCard, X, 2000000});
            f.run(fam, Op::SET_A, {kCard, X, 100000});
            f.run(fam, Op::SET_SV, {kCard, X, 1000});
            EXPECT_EQ(f.run(fam, Op::AUTO_HOME,
                            {kCard, X, mode.codes[0], mode.codes[1], mode.codes[2], mode.codes[3], 120000, 50000, 5000, 6000}),
                      1);
            const std::int64_t took = f.clock.nowMs() - t0;
            EXPECT_GT(took, 0);
            EXPECT_LE(took, 60'000);
            EXPECT_EQ(f.lp(fam, kCard, X), mode.endsAt);
            EXPECT_EQ(f.error(fam, kCard, X), 0);
            EXPECT_EQ(f.di(fam, kCard, X) & di2::kDrive, 0);
        }
    }
}

// The last jog may have left an S-curve or an asymmetric profile with the dialog's small default
// rates (K 500, D 500); AUTO_HOME still ramps by its own T-curve at the A sent before it.
TEST(TwoAxisHome, AutoHomeRampsByATCurveWhateverProfileTheLastMoveUsed) {
    const Family fam = Family::mcx2MF;
    struct ProfileCase {
        int speedMode;
        const char* name;
    };
    const ProfileCase profiles[] = {{1, "S-curve"}, {2, "asymmetric T-curve"}, {3, "asymmetric S-curve"}};
    for (const ProfileCase& pc : profiles) {
        for (const ModeCase& mode : {kModes[0], kModes[2], kModes[6]}) {
            for (std::int32_t start : {100000, 50000, -100000}) {
                SCOPED_TRACE(std::string(pc.name) + " mode " + std::to_string(mode.index) + " from " +
                             std::to_string(start));
                SimFixture f;
                f.registerCard(fam, kCard);
                goTo(f, fam, start);
                f.run(fam, Op::NORMAL_SPEED, {kCard, X, pc.speedMode});
                f.run(fam, Op::SET_D, {kCard, X, 500});
                f.run(fam, Op::SET_K, {kCard, X, 500});
                const std::int64_t t0 = f.clock.nowMs();
                f.run(fam, Op::SET_MAX_V, {kCard, X, 2000000});
                f.run(fam, Op::SET_A, {kCard, X, 100000});
                f.run(fam, Op::SET_SV, {kCard, X, 1000});
                EXPECT_EQ(f.run(fam, Op::AUTO_HOME, {kCard, X, mode.codes[0], mode.codes[1], mode.codes[2],
                                                     mode.codes[3], 120000, 50000, 5000, 6000}),
                          1);
                EXPECT_LT(f.clock.nowMs() - t0, 60'000);
                EXPECT_EQ(f.lp(fam, kCard, X), mode.endsAt);
                EXPECT_EQ(f.error(fam, kCard, X), 0);
            }
        }
    }
}

TEST(TwoAxisHome, AutoHomeIsBoundedByItsTimeLimit) {
    const Family fam = Family::mcx2MF;
    SimFixture f;
    f.registerCard(fam, kCard);
    f.run(fam, Op::SET_HOME_EDGE, {kCard, X, 1});  // wrong logic: home reads active everywhere but on the dog
    // From +100000 the escape at 50 pps cannot leave the "active" region before the limit.
    goTo(f, fam, 100000);
    const std::int64_t t0 = f.clock.nowMs();
    EXPECT_EQ(f.run(fam, Op::AUTO_HOME, {kCard, X, 0, 2, 0, 0, 120000, 50000, 50, 6000}), 0);
    EXPECT_EQ(f.clock.nowMs() - t0, 60'000);
    EXPECT_EQ(f.di(fam, kCard, X) & di2::kDrive, 0);
    EXPECT_NE(f.error(fam, kCard, X) & err::kHomeSearch, 0);
    // The next search starts afresh.
    f.run(fam, Op::SET_HOME_EDGE, {kCard, X, 0});
    EXPECT_EQ(f.run(fam, Op::AUTO_HOME, {kCard, X, 0, 2, 0, 0, 120000, 50000, 5000, 6000}), 1);
    EXPECT_EQ(f.lp(fam, kCard, X), -3000);
}

TEST(TwoAxisHome, AutoHomeOfBothAxesReturnsWhenTheLongerSearchHasEnded) {
    const Family fam = Family::mcx2MF;
    SimFixture f;
    f.registerCard(fam, kCard);
    f.run(fam, Op::SET_V, {kCard, Y, 200000});
    f.run(fam, Op::SET_A, {kCard, Y, 1000000});
    f.run(fam, Op::FIXED_MOVE, {kCard, Y, 50000});  // Y starts further from home than X
    f.at(10'000);
    const std::int64_t t0 = f.clock.nowMs();
    f.run(fam, Op::SET_A, {kCard, X | Y, 100000});
    EXPECT_EQ(f.run(fam, Op::AUTO_HOME, {kCard, X | Y, 0, 2, 0, 0, 120000, 50000, 5000, 6000}), 1);
    EXPECT_EQ(f.lp(fam, kCard, X), -3000);
    EXPECT_EQ(f.lp(fam, kCard, Y), -3000);
    // 53000 pulses at 5000 pps for Y: the call took that long, not X's 0.6 s.
    EXPECT_NEAR(static_cast<double>(f.clock.nowMs() - t0), 53000.0 / 5000 * 1000, 2);
}

TEST(TwoAxisHome, AutoHomeWithNothingToSearchTakesNoTime) {
    SimFixture f;
    f.run(Family::mcx2MF, Op::AUTO_HOME, {2, X, 1, 0, 1, 2, 120000, 50000, 3000, 6000});  // no card
    EXPECT_EQ(f.clock.nowMs(), 0);
    f.registerCard(Family::mcx2MF, 2);
    f.run(Family::mcx2MF, Op::AUTO_HOME, {2, X, 0, 0, 0, 0, 120000, 50000, 3000, 6000});  // no step
    EXPECT_EQ(f.clock.nowMs(), 0);
    EXPECT_EQ(f.lp(Family::mcx2MF, 2, X), 0);
}

TEST(FourAxisHomeEnd, ASearchThatMeetsALimitEndsThereWithAnError) {
    const Family fam = Family::mcx4MF;
    SimFixture f;
    f.registerCard(fam, kCard);
    f.run(fam, Op::SET_HV, {kCard, X, 50000});
    f.run(fam, Op::SET_HOME_MODE, {kCard, X, 0, 1, 0, 0, 120000});  // home towards + : never there
    f.run(fam, Op::HOME_START, {kCard, X});
    f.at(100'000);
    EXPECT_NE(f.run(fam, Op::HOME_WAIT, {kCard, X}) & 0xFF, 0);
    EXPECT_EQ(f.lp(fam, kCard, X), 1'000'000);
    EXPECT_EQ(f.error(fam, kCard, X), err::kLimitPlus | err::kHomeSearch);
}

// A Z pulse on every position (rack file index=1): with the Z logic as wired Z is active wherever
// the axis stands, so the index step's escape never leaves it; with the logic inverted Z is never
// active, so the approach never finds it. Either way the search runs on at HV, pulse for pulse,
// until a limit switch ends it with the error code.
TEST(FourAxisHomeEnd, AZPulseOnEveryPositionIsNeverLeftNorFound) {
    struct Case {
        const char* name;
        int zLogic;     // SET_ENCODER's Z logic: 0 as wired, 1 inverted
        int code;       // index step: 1 +, 2 -
        int runsToward; // +1 / -1: where the search goes
    };
    const Case cases[] = {
        {"escape from a Z that is always active, step -", 0, 2, +1},
        {"escape from a Z that is always active, step +", 0, 1, -1},
        {"approach to a Z that is never active, step -", 1, 2, -1},
        {"approach to a Z that is never active, step +", 1, 1, +1},
    };
    for (const Case& tc : cases) {
        for (const Family fam : {Family::mcx4MF, Family::mcx4H}) {
            SCOPED_TRACE(std::string(tc.name) + " " + familyPrefix(fam));
            SimFixture f;
            AxisSensors sensors;
            sensors.indexPeriod = 1;
            sensors.limitPlus = SensorSpan::from(3'000'000);
            sensors.limitMinus = SensorSpan::upTo(-3'000'000);
            f.sim.setSensors(kCard, 0, sensors);
            f.registerCard(fam, kCard);
            const Op waitOp = fam == Family::mcx4MF ? Op::HOME_WAIT : Op::STOP_WAIT;
            f.run(fam, Op::SET_ENCODER, {kCard, X, 0, 0, tc.zLogic});
            f.run(fam, Op::SET_MAX_V, {kCard, X, 2'000'000});
            f.run(fam, Op::SET_HV, {kCard, X, 2'000'000});
            f.run(fam, Op::SET_HOME_MODE, {kCard, X, 0, 0, tc.code, 0, 120000});
            ASSERT_EQ(f.run(fam, Op::HOME_START, {kCard, X}), 1);
            for (const std::int64_t ms : {1, 7, 250, 1000}) {
                f.at(ms);
                EXPECT_EQ(f.lp(fam, kCard, X), tc.runsToward * 2000 * ms) << ms << " ms";
                EXPECT_EQ(f.run(fam, Op::GET_CV, {kCard, X}), 2'000'000);
                EXPECT_EQ(f.run(fam, waitOp, {kCard, X}) & 0xFF, 0);
            }
            f.at(60'000);  // 3,000,000 pulses out: the limit switch
            EXPECT_NE(f.run(fam, waitOp, {kCard, X}) & 0xFF, 0);
            EXPECT_EQ(f.lp(fam, kCard, X), tc.runsToward * 3'000'000);
            EXPECT_EQ(f.error(fam, kCard, X),
                      (tc.runsToward > 0 ? err::kLimitPlus : err::kLimitMinus) | err::kHomeSearch);
        }
    }
}

TEST(TwoAxisHome, AutoHomeOnAZPulseOnEveryPositionRunsToItsTimeLimit) {
    const Family fam = Family::mcx2MF;
    SimFixture f;
    AxisSensors sensors;
    sensors.indexPeriod = 1;
    sensors.limitPlus = SensorSpan::from(3'000'000);
    f.sim.setSensors(kCard, 0, sensors);
    f.registerCard(fam, kCard);
    f.run(fam, Op::SET_MAX_V, {kCard, X, 2'000'000});
    f.run(fam, Op::SET_A, {kCard, X, 100000});
    f.run(fam, Op::SET_SV, {kCard, X, 1000});
    EXPECT_EQ(f.run(fam, Op::AUTO_HOME, {kCard, X, 0, 0, 2, 0, 120000, 50000, 2000000, 100}), 0);  // 1 s limit
    EXPECT_EQ(f.clock.nowMs(), 1000);
    EXPECT_EQ(f.lp(fam, kCard, X), 2000000);  // a second of the escape at HV
    EXPECT_EQ(f.di(fam, kCard, X) & di2::kDrive, 0);
    EXPECT_EQ(f.error(fam, kCard, X), err::kHomeSearch);
}

TEST(FourAxisHomeEnd, StopSlowlyEndsASearchAndResetCardToo) {
    for (Op end : {Op::STOP_SLOWLY, Op::RESET_CARD}) {
        SCOPED_TRACE(opName(end));
        const Family fam = Family::mcx4H;
        SimFixture f;
        f.registerCard(fam, kCard);
        f.run(fam, Op::SET_V, {kCard, Z, 50000});
        f.run(fam, Op::SET_HV, {kCard, Z, 5000});
        f.run(fam, Op::SET_HOME_MODE, {kCard, Z, 2, 2, 1, 1, 120000});
        f.run(fam, Op::HOME_START, {kCard, Z});
        f.at(100);
        EXPECT_EQ(f.run(fam, Op::STOP_WAIT, {kCard, Z}) & 0xFF, 0);
        if (end == Op::STOP_SLOWLY) f.run(fam, Op::STOP_SLOWLY, {kCard, Z});
        else f.run(fam, Op::RESET_CARD, {kCard});
        f.at(10'000);
        EXPECT_NE(f.run(fam, Op::STOP_WAIT, {kCard, Z}) & 0xFF, 0);
    }
}

TEST(FourAxisHomeEnd, HomeWaitIsTrueForAxesNotSearching) {
    SimFixture f;
    f.registerCard(Family::mcx4MF, kCard);
    EXPECT_NE(f.run(Family::mcx4MF, Op::HOME_WAIT, {kCard, X}) & 0xFF, 0);
    f.run(Family::mcx4MF, Op::SET_HOME_MODE, {kCard, X, 0, 2, 0, 0, 120000});
    f.run(Family::mcx4MF, Op::HOME_START, {kCard, X});
    EXPECT_EQ(f.run(Family::mcx4MF, Op::HOME_WAIT, {kCard, X}) & 0xFF, 0);
    EXPECT_NE(f.run(Family::mcx4MF, Op::HOME_WAIT, {kCard, Y}) & 0xFF, 0);
}

} // namespace
} // namespace tarvo::motion::sim
