// `axis` lines of the rack file: the sensors and wiring of simulated axes.
#include "platform/backplane/RackFile.h"
#include "platform/motion/Generic.h"
#include "platform/motion/sim/RackMachines.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

using backplane::parseRackText;

// Slot 3 gets settings for two axes, one named by letter (Y) and one by number (2). The parsed
// values are compared first; then the same machines are applied to simulated modules and driven,
// so that the settings are seen to act.
TEST(RackMachines, AxisLinesSetSensorsOverTheDefaults) {
    const auto parse = parseRackText(
        "3 E\n"
        "axis 3 Y lmt+=500000 lmt-=-400000 nhome=-100..900 home=none index=4000 index-at=7\n"
        "axis 3 2 slmt+=1000 slmt-=-1000 high=HOME,ALM  # comment\n"
        "axis 3 2 slmt+=none\n",
        "rack.txt");
    ASSERT_TRUE(parse.errors.empty()) << parse.errors.front();
    EXPECT_EQ(parse.rack[3], 'E');
    // One entry per axis line, not per axis: the two lines for axis 2 stay apart until
    // applyRackMachines works through them in order.
    ASSERT_EQ(parse.machines.size(), 3u);

    const AxisSensors y = sensorsFor(parse.machines[0]);
    // A single position opens a limit's span outward: lmt+=500000 holds from 500000 upward,
    // lmt-=-400000 from -400000 downward, while -100..900 gives both ends.
    EXPECT_EQ(y.limitPlus, SensorSpan::from(500000));
    EXPECT_EQ(y.limitMinus, SensorSpan::upTo(-400000));
    EXPECT_EQ(y.nearHome, (SensorSpan{-100, 900}));
    EXPECT_TRUE(y.home.empty());
    EXPECT_EQ(y.indexPeriod, 4000);
    EXPECT_EQ(y.indexAt, 7);
    EXPECT_EQ(y.actuatedLevel, AxisSensors{}.actuatedLevel);

    const AxisSensors z = sensorsFor(parse.machines[1]);
    EXPECT_EQ(z.limitPlus, AxisSensors{}.limitPlus);  // not named: the default
    // machines[1] holds the middle line alone, so the + software limit is still 1000 here;
    // slmt+=none sits in machines[2].
    EXPECT_EQ(z.softLimitPlus, 1000);
    EXPECT_EQ(z.softLimitMinus, -1000);
    EXPECT_EQ(z.actuatedLevel[static_cast<std::size_t>(Input::Home)], 1);
    EXPECT_EQ(z.actuatedLevel[static_cast<std::size_t>(Input::Alarm)], 1);
    EXPECT_EQ(z.actuatedLevel[static_cast<std::size_t>(Input::LimitMinus)], 0);

    // Applied in order: the later line drops the + software limit, keeps the rest.
    ui::VirtualClock clock;
    SimulatedModules sim{clock};
    applyRackMachines(sim, parse.machines);
    GenericLibraries generic{sim};
    const Libraries libs = generic.libraries();
    call(libs, Family::mcx4MF, Op::REGISTRATION, {3, 3});
    call(libs, Family::mcx4MF, Op::RESET_CARD, {3});
    // The 4 is an axis mask, not an axis number: 1 << 2 selects the axis that the rack text calls
    // 2.
    call(libs, Family::mcx4MF, Op::SET_V, {3, 4, 20000});
    call(libs, Family::mcx4MF, Op::FIXED_MOVE, {3, 4, 3000});
    clock.advanceTo(10000);
    // 3000 lies beyond the dropped limit of 1000, so reaching it shows that the last line was
    // applied.
    EXPECT_EQ(call(libs, Family::mcx4MF, Op::GET_LP, {3, 4}), 3000);
    // From 3000 this move aims at -2000. The call still returns 1, and the - software limit kept
    // from the earlier line ends the move at -1000.
    EXPECT_EQ(call(libs, Family::mcx4MF, Op::FIXED_MOVE, {3, 4, -5000}), 1);
    clock.advanceTo(20000);
    EXPECT_EQ(call(libs, Family::mcx4MF, Op::GET_LP, {3, 4}), -1000);
    // HOME and ALM wired active-high with the logic still low: lit at rest; set right, dark.
    EXPECT_EQ(call(libs, Family::mcx4MF, Op::GET_DI_ALL, {3, 4}) & (di4::kAlarm | di4::kHome),
              di4::kAlarm | di4::kHome);
    call(libs, Family::mcx4MF, Op::SET_HOME_EDGE, {3, 4, 1});
    call(libs, Family::mcx4MF, Op::SET_ALARM, {3, 4, 1, 1});
    EXPECT_EQ(call(libs, Family::mcx4MF, Op::GET_DI_ALL, {3, 4}) & (di4::kAlarm | di4::kHome), 0);
}

// One bad line spoils the whole text: the valid "3 E" before it is dropped as well.
TEST(RackMachines, BadAxisLinesAreReportedAndTheDefaultRackIsUsed) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Among the less obvious cases, home=5..1 runs backward, high=HOME, ends in an empty name, and
    // 99999999999999999 is refused although it would fit a signed 64-bit integer.
    const Case cases[] = {
        {"axis", "an axis line needs a slot and an axis"},
        {"axis 3", "an axis line needs a slot and an axis"},
        {"axis 8 X", "slot \"8\" is not 1 to 7"},
        {"axis 3 V", "\"V\" is not an axis (X, Y, Z, U or 0 to 3)"},
        {"axis 3 X lmt+", "\"lmt+\" is not KEY=VALUE"},
        {"axis 3 X lmt+=far", "bad value in \"lmt+=far\""},
        {"axis 3 X home=5..1", "bad value in \"home=5..1\""},
        {"axis 3 X index=-1", "bad value in \"index=-1\""},
        {"axis 3 X slmt+=99999999999999999", "bad value in \"slmt+=99999999999999999\""},
        {"axis 3 X high=HOME,", "bad value in \"high=HOME,\""},
        {"axis 3 X high=DOOR", "bad value in \"high=DOOR\""},
        {"axis 3 X speed=5", "unknown setting \"speed=5\""},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.line);
        const auto parse = parseRackText(std::string("3 E\n") + tc.line + "\n", "rack.txt");
        // Comparing the whole vector also checks that a bad line yields one message, not several.
        EXPECT_EQ(parse.errors, std::vector<std::string>{std::string("rack.txt line 2: ") + tc.error});
        EXPECT_EQ(parse.rack, backplane::defaultRack());
        EXPECT_TRUE(parse.machines.empty());
    }
}

} // namespace
} // namespace tarvo::motion::sim
