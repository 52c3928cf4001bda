// Input signals of the simulated axes: forced switches, logic settings, status word layouts.
#include "platform/motion/sim/Inputs.h"
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo::motion::sim {
namespace {

constexpr std::uint16_t kRest4 = di4::kInPosition;               // servo on, standing still
constexpr std::uint16_t kRest2 = di2::kReady | di2::kInPosition;

TEST(Inputs, NamesRoundTrip) {
    for (int i = 0; i < kInputCount; ++i) {
        const auto in = static_cast<Input>(i);
        EXPECT_EQ(parseInputName(inputName(in)), in) << inputName(in);
    }
    EXPECT_EQ(parseInputName("lmt+"), Input::LimitPlus);
    EXPECT_EQ(parseInputName("index"), Input::Index);
    EXPECT_EQ(parseInputName("LMT"), std::nullopt);
    EXPECT_EQ(parseInputName(""), std::nullopt);
}

TEST(Inputs, AtRestOnlyTheInPositionSignalIsActive) {
    for (Family f : {Family::mcx4MF, Family::mcx4H, Family::mcx2MF}) {
        SimFixture s;
        s.registerCard(f, 3);
        const std::uint16_t rest = f == Family::mcx2MF ? kRest2 : kRest4;
        EXPECT_EQ(s.di(f, 3, X), rest) << familyPrefix(f);
        EXPECT_EQ(s.di(f, 3, Y), rest) << familyPrefix(f);
        EXPECT_EQ(s.error(f, 3, X), 0) << familyPrefix(f);
    }
}

struct ForcedCase {
    Input input;
    std::uint16_t bits4;  // four-axis word with only this input actuated
    std::uint16_t bits2;  // two-axis word
};

class ForcedInput : public ::testing::TestWithParam<ForcedCase> {};

TEST_P(ForcedInput, LightsItsBitInEachFamilysWordAndClearsAgain) {
    const ForcedCase& tc = GetParam();
    for (Family f : {Family::mcx4MF, Family::mcx4H, Family::mcx2MF}) {
        SCOPED_TRACE(familyPrefix(f));
        SimFixture s;
        s.registerCard(f, 2);
        ASSERT_TRUE(s.sim.forceInput(2, 1, tc.input, true));
        EXPECT_EQ(s.di(f, 2, Y), f == Family::mcx2MF ? tc.bits2 : tc.bits4);
        // EMG is the card's; every other input belongs to its axis.
        const bool cardWide = tc.input == Input::Emg;
        EXPECT_EQ(s.di(f, 2, X), cardWide ? s.di(f, 2, Y) : f == Family::mcx2MF ? kRest2 : kRest4);
        ASSERT_TRUE(s.sim.forceInput(2, 1, tc.input, false));
        EXPECT_EQ(s.di(f, 2, Y), f == Family::mcx2MF ? kRest2 : kRest4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ForcedInput,
    ::testing::Values(
        ForcedCase{Input::LimitPlus, kRest4 | di4::kLimitPlus, di2::kInPosition | di2::kLimitPlus},
        ForcedCase{Input::LimitMinus, kRest4 | di4::kLimitMinus, di2::kInPosition | di2::kLimitMinus},
        ForcedCase{Input::NearHome, kRest4 | di4::kNearHome, kRest2 | di2::kNearHome},
        ForcedCase{Input::Home, kRest4 | di4::kHome, kRest2 | di2::kHome},
        ForcedCase{Input::Emg, kRest4 | di4::kEmg, di2::kInPosition | di2::kEmg},
        ForcedCase{Input::Alarm, di4::kAlarm, di2::kAlarm},  // a drive in alarm is not in position
        ForcedCase{Input::InPosition, kRest4, kRest2}),  // already active with the servo on
    [](const auto& info) {
        std::string n = inputName(info.param.input);
        for (char& c : n)
            if (c == '+') c = 'P';
            else if (c == '-') c = 'M';
        return n;
    });

// The Basic Operation dialog's lamp rule for a two-axis axis, on the low bits of the status word.
struct TwoAxisLamps {
    bool home, emg, alarm, ready, limitPlus, limitMinus;
    bool operator==(const TwoAxisLamps&) const = default;
};
TwoAxisLamps twoAxisLamps(std::uint16_t di) {
    const bool b0 = di & 1, b1 = di & 2, b2 = di & 4, b3 = di & 8;
    return {b0, !b0 && !b1, !b0 && !b1 && !b2, b1 || b2, !b1 && !b2 && !b3, !b0 && !b1 && !b2 && !b3};
}

// On the home dog (the minus limit lies on it) a stop signal still lights its lamps on a two-axis
// axis: the home bit would otherwise hide EMG and ALM, and show LMT+ at the minus limit.
TEST(Inputs, TwoAxisStopSignalsLightTheirLampsAlsoOnTheHomeSwitch) {
    struct Case {
        Input input;
        TwoAxisLamps lamps;
    };
    const Case cases[] = {
        {Input::Emg, {false, true, false, true, false, false}},
        {Input::Alarm, {false, true, true, false, false, false}},
        {Input::LimitMinus, {false, true, true, false, true, true}},
        {Input::LimitPlus, {false, true, true, false, true, true}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(inputName(tc.input));
        SimFixture s;
        s.registerCard(Family::mcx2MF, 2);
        s.run(Family::mcx2MF, Op::FIXED_MOVE, {2, X, -5000});
        s.at(60'000);
        ASSERT_EQ(twoAxisLamps(s.di(Family::mcx2MF, 2, X)), (TwoAxisLamps{true, false, false, true, false, false}));
        s.sim.forceInput(2, 0, tc.input, true);
        EXPECT_EQ(twoAxisLamps(s.di(Family::mcx2MF, 2, X)), tc.lamps);
        s.sim.forceInput(2, 0, tc.input, false);
        EXPECT_EQ(twoAxisLamps(s.di(Family::mcx2MF, 2, X)), (TwoAxisLamps{true, false, false, true, false, false}));
    }
}

TEST(Inputs, AWrongLogicSettingLightsTheSignalAtRestAndDarkensItWhenActuated) {
    struct Case {
        const char* name;
        Op op;
        CallArgs args;             // the full call
        Input input;               // the input then actuated
        std::uint16_t litAtRest;   // signals active at rest beyond the in-position signal
        std::uint16_t actuatedBit; // the input's own bit, dark while it is actuated
    };
    const Case cases[] = {
        {"limits high", Op::SET_HLMT, {4, Z, 1, 1}, Input::LimitPlus, di4::kLimitPlus | di4::kLimitMinus,
         di4::kLimitPlus},
        {"home high", Op::SET_HOME_EDGE, {4, Z, 1}, Input::Home, di4::kHome, di4::kHome},
        {"near home high", Op::SET_NHOME, {4, Z, 1}, Input::NearHome, di4::kNearHome, di4::kNearHome},
        {"alarm high", Op::SET_ALARM, {4, Z, 0, 1}, Input::Alarm, di4::kAlarm, di4::kAlarm},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SimFixture s;
        s.registerCard(Family::mcx4MF, 4);
        s.run(Family::mcx4MF, tc.op, tc.args);
        EXPECT_EQ(s.di(Family::mcx4MF, 4, Z), kRest4 | tc.litAtRest);
        EXPECT_EQ(s.di(Family::mcx4MF, 4, X), kRest4);  // other axes keep their logic
        s.sim.forceInput(4, 2, tc.input, true);
        const std::uint16_t inPosition = tc.input == Input::Alarm ? 0 : kRest4;  // a drive in alarm is not in position
        EXPECT_EQ(s.di(Family::mcx4MF, 4, Z), inPosition | (tc.litAtRest & ~tc.actuatedBit));
    }
}

TEST(Inputs, InPositionLogicHighReadsTheDrivesLowLineAsInactive) {
    SimFixture s;
    s.registerCard(Family::mcx4MF, 4);
    s.run(Family::mcx4MF, Op::SET_INPOS, {4, X, 1, 1});
    EXPECT_EQ(s.di(Family::mcx4MF, 4, X), 0);
    s.run(Family::mcx4MF, Op::SET_INPOS, {4, X, 1, 0});
    EXPECT_EQ(s.di(Family::mcx4MF, 4, X), kRest4);
}

TEST(Inputs, RackWiringActiveHighWithMatchingLogicReadsLikeTheDefault) {
    SimFixture s;
    AxisSensors sensors;
    sensors.actuatedLevel[static_cast<std::size_t>(Input::Home)] = 1;
    s.sim.setSensors(6, 0, sensors);
    s.registerCard(Family::mcx4H, 6);
    EXPECT_EQ(s.di(Family::mcx4H, 6, X), kRest4 | di4::kHome);  // logic still low: lit at rest
    s.run(Family::mcx4H, Op::SET_HOME_EDGE, {6, X, 1});
    EXPECT_EQ(s.di(Family::mcx4H, 6, X), kRest4);
    s.sim.forceInput(6, 0, Input::Home, true);
    EXPECT_EQ(s.di(Family::mcx4H, 6, X), kRest4 | di4::kHome);
}

TEST(Inputs, ServoOffDropsTheInPositionSignal) {
    SimFixture s;
    s.registerCard(Family::mcx4MF, 1);
    s.run(Family::mcx4MF, Op::SERVO_OFF, {1, X});
    EXPECT_EQ(s.di(Family::mcx4MF, 1, X), 0);
    EXPECT_EQ(s.di(Family::mcx4MF, 1, Y), kRest4);
    s.run(Family::mcx4MF, Op::SERVO_ON, {1, X});
    EXPECT_EQ(s.di(Family::mcx4MF, 1, X), kRest4);
}

TEST(Inputs, ForcingNeedsAnAxisOfTheModule) {
    SimFixture s;
    s.registerCard(Family::mcx2MF, 2);
    EXPECT_TRUE(s.sim.forceInput(2, 1, Input::Emg, true));
    EXPECT_FALSE(s.sim.forceInput(2, 2, Input::Emg, true));
    EXPECT_FALSE(s.sim.forceInput(0, 0, Input::Emg, true));
    EXPECT_FALSE(s.sim.forceInput(8, 0, Input::Emg, true));
    EXPECT_FALSE(s.sim.forceInput(2, -1, Input::Emg, true));
}

} // namespace
} // namespace tarvo::motion::sim
