// The inspection of the simulated rack: looking never changes what a call returns; the views
// say what each axis does and what its inputs carry; the operator's forces and switch moves act.
#include "platform/motion/sim/Inspection.h"
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 3;

// A mixed session of calls and operator actions; `look` runs at every millisecond in between.
std::vector<std::int32_t> session(Family fam, std::uint64_t seed, bool look) {
    // Two runs with the same seed and family must make the same calls at the same times. The looks
    // are then the only difference between them.
    SimFixture f;
    SimulatedInspection inspection(f.sim);
    // The generator is drawn from in a fixed order: gap, axis, action, then the action's own
    // arguments. A look draws nothing, so it cannot shift the sequence.
    std::mt19937_64 rng(seed);
    std::vector<std::int32_t> results;
    // Every call's return value is kept, setup and move commands included, so a move accepted in
    // one run and refused in the other shows up too.
    auto call = [&](Op op, CallArgs a) { results.push_back(f.run(fam, op, a)); };
    f.registerCard(fam, kCard);
    // The switches lie close to the start, so that the random moves can run into them within a
    // session.
    AxisSensors near;
    near.limitPlus = SensorSpan::from(40'000);
    near.limitMinus = SensorSpan::upTo(-40'000);
    near.nearHome = SensorSpan::upTo(-2'000);
    near.home = SensorSpan::upTo(-3'000);
    near.softLimitPlus = 30'000;
    for (int axis = 0; axis < 2; ++axis) f.sim.moveSensors(kCard, axis, near);
    // Here 3 is the axis mask of both axes (1 | 2); later calls address one axis by 1 << axis.
    call(Op::SET_V, {kCard, 3, 20'000});
    call(Op::SET_A, {kCard, 3, 400'000});
    call(Op::SET_HOME_MODE, {kCard, 3, 1, 2, 0, 0, 0});
    call(Op::SET_VV, {kCard, 10'000});
    call(Op::SET_FILTER, {kCard, 3, 1, 6});  // limit and EMG changes land between milliseconds
    // Mask 2 is axis 1, the same axis whose wheel case 7 turns; 25 is the pulses per wheel count.
    call(Op::EXD_MP, {kCard, 2, 25});
    std::int64_t t = 0;
    for (int step = 0; step < 400; ++step) {
        // A gap is 0 to 39 ms. With 0 the next action falls on the same millisecond as the last.
        const std::int64_t until = t + static_cast<std::int64_t>(rng() % 40);
        // With t at 10 and until at 13, looks happen at 10, 11 and 12 and the action at 13. If the
        // next gap isn't zero, its loop starts with a look at 13, just after the action.
        for (; t < until; ++t) {
            // The clock steps through each millisecond in both runs, so any effect of the stepping
            // itself is the same with and without looks.
            f.at(t);
            if (look) inspection.look(kCard);
        }
        f.at(t);
        const int axis = static_cast<int>(rng() % 2);
        const int mask = 1 << axis;
        // Values 9 to 11 fall to the default and start nothing, which leaves motions already under
        // way more time to run.
        switch (rng() % 12) {
        // The argument ranges from -30,000 to 29,999.
        case 0: call(Op::FIXED_MOVE, {kCard, mask, static_cast<std::int64_t>(rng() % 60'000) - 30'000}); break;
        case 1: call(Op::CONTINUE_MOVE, {kCard, mask, rng() % 2 ? 15'000 : -15'000}); break;
        case 2: call(Op::STOP_SLOWLY, {kCard, mask}); break;
        case 3: call(Op::HOME_START, {kCard, mask}); break;
        case 4: call(Op::LINE_2D, {kCard, static_cast<std::int64_t>(rng() % 20'000) - 10'000, 7'000}); break;
        case 5: call(Op::CLEAR_STOP, {kCard}); break;
        case 6: {
            const Input in = rng() % 2 ? Input::Emg : Input::LimitPlus;
            f.sim.forceInput(kCard, axis, in, static_cast<Force>(rng() % 3));
            break;
        }
        case 7: f.sim.turnWheel(kCard, 1, static_cast<std::int64_t>(rng() % 7) - 3); break;
        case 8: call(Op::CIRCLE_CW, {kCard, 3'000, 0}); break;
        default: break;
        }
        // Ten reads follow each step, even one that started nothing, so a state changed by a look
        // is caught soon after it happens.
        for (Op read : {Op::GET_LP, Op::GET_EP, Op::GET_CV, Op::GET_DI_ALL, Op::GET_ERROR_CODE})
            for (int m : {1, 2}) call(read, {kCard, m});
    }
    return results;
}

TEST(Inspection, LookingAtEveryMillisecondChangesNoCallResult) {
    for (Family fam : {Family::mcx4MF, Family::mcx2MF, Family::mcx4H})
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(familyPrefix(fam)) + " seed " + std::to_string(seed));
            EXPECT_EQ(session(fam, seed, true), session(fam, seed, false));
        }
}

// 30,000 pulses at 50,000 pps need at least 600 ms, so at 123 ms the axis is still under way and
// its position and speed are worth comparing.
TEST(Inspection, ALookSeesWhatACallAtTheSameTimeReads) {
    SimFixture f;
    SimulatedInspection inspection(f.sim);
    f.registerCard(Family::mcx4MF, kCard);
    f.run(Family::mcx4MF, Op::SET_V, {kCard, Y, 50'000});
    f.run(Family::mcx4MF, Op::FIXED_MOVE, {kCard, Y, 30'000});
    f.at(123);
    // The view is taken before the calls below, with no clock step in between. Views index axes
    // from 0, so axes[1] is the axis that calls name Y.
    const AxisView v = inspection.look(kCard).axes[1];
    EXPECT_EQ(v.logicPosition, f.lp(Family::mcx4MF, kCard, Y));
    EXPECT_EQ(v.encoderPosition, f.ep(Family::mcx4MF, kCard, Y));
    EXPECT_EQ(v.speed, f.run(Family::mcx4MF, Op::GET_CV, {kCard, Y}));
    EXPECT_EQ(v.machinePosition, v.logicPosition);
    EXPECT_EQ(v.activity, Activity::Moving);
    EXPECT_TRUE(v.faults.none());
    EXPECT_EQ(faultsText(v.faults), "none");
}

TEST(Inspection, AModuleNotRegisteredOrOutsideTheRackReadsAbsent) {
    SimFixture f;
    SimulatedInspection inspection(f.sim);
    f.registerCard(Family::mcx2MF, 2);
    EXPECT_TRUE(inspection.look(2).present);
    EXPECT_EQ(inspection.look(2).axisCount, 2);
    for (int card : {0, 1, 7, 8, -1}) EXPECT_FALSE(inspection.look(card).present) << card;
    EXPECT_FALSE(inspection.force(1, 0, Input::Home, Force::On));
    // Axis indexes start at 0, so 2 would be a third axis on this two-axis module.
    EXPECT_FALSE(inspection.force(2, 2, Input::Home, Force::On));
    EXPECT_FALSE(inspection.moveSensors(1, 0, AxisSensors{}));
}

struct ForceCase {
    const char* name;
    bool onSensor;  // the axis stands on the home dog
    Force force;
    bool actuated;  // what the line carries then
};

class ForceStates : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceStates, HoldOrReleaseALineWhateverItsSensorSays) {
    const ForceCase& c = GetParam();
    SimFixture f;
    SimulatedInspection inspection(f.sim);
    AxisSensors s;
    // The axis stands at 0: a span up to 100 covers it, one up to -3,000 does not.
    s.home = c.onSensor ? SensorSpan::upTo(100) : SensorSpan::upTo(-3'000);
    f.sim.setSensors(kCard, 0, s);
    f.registerCard(Family::mcx4MF, kCard);
    ASSERT_TRUE(inspection.force(kCard, 0, Input::Home, c.force));
    const InputView home = inspection.look(kCard).axes[0].input(Input::Home);
    // The force leaves the sensor's own reading alone and changes only the line: in onOff, sensed
    // stays true while actuated is false.
    EXPECT_EQ(home.sensed, c.onSensor);
    EXPECT_EQ(home.actuated, c.actuated);
    EXPECT_EQ(home.active, c.actuated);  // active-low wiring, low logic: active while actuated
    EXPECT_EQ(home.force, c.force);
    EXPECT_EQ((f.di(Family::mcx4MF, kCard, X) & di4::kHome) != 0, c.actuated);
    // A force counts even where it agrees with the sensor, as in onOn and offOff.
    EXPECT_EQ(inspection.look(kCard).axes[0].anyForced(), c.force != Force::Wired);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForceStates,
                         ::testing::Values(ForceCase{"offWired", false, Force::Wired, false},
                                           ForceCase{"offOn", false, Force::On, true},
                                           ForceCase{"offOff", false, Force::Off, false},
                                           ForceCase{"onWired", true, Force::Wired, true},
                                           ForceCase{"onOn", true, Force::On, true},
                                           ForceCase{"onOff", true, Force::Off, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A force waiting out the input filter: the view tells the force the input settles at (the last
// to take effect) while the input still has another, and has it once the filter lets it through.
TEST(Inspection, AForceWaitingOutTheInputFilterTellsWhereTheInputSettles) {
    struct Step {
        int filterItem;  // SET_FILTER's delay item, set before the force: 0 is 0.2 us, 7 is 16.384 ms
        Force force;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Force meanwhile;  // a millisecond later
        Force settles;
    };
    const Case cases[] = {
        {"one force", {{7, Force::On}}, Force::Wired, Force::On},
        {"on, then off within the delay", {{7, Force::On}, {7, Force::Off}}, Force::Wired, Force::Off},
        {"the delay shortened before the second", {{7, Force::On}, {0, Force::Off}}, Force::Off, Force::On},
        {"through the shortest delay", {{0, Force::Off}}, Force::Off, Force::Off},
    };
    for (const Case& c : cases) {
        SimFixture f;
        SimulatedInspection inspection(f.sim);
        f.registerCard(Family::mcx4MF, kCard);
        f.at(10);
        for (const Step& s : c.steps) {
            f.run(Family::mcx4MF, Op::SET_FILTER, {kCard, 1, 1, s.filterItem});  // the limit switches of X
            ASSERT_TRUE(inspection.force(kCard, 0, Input::LimitPlus, s.force)) << c.what;
        }
        f.at(11);
        InputView in = inspection.look(kCard).axes[0].input(Input::LimitPlus);
        EXPECT_EQ(in.force, c.meanwhile) << c.what;
        EXPECT_EQ(in.settles, c.settles) << c.what;
        f.at(30);
        in = inspection.look(kCard).axes[0].input(Input::LimitPlus);
        EXPECT_EQ(in.force, c.settles) << c.what;
        EXPECT_EQ(in.settles, c.settles) << c.what;
    }
}

TEST(Inspection, ActivityNamesWhatTheAxisDoes) {
    struct Case {
        const char* what;
        Activity want;
        void (*setUp)(SimFixture&);
    };
    const Case cases[] = {
        {"at rest", Activity::Idle, [](SimFixture&) {}},
        {"jogging", Activity::Moving, [](SimFixture& f) { f.run(Family::mcx4MF, Op::CONTINUE_MOVE, {kCard, X, 5'000}); }},
        {"searching", Activity::Homing,
         [](SimFixture& f) {
             f.run(Family::mcx4MF, Op::SET_HOME_MODE, {kCard, X, 0, 2, 0, 0, 0});
             f.run(Family::mcx4MF, Op::HOME_START, {kCard, X});
         }},
        {"jogged into LMT+", Activity::AtLimit,
         [](SimFixture& f) {
             AxisSensors s;
             // 500 pulses at 5,000 pps take 0.1 s plus the ramp, so the axis is at the switch when
             // the test looks a second later.
             s.limitPlus = SensorSpan::from(500);
             f.sim.moveSensors(kCard, 0, s);
             f.run(Family::mcx4MF, Op::CONTINUE_MOVE, {kCard, X, 5'000});
         }},
        {"EMG raised", Activity::Emg, [](SimFixture& f) { f.sim.forceInput(kCard, 2, Input::Emg, Force::On); }},
        {"EMG during a move", Activity::Emg,
         [](SimFixture& f) {
             f.run(Family::mcx4MF, Op::CONTINUE_MOVE, {kCard, X, 5'000});
             f.at(100);
             f.sim.forceInput(kCard, 0, Input::Emg, Force::On);
             f.at(150);
             f.sim.forceInput(kCard, 0, Input::Emg, Force::Wired);  // the stop stays latched
         }},
        {"drive alarm", Activity::Alarm, [](SimFixture& f) { f.sim.forceInput(kCard, 0, Input::Alarm, Force::On); }},
    };
    for (const Case& c : cases) {
        SimFixture f;
        SimulatedInspection inspection(f.sim);
        f.registerCard(Family::mcx4MF, kCard);
        c.setUp(f);
        // The second counts from the current time because the case with EMG during a move has
        // already advanced the clock to 150 ms.
        f.at(f.clock.nowMs() + 1'000);
        // Axis 0 is read in every case, even where EMG was forced through axis 2, since EMG
        // belongs to the whole card.
        EXPECT_EQ(inspection.look(kCard).axes[0].activity, c.want) << c.what;
    }
}

TEST(Inspection, ASwitchMovedAheadOfARunningMoveStopsItThere) {
    SimFixture f;
    SimulatedInspection inspection(f.sim);
    f.registerCard(Family::mcx4MF, kCard);
    f.run(Family::mcx4MF, Op::CONTINUE_MOVE, {kCard, X, 10'000});
    f.at(500);
    // Starting from the sensors in force keeps the other switches where they are when only the
    // plus limit moves.
    AxisSensors s = inspection.look(kCard).axes[0].sensors;
    const std::int64_t here = inspection.look(kCard).axes[0].machinePosition;
    // 2,000 pulses take 0.2 s at 10,000 pps, well within the 1.5 s before the next look.
    s.limitPlus = SensorSpan::from(here + 2'000);
    ASSERT_TRUE(inspection.moveSensors(kCard, 0, s));
    f.at(2'000);
    const AxisView v = inspection.look(kCard).axes[0];
    // The axis must stop exactly on the switch's edge, with no overrun.
    EXPECT_EQ(v.machinePosition, here + 2'000);
    EXPECT_EQ(v.activity, Activity::AtLimit);
    EXPECT_EQ(f.error(Family::mcx4MF, kCard, X), err::kLimitPlus);
    // Released by the operator, the switch no longer holds the axis: it moves on past it.
    ASSERT_TRUE(inspection.force(kCard, 0, Input::LimitPlus, Force::Off));
    // The axis still stands on the switch, yet the move is accepted because the forced line no
    // longer carries the limit.
    EXPECT_EQ(f.run(Family::mcx4MF, Op::CONTINUE_MOVE, {kCard, X, 10'000}), 1);
    f.at(3'000);
    EXPECT_GT(inspection.look(kCard).axes[0].machinePosition, here + 2'000);
}

TEST(Inspection, TheWheelDrivesOnlyAnAxisUnderIt) {
    SimFixture f;
    SimulatedInspection inspection(f.sim);
    f.registerCard(Family::mcx4MF, kCard);
    // No EXD_MP has been sent yet, so these three counts must move nothing.
    inspection.turnWheel(kCard, 0, 3);
    f.at(1'000);
    EXPECT_EQ(inspection.look(kCard).axes[0].machinePosition, 0);
    f.run(Family::mcx4MF, Op::EXD_MP, {kCard, X, 10});
    EXPECT_EQ(inspection.look(kCard).axes[0].pulser, 10);
    inspection.turnWheel(kCard, 0, 3);
    f.at(2'000);
    // 3 counts at 10 pulses each give 30. The earlier three counts are lost, not saved up, or the
    // axis would stand at 60.
    EXPECT_EQ(inspection.look(kCard).axes[0].machinePosition, 30);
}

} // namespace
} // namespace tarvo::motion::sim
