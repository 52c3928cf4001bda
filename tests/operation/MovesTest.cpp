// Forward and Backward with ExecuteMove, STOP, the on-the-fly changes and Clear LP/EP: the calls,
// their order and arguments, and the numbered run of rows in the command list.
#include "Fixture.h"

namespace tarvo::operation::test {
namespace {

TEST(ExecuteMove, ForwardPointToPointWithTheDefaults) {
    Rig r(rackOf({{3, 'E'}}));
    r.select("MCX-4 in Slot:3", "Axis_Y");
    r.click(ids::kForward);
    const std::vector<std::string> rows{"",
                                        "mcx4MF_SET_V(3,2,20000)",
                                        "mcx4MF_SET_AO(3,2,9)",
                                        "mcx4MF_SET_SV(3,2,20000)",
                                        "mcx4MF_NORMAL_SPEED(3,2,0)",
                                        "mcx4MF_SET_A(3,2,100000)",
                                        "mcx4MF_FIXED_MOVE(3,2,10000)"};
    EXPECT_EQ(r.rows(20), rows);
    const auto& list = r.control(ids::kCommandList).rows();
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].cells[0], " " + std::to_string(i));
        EXPECT_EQ(list[i].selected, i % 2 == 0);
    }
    // SET_MAX_V with the table's maximum speed (0 until set) goes first and is not echoed.
    std::vector<std::string> calls{"mcx4MF_SET_MAX_V(3,2,0)"};
    calls.insert(calls.end(), rows.begin() + 1, rows.end());
    EXPECT_EQ(r.calls(), calls);
    EXPECT_EQ(r.basic().moveDirection(), MoveDirection::Forward);

    // Backward: the next run goes above, ending with the negated P; nothing is removed.
    r.program->configTable().updateAxisRecord(3, 1, [](config::AxisConfig& c) { c.maxV = 400000; });
    r.click(ids::kBackwardPicture);
    EXPECT_EQ(r.rowCount(), 14u);
    EXPECT_EQ(r.rows(7)[6], "mcx4MF_FIXED_MOVE(3,2,-10000)");
    EXPECT_EQ(r.rows(14)[13], "mcx4MF_FIXED_MOVE(3,2,10000)");
    EXPECT_EQ(r.calls().front(), "mcx4MF_SET_MAX_V(3,2,400000)");
    EXPECT_EQ(r.basic().moveDirection(), MoveDirection::Backward);
}

struct ProfileCase {
    AccMode profile;
    AccSymmetry symmetry;
    std::vector<std::string> rows;  // rows 4 on, without the family prefix
};

TEST(ExecuteMove, ProfilesOnEveryFamily) {
    const std::vector<ProfileCase> cases{
        {AccMode::TCurve, AccSymmetry::Sym, {"NORMAL_SPEED(1,4,0)", "SET_A(1,4,100000)"}},
        {AccMode::TCurve, AccSymmetry::Asym, {"NORMAL_SPEED(1,4,2)", "SET_A(1,4,100000)", "SET_D(1,4,500)"}},
        {AccMode::SCurve, AccSymmetry::Sym, {"NORMAL_SPEED(1,4,1)", "SET_K(1,4,500)"}},
        {AccMode::SCurve, AccSymmetry::Asym, {"NORMAL_SPEED(1,4,3)", "SET_K(1,4,500)", "SET_L(1,4,300)"}},
    };
    struct Family {
        char code;
        const char* module;
        const char* prefix;
    };
    for (const Family& f : {Family{'E', "MCX-4 in Slot:1", "mcx4MF_"}, Family{'S', "MCX-4F in Slot:1", "mcx4MF_"},
                            Family{'D', "MCX-4H in Slot:1", "mcx4H_"}, Family{'U', "MCX-4A in Slot:1", "mcx4H_"},
                            Family{'R', "MCX-2 in Slot:1", "mcx2MF_"}}) {
        for (const ProfileCase& c : cases) {
            SCOPED_TRACE(std::string(f.module) + " " + c.rows[0]);
            Rig r(rackOf({{1, f.code}}));
            // The two-axis module has no Z axis: its Y axis, mask 2.
            const bool twoAxis = f.code == 'R';
            r.select(f.module, twoAxis ? "Axis_Y" : "Axis_Z");
            const std::string mask = twoAxis ? "2" : "4";
            r.click(c.profile == AccMode::TCurve ? ids::kTCurve : ids::kSCurve);
            r.click(c.symmetry == AccSymmetry::Sym ? ids::kSym : ids::kAsym);
            r.click(ids::kForward);
            std::vector<std::string> expected{"", "SET_V(1,4,20000)", "SET_AO(1,4,9)", "SET_SV(1,4,20000)"};
            expected.insert(expected.end(), c.rows.begin(), c.rows.end());
            // The two-axis family never gets SET_L.
            if (twoAxis && expected.back().starts_with("SET_L")) expected.pop_back();
            expected.push_back("FIXED_MOVE(1,4,10000)");
            for (std::size_t i = 1; i < expected.size(); ++i) {
                expected[i] = f.prefix + expected[i];
                expected[i].replace(expected[i].find("(1,4,") + 3, 1, mask);
            }
            EXPECT_EQ(r.rows(20), expected);
            EXPECT_EQ(r.rowCount(), expected.size());
        }
    }
}

TEST(ExecuteMove, DrivingModesAndTheirDirection) {
    struct Case {
        int mode;
        const char* forward;   // the last row of a forward run; "" none
        const char* backward;
    };
    const Case cases[] = {
        {ids::kPointToPoint, "mcx4H_FIXED_MOVE(6,8,-250)", "mcx4H_FIXED_MOVE(6,8,250)"},
        {ids::kContinuous, "mcx4H_CONTINUE_MOVE(6,8,3000)", "mcx4H_CONTINUE_MOVE(6,8,-3000)"},
        {ids::kManualPulser, "mcx4H_EXD_MP(6,8,-250)", "mcx4H_EXD_MP(6,8,250)"},
    };
    for (const Case& c : cases) {
        Rig r(rackOf({{6, 'D'}}));
        r.select("MCX-4H in Slot:6", "Axis_U");
        r.type(ids::kOutputPulse, "-250");  // a negative P goes forward as typed
        r.type(ids::kDriveVelocity, "3000");
        r.click(c.mode);
        r.click(ids::kForward);
        EXPECT_EQ(r.rows(7)[6], c.forward);
        r.click(ids::kBackward);
        EXPECT_EQ(r.rows(7)[6], c.backward);
        EXPECT_EQ(r.rowCount(), 14u);
    }
    // The home driving mode: Forward and Backward are disabled by HOME; a selection that
    // remembers HOME enables them, and then they load the speeds and start no move.
    Rig r(rackOf({{6, 'D'}}));
    r.select("MCX-4H in Slot:6", "Axis_X");
    r.click(ids::kHome);
    EXPECT_EQ(r.click(ids::kForward), ui::InputResult::Ignored);
    r.select("MCX-4H in Slot:6", "Axis_Y");
    r.select("MCX-4H in Slot:6", "Axis_X");
    r.calls();
    EXPECT_EQ(r.click(ids::kBackward), ui::InputResult::Delivered);
    EXPECT_EQ(r.rows(20), (std::vector<std::string>{"", "mcx4H_SET_V(6,1,20000)", "mcx4H_SET_AO(6,1,9)",
                                                    "mcx4H_SET_SV(6,1,20000)", "mcx4H_NORMAL_SPEED(6,1,0)",
                                                    "mcx4H_SET_A(6,1,100000)"}));
    EXPECT_EQ(r.calls().size(), 6u);
}

TEST(ExecuteMove, ExtremeValuesAndUnreadableFields) {
    // Offsets beyond 16 bits pass saturated to the MF-style libraries, unchanged to the H family;
    // the row shows what was passed.
    struct Case {
        char code;
        const char* module;
        const char* ao;
        const char* aoRow;
    };
    const Case cases[] = {
        {'E', "MCX-4 in Slot:2", "70000", "mcx4MF_SET_AO(2,1,32767)"},
        {'R', "MCX-2 in Slot:2", "-40000", "mcx2MF_SET_AO(2,1,-32768)"},
        {'D', "MCX-4H in Slot:2", "70000", "mcx4H_SET_AO(2,1,70000)"},
    };
    for (const Case& c : cases) {
        Rig r(rackOf({{2, c.code}}));
        r.select(c.module, "Axis_X");
        r.type(ids::kOffsetPulse, c.ao);
        r.click(ids::kForward);
        EXPECT_EQ(r.rows(7)[2], c.aoRow);
        const auto calls = r.calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.aoRow), calls.end());
    }
    // Text that is not an integer moves with 0 (the framework prompts on the change).
    Rig r(rackOf({{2, 'E'}}));
    r.select("MCX-4 in Slot:2", "Axis_X");
    r.type(ids::kDriveVelocity, "fast");
    r.type(ids::kStartVelocity, "");
    r.click(ids::kForward);
    const auto rows = r.rows(4);
    EXPECT_EQ(rows[1], "mcx4MF_SET_V(2,1,0)");
    EXPECT_EQ(rows[3], "mcx4MF_SET_SV(2,1,0)");
}

TEST(ExecuteMove, BackwardWithTheMostNegativeValueRunsBackward) {
    // -2147483648 has no opposite in 32 bits: Backward passes the largest value instead, so the
    // axis never runs forward; the row shows the value passed. Forward passes it as typed.
    struct Case {
        char code;
        const char* module;
        const char* prefix;
    };
    const Case cases[] = {
        {'E', "MCX-4 in Slot:2", "mcx4MF"}, {'S', "MCX-4F in Slot:2", "mcx4MF"},
        {'R', "MCX-2 in Slot:2", "mcx2MF"}, {'D', "MCX-4H in Slot:2", "mcx4H"},
        {'U', "MCX-4A in Slot:2", "mcx4H"},
    };
    const struct {
        int mode;
        int field;
        const char* op;
    } modes[] = {{ids::kPointToPoint, ids::kOutputPulse, "FIXED_MOVE"},
                 {ids::kContinuous, ids::kDriveVelocity, "CONTINUE_MOVE"}};
    for (const Case& c : cases) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(c.module) + " " + m.op);
            Rig r(rackOf({{2, c.code}}));
            r.select(c.module, "Axis_X");
            r.click(m.mode);
            r.type(m.field, "-2147483648");
            const std::string row = std::string(c.prefix) + "_" + m.op + "(2,1,";
            r.click(ids::kBackward);
            EXPECT_EQ(r.rows(7)[6], row + "2147483647)");
            r.calls();
            r.click(ids::kForward);
            EXPECT_EQ(r.rows(7)[6], row + "-2147483648)");
        }
    }
}

TEST(ExecuteMove, TwoAxisAsymmetricSCurveNeverReadsL) {
    Rig r(rackOf({{4, 'R'}}));
    r.select("MCX-2 in Slot:4", "Axis_X");
    r.click(ids::kSCurve);
    r.click(ids::kAsym);
    r.click(ids::kForward);
    EXPECT_EQ(r.rows(20), (std::vector<std::string>{"", "mcx2MF_SET_V(4,1,20000)", "mcx2MF_SET_AO(4,1,9)",
                                                    "mcx2MF_SET_SV(4,1,20000)", "mcx2MF_NORMAL_SPEED(4,1,3)",
                                                    "mcx2MF_SET_K(4,1,500)", "mcx2MF_FIXED_MOVE(4,1,10000)"}));
    for (const auto& c : r.calls()) EXPECT_EQ(c.find("SET_L"), std::string::npos) << c;
}

TEST(MotionButtons, StopOnTheFlyAndClearAreNotEchoed) {
    Rig r(rackOf({{3, 'S'}}));
    r.select("MCX-4F in Slot:3", "Axis_Y");
    r.click(ids::kBackward);  // the last direction is Backward
    r.calls();
    const std::size_t rows = r.rowCount();
    r.type(ids::kDriveVelocity, "1500");
    r.type(ids::kAcceleration, "2500");
    r.type(ids::kOutputPulse, "700");
    r.click(ids::kOnFlyVelocity);
    r.click(ids::kOnFlyAcceleration);
    r.click(ids::kOnFlyPulse);
    r.click(ids::kStop);
    r.click(ids::kStopPicture);
    EXPECT_EQ(r.calls(), (std::vector<std::string>{"mcx4MF_SET_V(3,2,1500)", "mcx4MF_SET_A(3,2,2500)",
                                                   "mcx4MF_FIXED_MOVE(3,2,700)", "mcx4MF_STOP_SLOWLY(3,2)",
                                                   "mcx4MF_CLEAR_STOP(3)", "mcx4MF_STOP_SLOWLY(3,2)",
                                                   "mcx4MF_CLEAR_STOP(3)"}));
    // Clear LP/EP zeroes both counters and restores the selection's settings.
    r.type(ids::kDriveVelocity, "x");
    r.click(ids::kClearPositions);
    EXPECT_EQ(r.calls(), (std::vector<std::string>{"mcx4MF_SET_LP(3,2,0)", "mcx4MF_SET_EP(3,2,0)"}));
    EXPECT_EQ(r.control(ids::kDriveVelocity).text(), "1500");
    EXPECT_EQ(r.rowCount(), rows);
}

TEST(MotionButtons, NoModuleInTheSlotMakesNoCall) {
    Rig r(rackOf({{2, 'C'}}));
    // Nothing is selected: the buttons count as on an axis node.
    ASSERT_EQ(r.control(ids::kTree).selectedItem(), ui::kNoItem);
    for (int id : {ids::kForward, ids::kStop, ids::kServo, ids::kOnFlyPulse, ids::kClearPositions,
                   ids::kContinuous, ids::kReturn})
        r.click(id);
    r.wait(500);
    EXPECT_TRUE(r.recorder.takeNew().empty());
    EXPECT_EQ(r.rows(5), std::vector<std::string>{""});  // the run's header row only
}

} // namespace
} // namespace tarvo::operation::test
