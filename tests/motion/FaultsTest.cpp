// Faults of the machine around a simulated axis, seen only through the library calls: what
// GET_LP, GET_EP, GET_DI_ALL and GET_ERROR_CODE read over time, clearing, RESET_CARD, and what a
// call costs however long a fault has acted.
#include "platform/motion/sim/Inspection.h"
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 3;
constexpr Family kFamilies[] = {Family::mcx4MF, Family::mcx2MF, Family::mcx4H};

std::uint16_t alarmBit(Family f) { return f == Family::mcx2MF ? di2::kAlarm : di4::kAlarm; }
std::uint16_t limitPlusBit(Family f) { return f == Family::mcx2MF ? di2::kLimitPlus : di4::kLimitPlus; }

// An axis at SV = V = 1000 pps, so that pulse n goes out at n ms from a move's start.
struct FaultRig : SimFixture {
    Family fam;
    explicit FaultRig(Family family, const AxisSensors& sensors = {}) : fam(family) {
        sim.setSensors(kCard, 0, sensors);
        registerCard(fam, kCard);
    }
    std::int32_t call(Op op, CallArgs a) { return run(fam, op, a); }
    std::int32_t move(std::int64_t pulses) { return call(Op::FIXED_MOVE, {kCard, X, pulses}); }
    // A fixed move from rest that runs to its end.
    void moveAndWait(std::int64_t pulses) {
        move(pulses);
        at(clock.nowMs() + (pulses < 0 ? -pulses : pulses) + 5);
    }
    std::int32_t lp() { return SimFixture::lp(fam, kCard, X); }
    std::int32_t ep() { return SimFixture::ep(fam, kCard, X); }
    std::uint16_t di() { return SimFixture::di(fam, kCard, X); }
    std::uint16_t error() { return SimFixture::error(fam, kCard, X); }
    bool busy() { return sim.readout(kCard, 0)->busy; }
    bool set(const AxisFault& fault) { return sim.setFault(kCard, 0, fault); }
    const Axis& axis() const { return sim.module(kCard)->axes[0]; }
};

std::string familyName(Family f) { return familyPrefix(f); }

TEST(Faults, SlipCountIsExactForAnyDistanceEitherWay) {
    struct Case {
        std::int64_t k, lost, every, counted;
    };
    const Case cases[] = {
        {0, 1, 4, 0},         {3, 1, 4, 3},          {4, 1, 4, 3},
        {5, 1, 4, 4},         {8, 1, 4, 6},          {-1, 1, 4, 0},  // backward the first pulse of four is lost
        {-2, 1, 4, -1},       {-4, 1, 4, -3},        {-8, 1, 4, -6},
        {100, 100, 100, 0},   {-7, 100, 100, 0},     {99, 2, 100, 98},  // all lost: the encoder stands
        {1'000'000'000'000, 3, 1000, 997'000'000'000}, {-1'000'000'000'000, 3, 1000, -997'000'000'000},
        {2'147'483'647, 1, 2'147'483'647, 2'147'483'646},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slipCount(c.k, c.lost, c.every), c.counted) << c.k << " " << c.lost << "/" << c.every;
}

TEST(Faults, NamesTextsAndRanges) {
    for (int k = 0; k < kFaultKindCount; ++k) {
        const auto kind = static_cast<FaultKind>(k);
        EXPECT_EQ(parseFaultKindName(faultKindName(kind)), kind);
    }
    EXPECT_EQ(parseFaultKindName("Dead-Encoder"), FaultKind::DeadEncoder);
    EXPECT_FALSE(parseFaultKindName("dead"));
    EXPECT_FALSE(parseFaultKindName(""));

    AxisFaults all;
    all.slip = AxisFaults::Slip{2, 100};
    all.deadEncoder = all.stuck = true;
    all.alarmAfter = 500;
    all.chatterMs = 40;
    EXPECT_EQ(faultsText(all), "slip:2/100,dead-encoder,stuck,alarm-after:500,chatter:40");
    AxisFaults some;
    some.alarmAfter = 0;
    EXPECT_EQ(faultsText(some), "alarm");
    EXPECT_EQ(faultsText({}), "none");

    struct Range {
        AxisFault fault;
        bool ok;
    };
    const Range ranges[] = {
        {AxisFault::slip(1, 1), true},           {AxisFault::slip(1, kMaxFaultCount), true},
        {AxisFault::slip(0, 10), false},         {AxisFault::slip(11, 10), false},
        {AxisFault::slip(1, 0), false},          {AxisFault::slip(1, kMaxFaultCount + 1), false},
        {AxisFault::alarm(0), true},             {AxisFault::alarm(kMaxFaultCount), true},
        {AxisFault::alarm(-1), false},           {AxisFault::chatter(1), true},
        {AxisFault::chatter(kMaxChatterMs), true}, {AxisFault::chatter(0), false},
        {AxisFault::chatter(kMaxChatterMs + 1), false}, {AxisFault::stuck(), true},
    };
    for (const Range& r : ranges) {
        EXPECT_EQ(!faultProblem(r.fault), r.ok) << faultKindName(r.fault.kind) << " " << r.fault.lost << " "
                                                << r.fault.every << " " << r.fault.afterPulses << " "
                                                << r.fault.chatterMs;
        FaultRig rig(Family::mcx4MF);
        EXPECT_EQ(rig.set(r.fault), r.ok);  // a fault out of range is refused and sets nothing
        EXPECT_EQ(rig.sim.faults(kCard, 0)->none(), !r.ok);
    }
    FaultRig rig(Family::mcx2MF);
    EXPECT_FALSE(rig.sim.setFault(kCard, 2, AxisFault::stuck()));  // the MCX-2 has no axis Z
    EXPECT_FALSE(rig.sim.setFault(5, 0, AxisFault::stuck()));      // no module in slot 5
    EXPECT_FALSE(rig.sim.clearFaults(5, 0));
    EXPECT_EQ(rig.sim.faults(5, 0), nullptr);
}

// The encoder counts 3 of every 4 pulses from where the slip began; back there it reads what it
// read then; cleared, it counts every pulse again and what was lost stays lost.
TEST(Faults, EncoderSlipLosesPulsesInProportionAndClearingKeepsTheCount) {
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        FaultRig r(fam);
        r.moveAndWait(1000);
        ASSERT_TRUE(r.set(AxisFault::slip(1, 4)));
        struct Step {
            std::int64_t move;
            std::int32_t lp, ep;
        };
        const Step steps[] = {{4000, 5000, 4000}, {2, 5002, 4002}, {-4000, 1002, 1002}, {-1000, 2, 252}};
        for (const Step& s : steps) {
            r.moveAndWait(s.move);
            EXPECT_EQ(r.lp(), s.lp) << s.move;
            EXPECT_EQ(r.ep(), s.ep) << s.move;
        }
        ASSERT_TRUE(r.sim.clearFault(kCard, 0, FaultKind::Slip));
        EXPECT_EQ(r.ep(), 252);
        r.moveAndWait(1000);
        EXPECT_EQ(r.lp(), 1002);
        EXPECT_EQ(r.ep(), 1252);
        EXPECT_EQ(r.error(), 0);  // the module knows nothing of it
    }
}

TEST(Faults, EncoderSlipReadsMidMoveFromThePulsesSoFar) {
    FaultRig r(Family::mcx4MF);
    ASSERT_TRUE(r.set(AxisFault::slip(1, 10)));
    r.move(100'000);
    for (std::int64_t t : {1000, 2345, 50'000}) {
        r.at(t);
        const std::int32_t lp = r.lp();
        EXPECT_EQ(r.ep(), slipCount(lp, 1, 10)) << t;
    }
}

// Servo on, the encoder stands; LP goes on, so LP - EP grows. Cleared, it counts again from
// there; with the servo off it holds as it always does.
TEST(Faults, DeadEncoderHoldsWhileTheServoIsOn) {
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        FaultRig r(fam);
        r.moveAndWait(700);
        ASSERT_TRUE(r.set(AxisFault::deadEncoder()));
        struct Step {
            const char* what;
            std::int32_t lp, ep;
        };
        auto check = [&](const Step& s) {
            EXPECT_EQ(r.lp(), s.lp) << s.what;
            EXPECT_EQ(r.ep(), s.ep) << s.what;
        };
        r.moveAndWait(2000);
        check({"dead", 2700, 700});
        r.call(Op::SERVO_OFF, {kCard, X});
        r.moveAndWait(300);
        check({"dead, servo off", 3000, 700});
        ASSERT_TRUE(r.sim.clearFault(kCard, 0, FaultKind::DeadEncoder));
        r.moveAndWait(300);
        check({"cleared, servo off", 3300, 700});
        r.call(Op::SERVO_ON, {kCard, X});
        r.moveAndWait(-1000);
        check({"cleared, servo on", 2300, -300});
        EXPECT_EQ(r.error(), 0);
    }
}

// Pulses go out and the logic counter counts them; the machine stands, so the encoder and the
// switches stay as they were: the limit that would stop the move is never reached. Cleared, the
// machine goes on from where it stood, its switches that much further along the pulses.
TEST(Faults, StuckMechanicsLetThePulsesRunOnWhileTheMachineStands) {
    AxisSensors s;
    s.limitPlus = SensorSpan::from(3000);
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        FaultRig r(fam, s);
        SimulatedInspection look(r.sim);
        r.moveAndWait(1000);
        ASSERT_TRUE(r.set(AxisFault::stuck()));
        r.call(Op::CONTINUE_MOVE, {kCard, X, 1000});
        r.at(r.clock.nowMs() + 5000);
        EXPECT_TRUE(r.busy());
        EXPECT_NEAR(r.lp(), 6000, 1);
        EXPECT_EQ(r.ep(), 1000);
        EXPECT_EQ(r.di() & limitPlusBit(fam), 0);
        EXPECT_EQ(look.look(kCard).axes[0].machinePosition, 1000);
        EXPECT_EQ(faultsText(look.look(kCard).axes[0].faults), "stuck");
        ASSERT_TRUE(r.sim.clearFaults(kCard, 0));
        const std::int32_t lpAtClear = r.lp();
        r.at(r.clock.nowMs() + 2500);  // the limit is 2000 pulses ahead of the machine
        EXPECT_FALSE(r.busy());
        EXPECT_EQ(r.lp(), lpAtClear + 2000);
        EXPECT_EQ(r.ep(), 3000);
        EXPECT_EQ(r.error(), err::kLimitPlus);
        EXPECT_NE(r.di() & limitPlusBit(fam), 0);
        const AxisView v = look.look(kCard).axes[0];
        EXPECT_EQ(v.machinePosition, 3000);
        EXPECT_EQ(v.machinePosition + v.logicOffset, v.logicPosition);
    }
}

// A software limit is on the logic counter: it stops the axis whatever the machine does.
TEST(Faults, StuckMechanicsStillStopAtASoftwareLimit) {
    AxisSensors s;
    s.softLimitPlus = 2500;
    FaultRig r(Family::mcx4MF, s);
    ASSERT_TRUE(r.set(AxisFault::stuck()));
    r.call(Op::CONTINUE_MOVE, {kCard, X, 1000});
    r.at(4000);
    EXPECT_FALSE(r.busy());
    EXPECT_EQ(r.lp(), 2500);
    EXPECT_EQ(r.ep(), 0);
    EXPECT_EQ(r.error() & err::kSoftLimitPlus, err::kSoftLimitPlus);
}

// ALM at once: the status word shows it and INP drops; enabled by SET_ALARM it stops a move at
// once (16) and refuses the next; cleared, moves go again. Not enabled, the axis runs on.
TEST(Faults, DriveAlarmAtOnceStopsTheAxisOnlyWhenEnabled) {
    struct Case {
        bool enabled;
        bool stops;
    };
    for (Family fam : kFamilies)
        for (const Case c : {Case{true, true}, Case{false, false}}) {
            SCOPED_TRACE(familyName(fam) + (c.enabled ? " enabled" : " not enabled"));
            FaultRig r(fam);
            r.call(Op::SET_ALARM, {kCard, X, c.enabled ? 1 : 0, 0});
            r.move(5000);
            r.at(1000);
            ASSERT_TRUE(r.set(AxisFault::alarm()));
            EXPECT_NE(r.di() & alarmBit(fam), 0);
            r.at(3000);
            EXPECT_EQ(r.busy(), !c.stops);
            EXPECT_EQ(r.lp(), c.stops ? 1000 : 3000);
            EXPECT_EQ(r.error(), c.stops ? err::kAlarm : 0);
            r.at(6000);
            EXPECT_EQ(r.move(100) != 0, !c.stops);
            r.at(7000);
            ASSERT_TRUE(r.sim.clearFaults(kCard, 0));
            EXPECT_EQ(r.di() & alarmBit(fam), 0);
            EXPECT_EQ(r.move(100), 1);
        }
}

TEST(Faults, DriveAlarmDropsInPosition) {
    FaultRig r(Family::mcx4MF);
    EXPECT_NE(r.di() & di4::kInPosition, 0);
    r.set(AxisFault::alarm());
    EXPECT_EQ(r.di() & (di4::kInPosition | di4::kAlarm), di4::kAlarm);
}

// ALM comes with the N-th pulse output since the fault was set, whichever way the pulses go;
// enabled, it stops the axis exactly there.
TEST(Faults, DriveAlarmAfterNPulsesCountsEveryMoveAndStopsOnThePulse) {
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        FaultRig r(fam);
        r.call(Op::SET_ALARM, {kCard, X, 1, 0});
        ASSERT_TRUE(r.set(AxisFault::alarm(2500)));
        r.moveAndWait(1000);
        r.moveAndWait(-1000);
        EXPECT_EQ(r.di() & alarmBit(fam), 0);
        EXPECT_EQ(r.move(2000), 1);
        r.at(r.clock.nowMs() + 499);
        EXPECT_TRUE(r.busy());
        r.at(r.clock.nowMs() + 100);
        EXPECT_FALSE(r.busy());
        EXPECT_EQ(r.lp(), 500);
        EXPECT_EQ(r.error(), err::kAlarm);
        EXPECT_NE(r.di() & alarmBit(fam), 0);
        r.call(Op::RESET_CARD, {kCard});  // the drive's alarm is not the module's
        EXPECT_NE(r.di() & alarmBit(fam), 0);
        EXPECT_EQ(r.move(-10), 1);  // not enabled after the reset: ALM does not stop the axis
    }
}

TEST(Faults, DriveAlarmAfterNPulsesLightsTheLampMidMoveWhenNotEnabled) {
    FaultRig r(Family::mcx2MF);
    ASSERT_TRUE(r.set(AxisFault::alarm(1500)));
    r.move(3000);
    struct Sample {
        std::int64_t at;
        bool alarm;
    };
    for (const Sample s : {Sample{1000, false}, Sample{1490, false}, Sample{1510, true}, Sample{2800, true},
                           Sample{4000, true}}) {
        r.at(s.at);
        EXPECT_EQ((r.di() & di2::kAlarm) != 0, s.alarm) << s.at;
        EXPECT_EQ((r.di() & di2::kReady) != 0, !s.alarm) << s.at;
    }
    EXPECT_EQ(r.lp(), 3000);
}

// SET_ALARM sent while the axis runs towards a drive alarm still to come: the alarm stops it.
TEST(Faults, DriveAlarmEnabledDuringAMoveStopsItWhenItComes) {
    FaultRig r(Family::mcx4H);
    ASSERT_TRUE(r.set(AxisFault::alarm(2000)));
    r.move(5000);
    r.at(1000);
    r.call(Op::SET_ALARM, {kCard, X, 1, 0});
    r.at(4000);
    EXPECT_EQ(r.lp(), 2000);
    EXPECT_EQ(r.error(), err::kAlarm);
}

// A path stops where one of its axes' drive alarm comes: X has put out 300 pulses there.
TEST(Faults, DriveAlarmAfterNPulsesStopsAnInterpolation) {
    FaultRig r(Family::mcx4MF);
    r.call(Op::SET_ALARM, {kCard, X | Y, 1, 0});
    r.call(Op::SET_VV, {kCard, 1000});
    ASSERT_TRUE(r.set(AxisFault::alarm(300)));
    ASSERT_EQ(r.call(Op::LINE_2D, {kCard, 1000, 500}), 1);
    r.at(5000);
    EXPECT_EQ(r.lp(), 300);
    EXPECT_EQ(r.SimFixture::lp(Family::mcx4MF, kCard, Y), 150);
    EXPECT_EQ(r.error(), err::kAlarm);
    EXPECT_FALSE(r.busy());
}

// Reached, the switch toggles every 3 ms for the chatter's time, then stays actuated; the
// module's stop logic holds it from the first contact, so a move towards it is refused throughout.
TEST(Faults, ChatteringLimitSwitchTogglesForItsTimeThenStays) {
    AxisSensors s;
    s.limitPlus = SensorSpan::from(2000);
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        FaultRig r(fam, s);
        SimulatedInspection look(r.sim);
        ASSERT_TRUE(r.set(AxisFault::chatter(30)));
        r.move(5000);  // reaches the switch 2000 ms on and stops there
        r.at(2000);
        EXPECT_EQ(r.lp(), 2000);
        struct Sample {
            std::int64_t at;
            bool actuated;
        };
        const Sample samples[] = {{2002, true},  {2004, false}, {2007, true},  {2010, false}, {2013, true},
                                  {2016, false}, {2031, true},  {2040, true},  {9000, true}};
        for (const Sample& x : samples) {
            r.at(x.at);
            EXPECT_EQ((r.di() & limitPlusBit(fam)) != 0, x.actuated) << x.at;
            EXPECT_EQ(look.look(kCard).axes[0].input(Input::LimitPlus).actuated, x.actuated) << x.at;
            if (x.at == 2004) EXPECT_EQ(r.move(10), 0);  // released in the status word only
        }
        EXPECT_EQ(r.error(), err::kLimitPlus);
        // Away and back: it chatters again; cleared, it reads steady.
        r.moveAndWait(-100);
        r.call(Op::CONTINUE_MOVE, {kCard, X, 1000});
        r.at(r.clock.nowMs() + 100);
        const std::int64_t back = r.clock.nowMs();
        r.at(back + 4);
        EXPECT_EQ(r.di() & limitPlusBit(fam), 0);
        ASSERT_TRUE(r.sim.clearFault(kCard, 0, FaultKind::Chatter));
        EXPECT_NE(r.di() & limitPlusBit(fam), 0);
    }
}

// The inspection tells when an input of a standing axis next changes by itself: a chattering
// switch at its next toggle (at the end of the chatter if it is released then), a force at the
// time the input filter lets it through; never once nothing will.
TEST(Faults, TheInspectionTellsWhenAnInputNextChangesByItself) {
    AxisSensors s;
    s.limitPlus = SensorSpan::from(2000);
    FaultRig r(Family::mcx4MF, s);
    SimulatedInspection look(r.sim);
    auto next = [&] { return look.look(kCard).axes[0].inputsChangeAt; };
    EXPECT_EQ(next(), kForever) << "nothing set";
    ASSERT_TRUE(r.set(AxisFault::chatter(30)));
    EXPECT_EQ(next(), kForever) << "a chatter, the switch not reached";
    r.move(5000);  // reaches the switch 2000 ms on and stops there
    struct Sample {
        std::int64_t at;
        double next;
    };
    const Sample samples[] = {{2000, 2003}, {2001, 2003}, {2004, 2006}, {2025, 2027},
                              {2028, 2030}, {2029, 2030}, {2030, kForever}, {5000, kForever}};
    for (const Sample& x : samples) {
        r.at(x.at);
        if (x.next == kForever) EXPECT_EQ(next(), kForever) << x.at;
        else EXPECT_NEAR(next(), x.next, 1e-3) << x.at;  // to a microsecond: the moment it is reached is computed
    }
    r.call(Op::SET_FILTER, {kCard, X, 1, 7});  // 16.384 ms on the limit switches
    ASSERT_TRUE(r.sim.forceInput(kCard, 0, Input::LimitMinus, Force::On));
    EXPECT_DOUBLE_EQ(next(), 5000 + 16.384);
    r.at(5017);
    EXPECT_EQ(next(), kForever);
    EXPECT_TRUE(look.look(kCard).axes[0].input(Input::LimitMinus).actuated);
}

// Faults are the machine's: RESET_CARD and a new registration leave them acting.
TEST(Faults, EveryFaultOutlivesResetAndRegistration) {
    AxisSensors s;
    s.limitPlus = SensorSpan::from(2000);
    struct Case {
        AxisFault fault;
        std::int32_t lp, ep;
        bool alarm, limit;  // after a move of 3000 from the reset
    };
    const Case cases[] = {
        {AxisFault::slip(1, 2), 2000, 1000, false, true},
        {AxisFault::deadEncoder(), 2000, 0, false, true},
        {AxisFault::stuck(), 3000, 0, false, false},
        {AxisFault::alarm(), 2000, 2000, true, true},  // not enabled by SET_ALARM after the reset: no stop
        // Read 1005 ms after the switch was reached: a half period in which it reads released.
        {AxisFault::chatter(60'000), 2000, 2000, false, false},
    };
    for (bool registration : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(faultKindName(c.fault.kind)) + (registration ? " registration" : " reset"));
            FaultRig r(Family::mcx4MF, s);
            ASSERT_TRUE(r.set(c.fault));
            if (registration) r.registerCard(Family::mcx4MF, kCard);
            else r.call(Op::RESET_CARD, {kCard});
            EXPECT_EQ(r.sim.faults(kCard, 0)->has(c.fault.kind), true);
            r.moveAndWait(3000);
            EXPECT_EQ(r.lp(), c.lp);
            EXPECT_EQ(r.ep(), c.ep);
            EXPECT_EQ((r.di() & di4::kAlarm) != 0, c.alarm);
            EXPECT_EQ((r.di() & di4::kLimitPlus) != 0, c.limit);
        }
}

// A call costs no more after a long time or many pulses under faults than after a short one:
// nothing but the switch reached is an event, whatever the slip, the chatter or the readings.
TEST(Faults, EventsDoNotGrowWithTimeOrPulsesUnderFaults) {
    auto eventsFor = [](std::int64_t runMs, bool readEveryMs) {
        AxisSensors s;
        s.limitPlus = SensorSpan{};  // no switch: the move runs on
        FaultRig r(Family::mcx4MF, s);
        r.call(Op::SET_SV, {kCard, X, 100'000});
        r.call(Op::SET_V, {kCard, X, 100'000});
        r.set(AxisFault::slip(3, 7));
        r.set(AxisFault::chatter(60'000));
        r.set(AxisFault::alarm(2'000'000'000));  // not enabled: a lamp, no stop
        r.move(1000);  // one event: its end
        r.at(50);
        r.call(Op::CONTINUE_MOVE, {kCard, X, 100'000});
        for (std::int64_t t = 50; t <= runMs; t += readEveryMs ? 1 : runMs - 50) {
            r.at(t);
            r.ep();
            r.di();
        }
        return r.axis().eventsHandled();
    };
    const std::uint64_t brief = eventsFor(60, false);
    EXPECT_GE(brief, 1u);
    EXPECT_EQ(eventsFor(9'000'000, false), brief);  // 2.5 hours, 9e11 pulses
    EXPECT_EQ(eventsFor(20'000, true), brief);      // read every millisecond
}

// The same calls at the same times give the same results, with faults set and cleared on the way,
// whether or not the rack is looked at in between.
TEST(Faults, ResultsAreDeterministicWithFaultsComingAndGoing) {
    auto session = [](std::uint64_t seed, bool looking) {
        AxisSensors s;
        s.limitPlus = SensorSpan::from(20'000);
        s.limitMinus = SensorSpan::upTo(-20'000);
        FaultRig r(Family::mcx4MF, s);
        r.sim.setSensors(kCard, 1, s);
        SimulatedInspection look(r.sim);
        std::mt19937_64 rng(seed);
        std::vector<std::int32_t> out;
        r.call(Op::SET_V, {kCard, X | Y, 20'000});
        r.call(Op::SET_ALARM, {kCard, X | Y, 1, 0});
        r.call(Op::SET_VV, {kCard, 8000});
        std::int64_t t = 0;
        for (int step = 0; step < 300; ++step) {
            const std::int64_t until = t + static_cast<std::int64_t>(rng() % 50);
            for (; t < until; ++t) {
                r.at(t);
                if (looking) look.look(kCard);
            }
            const int axis = static_cast<int>(rng() % 2);
            const int mask = 1 << axis;
            switch (rng() % 11) {
            case 0: out.push_back(r.call(Op::FIXED_MOVE, {kCard, mask, static_cast<std::int64_t>(rng() % 50'000) - 25'000})); break;
            case 1: out.push_back(r.call(Op::CONTINUE_MOVE, {kCard, mask, rng() % 2 ? 9000 : -9000})); break;
            case 2: out.push_back(r.call(Op::LINE_2D, {kCard, static_cast<std::int64_t>(rng() % 9000) - 4500, 3000})); break;
            case 3: out.push_back(r.call(Op::CLEAR_STOP, {kCard})); break;
            case 4: r.sim.setFault(kCard, axis, AxisFault::slip(1 + static_cast<std::int64_t>(rng() % 5), 9)); break;
            case 5: r.sim.setFault(kCard, axis, AxisFault::stuck()); break;
            case 6: r.sim.setFault(kCard, axis, AxisFault::alarm(static_cast<std::int64_t>(rng() % 20'000))); break;
            case 7: r.sim.setFault(kCard, axis, AxisFault::chatter(1 + static_cast<std::int64_t>(rng() % 100))); break;
            case 8: r.sim.setFault(kCard, axis, AxisFault::deadEncoder()); break;
            case 9: r.sim.clearFaults(kCard, axis); break;
            default: out.push_back(r.call(Op::STOP_SLOWLY, {kCard, mask})); break;
            }
            for (Op read : {Op::GET_LP, Op::GET_EP, Op::GET_DI_ALL, Op::GET_ERROR_CODE, Op::GET_CV})
                for (int m : {X, Y}) out.push_back(r.call(read, {kCard, m}));
        }
        return out;
    };
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const auto first = session(seed, false);
        EXPECT_EQ(session(seed, false), first);
        EXPECT_EQ(session(seed, true), first);
    }
}

// A fault set and cleared before anything moves leaves every result as it was without it.
TEST(Faults, AFaultClearedAtOnceChangesNothing) {
    auto run = [](bool touch) {
        AxisSensors s;
        s.limitPlus = SensorSpan::from(4000);
        FaultRig r(Family::mcx4H, s);
        if (touch)
            for (const AxisFault& f : {AxisFault::slip(1, 3), AxisFault::deadEncoder(), AxisFault::stuck(),
                                       AxisFault::alarm(10), AxisFault::chatter(50)}) {
                r.set(f);
                r.sim.clearFaults(kCard, 0);
            }
        std::vector<std::int32_t> out;
        r.move(6000);
        for (std::int64_t t = 0; t < 6000; t += 7) {
            r.at(t);
            out.push_back(r.lp());
            out.push_back(r.ep());
            out.push_back(r.di());
            out.push_back(r.error());
        }
        return out;
    };
    EXPECT_EQ(run(true), run(false));
}

// The Rack window sets and clears faults through the inspection interface; a rack that cannot
// have faults set (the interface's defaults) refuses them.
TEST(Faults, TheInspectionSetsClearsAndShowsThem) {
    FaultRig r(Family::mcx4MF);
    SimulatedInspection look(r.sim);
    EXPECT_TRUE(look.setFault(kCard, 0, AxisFault::alarm()));
    EXPECT_TRUE(look.setFault(kCard, 0, AxisFault::slip(2, 9)));
    EXPECT_FALSE(look.setFault(kCard, 0, AxisFault::chatter(0)));
    EXPECT_FALSE(look.setFault(kCard, 4, AxisFault::stuck()));
    const AxisView v = look.look(kCard).axes[0];
    EXPECT_EQ(faultsText(v.faults), "slip:2/9,alarm");
    EXPECT_EQ(v.activity, Activity::Alarm);
    EXPECT_TRUE(v.input(Input::Alarm).actuated && v.input(Input::Alarm).sensed && v.input(Input::Alarm).active);
    EXPECT_TRUE(look.clearFault(kCard, 0, FaultKind::Alarm));
    EXPECT_EQ(faultsText(look.look(kCard).axes[0].faults), "slip:2/9");
    EXPECT_EQ(look.look(kCard).axes[0].activity, Activity::Idle);
    EXPECT_TRUE(look.clearFaults(kCard, 0));
    EXPECT_TRUE(look.look(kCard).axes[0].faults.none());

    struct RealRack final : RackInspection {
        ModuleView none;
        const ModuleView& look(int) override { return none; }
        bool force(int, int, Input, Force) override { return false; }
        bool moveSensors(int, int, const AxisSensors&) override { return false; }
        bool turnWheel(int, int, std::int64_t) override { return false; }
        void setChangeObserver(std::function<void()>) override {}
    } real;
    EXPECT_FALSE(real.setFault(kCard, 0, AxisFault::stuck()));
    EXPECT_FALSE(real.clearFaults(kCard, 0));
}

} // namespace
} // namespace tarvo::motion::sim
