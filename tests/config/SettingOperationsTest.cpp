// The setting operations without the dialog: records written, the one call made, its echo.
#include "config/SettingOperations.h"
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tarvo::config {
namespace {

// Builds the operations over a recording library with one module selected. The members are
// declared in dependency order: the libraries hold a reference to the recorder, and the operations
// are given the table and the module access. Destruction runs in reverse, so neither outlives what
// it was built from. The two pointers are filled in the constructor body, after the selection is
// in the state.
struct Selected {
    AppState state;
    motion::CallRecorder recorder;
    motion::GenericLibraries generic{recorder};
    ConfigTable table;
    std::unique_ptr<modules::ModuleAccess> access;
    std::unique_ptr<SettingOperations> ops;

    // The index and the mask are given separately and are not checked against each other here, so
    // a row has to keep them consistent. A single axis n goes with mask 1 << n, for example index
    // 1 with mask 2. A whole module goes with an index equal to its axis count and a mask with all
    // its bits set: 4 with 15, or 2 with 3 on a two-axis module.
    Selected(std::uint8_t slot, std::uint8_t code, std::int32_t axisIndex, std::int32_t axisMask) {
        state.moduleCodes[slot] = code;
        state.currentSlot = slot;
        state.axisIndex = axisIndex;
        state.axisMask = axisMask;
        access = std::make_unique<modules::ModuleAccess>(state, generic.libraries());
        ops = std::make_unique<SettingOperations>(table, *access);
    }
};

// One row: the selection to set up, the operation to run on it, and what must come out as text and
// as records.
struct Case {
    const char* what;
    std::uint8_t slot;
    std::uint8_t code;
    std::int32_t axisIndex;
    std::int32_t axisMask;
    std::function<Echo(SettingOperations&)> run;
    // The same string is compared with the returned echo and with the recorded call, so these rows
    // use values that both sides print alike. Values that differ between the two belong in
    // EchoCase.
    const char* echo;                          // nullptr: no call
    // Axis indices within the selected slot whose records must satisfy the predicate. Records
    // outside this list have to equal a default AxisConfig.
    std::vector<int> axesWritten;
    // Runs once for each written axis. Where no axis is listed it is never called, so the rows
    // without a module can simply return false.
    std::function<bool(const AxisConfig&)> written;
};

class SettingOperationCases : public ::testing::TestWithParam<Case> {};

// Runs one operation on a fresh table and recorder, then checks the echo, the calls and the whole
// table. Because the table starts with defaults, a record that differs from AxisConfig{} must have
// been changed by this operation.
TEST_P(SettingOperationCases, WritesTheTargetRecordsAndMakesOneCallEchoedAsMade) {
    const Case& c = GetParam();
    Selected s(c.slot, c.code, c.axisIndex, c.axisMask);
    const Echo echo = c.run(*s.ops);
    if (c.echo) {
        ASSERT_TRUE(echo.has_value()) << c.what;
        EXPECT_EQ(*echo, c.echo) << c.what;
        // Comparing the complete list of lines also proves that there was exactly one call; a
        // repeated or additional call would make the vectors differ.
        EXPECT_EQ(s.recorder.lines(), std::vector<std::string>{c.echo}) << c.what;
    } else {
        EXPECT_FALSE(echo.has_value()) << c.what;
        EXPECT_TRUE(s.recorder.lines().empty()) << c.what;
    }
    // Reads all 9 * 4 = 36 records, not just the expected ones, so a write to a neighbouring slot
    // or a further axis fails the test as well.
    for (int slot = 0; slot < 9; ++slot) {
        for (int axis = 0; axis < 4; ++axis) {
            // Both the slot and the axis must match. For the pulse mode row on slot 3 with axes
            // {1}, the single target is record (3, 1) and the other 35 must still be defaults.
            const bool target = slot == c.slot && std::find(c.axesWritten.begin(), c.axesWritten.end(), axis) !=
                                                       c.axesWritten.end();
            const AxisConfig r = s.table.axisRecord(slot, axis);
            if (target)
                EXPECT_TRUE(c.written(r)) << c.what << " slot " << slot << " axis " << axis;
            else
                EXPECT_EQ(r, AxisConfig{}) << c.what << " slot " << slot << " axis " << axis;
        }
    }
}

// The records expected to change when a whole four-axis module is selected. A whole two-axis
// module lists {0, 1} instead.
const std::vector<int> kXYZU{0, 1, 2, 3};

// The module code decides the call's prefix: 'E' and 'S' give mcx4MF, 'D' and 'U' give mcx4H, 'R'
// gives mcx2MF. The arguments begin with slot and axis mask. Encoder choice 3 is sent as the pair
// 1,0 and choice 2 as 0,2, while the record keeps the choice itself. The boxes differ in what they
// store: the INP row ends with box and logic both at 1, the alarm row leaves alarmLogic at 0
// although the call carries 1. Ticking VRING or MaxV makes no call; setting the ring counter
// leaves vringEnabled at 0, whereas setting the speed sets maxVEnabled.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingOperationCases,
    ::testing::Values(
        Case{"pulse mode on Axis_Y of an MCX-4", 3, 'E', 1, 2, [](auto& o) { return o.setPulseMode(2); },
             "mcx4MF_SET_PULSE_MODE(3,2,2)", {1},
             [](const AxisConfig& r) { return r.pulseModeSet == 1 && r.pulseMode == 2; }},
        Case{"pulse mode on a whole MCX-4", 3, 'E', 4, 15, [](auto& o) { return o.setPulseMode(2); },
             "mcx4MF_SET_PULSE_MODE(3,15,2)", kXYZU,
             [](const AxisConfig& r) { return r.pulseModeSet == 1 && r.pulseMode == 2; }},
        Case{"limit logic High on axis X of an MCX-4H", 2, 'D', 0, 1, [](auto& o) { return o.setLimitLogic(1); },
             "mcx4H_SET_HLMT(2,1,1,1)", {0},
             [](const AxisConfig& r) { return r.limitSet == 1 && r.limitPlusLogic == 1 && r.limitMinusLogic == 1; }},
        Case{"encoder CW/CCW, Z High on an MCX-2's Y axis", 4, 'R', 1, 2,
             [](auto& o) { return o.setEncoder(3, 1); }, "mcx2MF_SET_ENCODER(4,2,1,0,1)", {1},
             [](const AxisConfig& r) { return r.encoderSet == 1 && r.encoderChoice == 3 && r.zPhaseLogic == 1; }},
        Case{"encoder 1/4 AB on a whole MCX-2", 4, 'R', 2, 3, [](auto& o) { return o.setEncoder(2, 0); },
             "mcx2MF_SET_ENCODER(4,3,0,2,0)", {0, 1},
             [](const AxisConfig& r) { return r.encoderSet == 1 && r.encoderChoice == 2; }},
        Case{"servo on, MCX-4A", 5, 'U', 3, 8, [](auto& o) { return o.setServoOn(true); }, "mcx4H_SERVO_ON(5,8)",
             {3}, [](const AxisConfig& r) { return r.servoOn == 1; }},
        Case{"servo off, MCX-4F", 5, 'S', 2, 4, [](auto& o) { return o.setServoOn(false); },
             "mcx4MF_SERVO_OFF(5,4)", {2}, [](const AxisConfig& r) { return r == AxisConfig{}; }},
        Case{"home logic", 1, 'E', 0, 1, [](auto& o) { return o.setHomeLogic(1); }, "mcx4MF_SET_HOME_EDGE(1,1,1)",
             {0}, [](const AxisConfig& r) { return r.homeSet == 1 && r.homeLogic == 1; }},
        Case{"near home logic", 1, 'E', 1, 2, [](auto& o) { return o.setNearHomeLogic(0); },
             "mcx4MF_SET_NHOME(1,2,0)", {1}, [](const AxisConfig& r) { return r.nearHomeSet == 1 && r.nearHomeLogic == 0; }},
        Case{"limit stop mode", 7, 'D', 4, 15, [](auto& o) { return o.setLimitStopMode(1); },
             "mcx4H_LIMITSTOP_MODE(7,15,1)", kXYZU,
             [](const AxisConfig& r) { return r.limitStopModeSet == 1 && r.limitStopMode == 1; }},
        Case{"INP/RDY ticked sends the box with the current logic", 3, 'E', 1, 2,
             [](auto& o) { return o.setInpEnabled(true, 1); }, "mcx4MF_SET_INPOS(3,2,1,1)", {1},
             [](const AxisConfig& r) { return r.inpEnabled == 1 && r.inpLogic == 1; }},
        Case{"in-position logic with the box clear", 3, 'E', 1, 2, [](auto& o) { return o.setInpLogic(false, 1); },
             "mcx4MF_SET_INPOS(3,2,0,1)", {1}, [](const AxisConfig& r) { return r.inpEnabled == 0 && r.inpLogic == 1; }},
        Case{"servo alarm ticked stores the box only", 2, 'R', 0, 1,
             [](auto& o) { return o.setAlarmEnabled(true, 1); }, "mcx2MF_SET_ALARM(2,1,1,1)", {0},
             [](const AxisConfig& r) { return r.alarmEnabled == 1 && r.alarmLogic == 0; }},
        Case{"servo alarm logic", 2, 'R', 0, 1, [](auto& o) { return o.setAlarmLogic(true, 1); },
             "mcx2MF_SET_ALARM(2,1,1,1)", {0}, [](const AxisConfig& r) { return r.alarmEnabled == 0 && r.alarmLogic == 1; }},
        Case{"filter", 6, 'E', 4, 15, [](auto& o) { return o.setFilter(5, 3); }, "mcx4MF_SET_FILTER(6,15,5,3)",
             kXYZU, [](const AxisConfig& r) { return r.filterSet == 1 && r.filterInputs == 5 && r.filterDelay == 3; }},
        Case{"filter with no inputs still sends 0", 6, 'D', 0, 1, [](auto& o) { return o.setFilter(0, 7); },
             "mcx4H_SET_FILTER(6,1,0,7)", {0},
             [](const AxisConfig& r) { return r.filterSet == 1 && r.filterInputs == 0 && r.filterDelay == 7; }},
        Case{"VRING ticked sends nothing", 3, 'E', 0, 1, [](auto& o) { return o.setVringEnabled(true); }, nullptr,
             {0}, [](const AxisConfig& r) { return r.vringEnabled == 1 && r.vringValue == 0; }},
        Case{"VRING cleared", 3, 'E', 0, 1, [](auto& o) { return o.setVringEnabled(false); },
             "mcx4MF_VRING_DISABLE(3,1)", {0}, [](const AxisConfig& r) { return r == AxisConfig{}; }},
        Case{"ring counter SET", 3, 'E', 0, 1, [](auto& o) { return o.setRingCounter(-25); },
             "mcx4MF_VRING_ENABLE(3,1,-25)", {0}, [](const AxisConfig& r) { return r.vringValue == -25 && r.vringEnabled == 0; }},
        Case{"AVTRI ticked", 3, 'R', 1, 2, [](auto& o) { return o.setAvtriEnabled(true); },
             "mcx2MF_AVTRI_ENABLE(3,2)", {1}, [](const AxisConfig& r) { return r.avtriEnabled == 1; }},
        Case{"AVTRI cleared", 3, 'R', 1, 2, [](auto& o) { return o.setAvtriEnabled(false); },
             "mcx2MF_AVTRI_DISABLE(3,2)", {1}, [](const AxisConfig& r) { return r == AxisConfig{}; }},
        Case{"MaxV ticked sends nothing", 1, 'U', 2, 4, [](auto& o) { return o.setMaxVEnabled(true); }, nullptr,
             {2}, [](const AxisConfig& r) { return r.maxVEnabled == 1 && r.maxV == 0; }},
        Case{"maximum speed SET also sets the enabled flag", 1, 'U', 4, 15,
             [](auto& o) { return o.setMaxSpeed(2147483647); }, "mcx4H_SET_MAX_V(1,15,2147483647)", kXYZU,
             [](const AxisConfig& r) { return r.maxVEnabled == 1 && r.maxV == 2147483647; }},
        Case{"no module: nothing stored, nothing sent", 7, 'C', 0, 0, [](auto& o) { return o.setPulseMode(1); },
             nullptr, {}, [](const AxisConfig&) { return false; }},
        Case{"no module: VRING box stores nothing", 7, 0, 0, 0, [](auto& o) { return o.setMaxVEnabled(true); },
             nullptr, {}, [](const AxisConfig&) { return false; }}));

// A list without a selection (a loaded index beyond its items) reads -1, and a typed value may be
// negative: the echo shows each value as its format has it, the call gets the library's width.
struct EchoCase {
    // Selects the library, and with it the width to which an argument is converted. The slot, axis
    // index and mask are the same for all rows: 3, 1 and 2.
    std::uint8_t code;
    std::function<Echo(SettingOperations&)> run;
    // The text returned to the caller, formatted from the value before it is narrowed for the
    // library.
    const char* echo;
    // The line the recorder holds, showing the arguments as the library function received them.
    const char* call;
};

class EchoConversionCases : public ::testing::TestWithParam<EchoCase> {};

// Compares the echo and the recorded call with separate strings, since a negative input may read
// differently in each. The stored records are not looked at here.
TEST_P(EchoConversionCases, ShowsUnsignedAndSignedValuesAsTheFormatSays) {
    const EchoCase& c = GetParam();
    Selected s(3, c.code, 1, 2);
    const Echo echo = c.run(*s.ops);
    ASSERT_TRUE(echo.has_value()) << c.echo;
    EXPECT_EQ(*echo, c.echo);
    EXPECT_EQ(s.recorder.lines(), std::vector<std::string>{c.call});
}

// An input of -1 shows which format and width apply. An unsigned 32-bit format echoes it as
// 4294967295 and a signed one as -1, while an 8-bit parameter receives 255. The filter delay
// depends on the module: 65535 for 'E', which is 16 bits, but 255 for 'D'. Encoder choice -1 gives
// the pair 0,0. Ring counter and maximum speed keep their sign on both sides. The lowest 32-bit
// value is written as -2147483647 - 1 because 2147483648 does not fit in a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Settings, EchoConversionCases,
    ::testing::Values(
        EchoCase{'E', [](auto& o) { return o.setPulseMode(-1); }, "mcx4MF_SET_PULSE_MODE(3,2,-1)",
                 "mcx4MF_SET_PULSE_MODE(3,2,255)"},
        EchoCase{'E', [](auto& o) { return o.setEncoder(-1, -1); }, "mcx4MF_SET_ENCODER(3,2,0,0,4294967295)",
                 "mcx4MF_SET_ENCODER(3,2,0,0,255)"},
        EchoCase{'R', [](auto& o) { return o.setLimitLogic(-1); }, "mcx2MF_SET_HLMT(3,2,4294967295,4294967295)",
                 "mcx2MF_SET_HLMT(3,2,255,255)"},
        EchoCase{'D', [](auto& o) { return o.setHomeLogic(-1); }, "mcx4H_SET_HOME_EDGE(3,2,4294967295)",
                 "mcx4H_SET_HOME_EDGE(3,2,255)"},
        EchoCase{'E', [](auto& o) { return o.setNearHomeLogic(-1); }, "mcx4MF_SET_NHOME(3,2,4294967295)",
                 "mcx4MF_SET_NHOME(3,2,255)"},
        EchoCase{'S', [](auto& o) { return o.setLimitStopMode(-1); }, "mcx4MF_LIMITSTOP_MODE(3,2,4294967295)",
                 "mcx4MF_LIMITSTOP_MODE(3,2,255)"},
        EchoCase{'E', [](auto& o) { return o.setInpEnabled(true, -1); }, "mcx4MF_SET_INPOS(3,2,1,4294967295)",
                 "mcx4MF_SET_INPOS(3,2,1,255)"},
        EchoCase{'U', [](auto& o) { return o.setAlarmEnabled(false, -1); }, "mcx4H_SET_ALARM(3,2,0,4294967295)",
                 "mcx4H_SET_ALARM(3,2,0,255)"},
        EchoCase{'E', [](auto& o) { return o.setFilter(3, -1); }, "mcx4MF_SET_FILTER(3,2,3,-1)",
                 "mcx4MF_SET_FILTER(3,2,3,65535)"},
        EchoCase{'D', [](auto& o) { return o.setFilter(17, -1); }, "mcx4H_SET_FILTER(3,2,17,-1)",
                 "mcx4H_SET_FILTER(3,2,17,255)"},
        EchoCase{'R', [](auto& o) { return o.setRingCounter(-7); }, "mcx2MF_VRING_ENABLE(3,2,-7)",
                 "mcx2MF_VRING_ENABLE(3,2,-7)"},
        EchoCase{'E', [](auto& o) { return o.setMaxSpeed(-2147483647 - 1); }, "mcx4MF_SET_MAX_V(3,2,-2147483648)",
                 "mcx4MF_SET_MAX_V(3,2,-2147483648)"}));

// An operation has to modify the existing record rather than store a new one built from defaults;
// otherwise changing the home logic would wipe the speed set earlier.
TEST(SettingOperations, WholeModuleChangeKeepsEachRecordsOtherFields) {
    Selected s(3, 'E', 4, 15);
    // The value is placed on axis 2 alone, before the operation, and is one that setHomeLogic has
    // no reason to produce.
    s.table.updateAxisRecord(3, 2, [](AxisConfig& c) { c.maxV = 777; });
    s.ops->setHomeLogic(1);
    EXPECT_EQ(s.table.axisRecord(3, 2).maxV, 777);
    EXPECT_EQ(s.table.axisRecord(3, 2).homeLogic, 1);
}

// The meaning of axisIndex depends on the module in the current slot: an index below its axis
// count names one axis, and an index equal to the count means all of them.
TEST(SettingOperations, TargetAxesFollowTheModulesAxisCount) {
    AppState st;
    st.moduleCodes[2] = 'R';
    st.moduleCodes[5] = 'S';
    st.currentSlot = 2;
    // On the two-axis module 'R', index 2 is one past the last axis and so selects the whole
    // module. The same index on the four-axis module 'S' further down gives {2}.
    st.axisIndex = 2;
    EXPECT_EQ(targetAxes(st), (std::vector<int>{0, 1}));
    st.axisIndex = 1;
    EXPECT_EQ(targetAxes(st), (std::vector<int>{1}));
    st.currentSlot = 5;
    st.axisIndex = 4;
    EXPECT_EQ(targetAxes(st), (std::vector<int>{0, 1, 2, 3}));
    st.axisIndex = 2;
    EXPECT_EQ(targetAxes(st), (std::vector<int>{2}));
    // Slot 1 was given no module code, so there are no target axes even though axisIndex still
    // holds 2.
    st.currentSlot = 1;
    EXPECT_TRUE(targetAxes(st).empty());
}

} // namespace
} // namespace tarvo::config
