// The home search: its rows and calls per family and home mode, the live wait of the four-axis
// families (ticks, selections, presses and a second search inside it), and the card and mask kept.
#include "Fixture.h"

#include "resources/ConfigurationLayout.h"

namespace tarvo::operation::test {
namespace {

void toHome(Rig& r, const std::string& module, const std::string& axis) {
    r.select(module, axis);
    r.click(ids::kHome);
    r.calls();
}

TEST(Homing, TwoAxisSearchIsOneCallWithItsRowBeforeIt) {
    Rig r(rackOf({{2, 'R'}}));
    toHome(r, "MCX-2 in Slot:2", "Axis_X");
    const std::vector<std::string> rows{"",
                                        "mcx2MF_SET_MAX_V(2,1,2000000)",
                                        "mcx2MF_SET_A(2,1,100000)",
                                        "mcx2MF_SET_SV(2,1,1000)",
                                        "mcx2MF_AUTO_HOME(2,1,2,2,1,1,120000,50000,5000,6000)",
                                        "mcx2MF_SET_LP(2,1,0)",
                                        "mcx2MF_SET_EP(2,1,0)"};
    const std::int64_t before = r.clock.nowMs();
    r.click(ids::kStop);
    EXPECT_EQ(r.rows(20), rows);
    EXPECT_EQ(r.calls(), std::vector<std::string>(rows.begin() + 1, rows.end()));
    EXPECT_EQ(r.clock.nowMs() - before, 100);  // the pause after the search, nothing delivered
    EXPECT_EQ(r.basic().homeSearchesWaiting(), 0);

    // Another mode and speed; the table's maximum speed is not used.
    r.program->configTable().updateAxisRecord(2, 1, [](config::AxisConfig& c) { c.maxV = 9; });
    r.select("MCX-2 in Slot:2", "Axis_Y");
    r.click(ids::kHome);
    r.basic().choose(ids::kHomeMode, 3);
    r.type(ids::kHomeSpeed, "-800");
    r.click(ids::kStopPicture);
    EXPECT_EQ(r.rows(5)[1], "mcx2MF_SET_MAX_V(2,2,2000000)");
    EXPECT_EQ(r.rows(5)[4], "mcx2MF_AUTO_HOME(2,2,0,2,2,0,120000,50000,-800,6000)");
}

// While AUTO_HOME blocks, the desktop shows a note naming the module and axis; its Stop sends
// STOP_SLOWLY to that axis, echoed in the search's run between AUTO_HOME and the zeroing.
TEST(Homing, TheTwoAxisNoteNamesTheAxisAndItsStopIsEchoedInTheRun) {
    struct Case {
        const char* axis;
        int mask;
        bool stop;
    };
    for (const Case& c : {Case{"Axis_X", 1, false}, Case{"Axis_Y", 2, true}, Case{"Axis_X", 1, true}}) {
        SCOPED_TRACE(std::string(c.axis) + (c.stop ? " stopped" : ""));
        Rig r(rackOf({{5, 'R'}}));
        toHome(r, "MCX-2 in Slot:5", c.axis);
        const std::string m = std::to_string(c.mask);
        std::string noteText;
        r.modules.insideAutoHome = [&] {
            const ui::BlockingCall* note = r.host.blockingNote();
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->owner, &r.basic());
            noteText = note->text;
            if (c.stop) note->stop();
        };
        r.click(ids::kStop);
        EXPECT_EQ(noteText, std::string("Searching home: MCX-2 in Slot:5, ") + c.axis);
        std::vector<std::string> rows{"",
                                      "mcx2MF_SET_MAX_V(5," + m + ",2000000)",
                                      "mcx2MF_SET_A(5," + m + ",100000)",
                                      "mcx2MF_SET_SV(5," + m + ",1000)",
                                      "mcx2MF_AUTO_HOME(5," + m + ",2,2,1,1,120000,50000,5000,6000)"};
        if (c.stop) rows.push_back("mcx2MF_STOP_SLOWLY(5," + m + ")");
        rows.push_back("mcx2MF_SET_LP(5," + m + ",0)");
        rows.push_back("mcx2MF_SET_EP(5," + m + ",0)");
        EXPECT_EQ(r.rows(20), rows);
        EXPECT_EQ(r.calls(), std::vector<std::string>(rows.begin() + 1, rows.end()));
        EXPECT_EQ(r.host.blockingCalls(), 1);
        EXPECT_EQ(r.host.blockingNote(), nullptr);
    }
}

// The four-axis search waits through DoEvents with the whole program live: no blocking call.
TEST(Homing, TheFourAxisSearchShowsNoNote) {
    Rig r(rackOf({{2, 'E'}}));
    toHome(r, "MCX-4 in Slot:2", "Axis_Z");
    r.click(ids::kStop);
    EXPECT_EQ(r.rows(10).size(), 10u);
    EXPECT_EQ(r.host.blockingCalls(), 0);
}

TEST(Homing, FourAxisSearchRowsAndEndTestPerFamily) {
    struct Case {
        char code;
        const char* module;
        const char* p;       // prefix
        const char* wait;    // the end test
    };
    for (const Case& c : {Case{'E', "MCX-4 in Slot:2", "mcx4MF_", "mcx4MF_HOME_WAIT(2,1)"},
                          Case{'S', "MCX-4F in Slot:2", "mcx4MF_", "mcx4MF_HOME_WAIT(2,1)"},
                          Case{'D', "MCX-4H in Slot:2", "mcx4H_", "mcx4H_STOP_WAIT(2,1)"},
                          Case{'U', "MCX-4A in Slot:2", "mcx4H_", "mcx4H_STOP_WAIT(2,1)"}}) {
        SCOPED_TRACE(c.module);
        Rig r(rackOf({{2, c.code}}));
        r.program->configTable().updateAxisRecord(2, 0, [](config::AxisConfig& a) { a.maxV = 300000; });
        toHome(r, c.module, "Axis_X");
        const std::string p = c.p;
        std::vector<std::string> rows{"",
                                      p + "SET_MAX_V(2,1,300000)",
                                      p + "NORMAL_SPEED(2,1,0)",
                                      p + "SET_V(2,1,50000)",
                                      p + "SET_A(2,1,100000)",
                                      p + "SET_HV(2,1,5000)",
                                      p + "SET_HOME_MODE(2,1,2,2,1,1,120000)",
                                      p + "HOME_START(2,1)",
                                      p + "SET_LP(2,1,0)",
                                      p + "SET_EP(2,1,0)"};
        r.modules.homeEnded[2] = false;
        r.whileWaiting(300, [&] { r.modules.homeEnded[2] = true; });
        const std::int64_t before = r.clock.nowMs();
        r.click(ids::kStop);
        EXPECT_EQ(r.rows(20), rows);
        const auto calls = r.calls();
        // Loading, then the end test polled every millisecond, then zeroing.
        ASSERT_GT(calls.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 7),
                  std::vector<std::string>(rows.begin() + 1, rows.begin() + 8));
        for (auto it = calls.begin() + 7; it != calls.end() - 2; ++it) EXPECT_EQ(*it, c.wait);
        EXPECT_GE(calls.size() - 9, 200u);
        EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
                  std::vector<std::string>(rows.end() - 2, rows.end()));
        EXPECT_GE(r.clock.nowMs() - before, 300 + 500);
        // Each family waits on its own end test only.
        const bool h = p == "mcx4H_";
        for (const auto& call : calls) EXPECT_EQ(call.find(h ? "HOME_WAIT" : "STOP_WAIT"), std::string::npos);
    }
}

TEST(Homing, EveryHomeModePassesItsStepCodes) {
    const char* expected[] = {"2,0,0,0", "0,2,0,0", "2,2,0,0", "0,2,2,0", "2,0,2,0", "2,2,2,0", "2,2,1,1"};
    Rig r(rackOf({{5, 'E'}}));
    toHome(r, "MCX-4 in Slot:5", "Axis_Z");
    for (int mode = 0; mode < 7; ++mode) {
        r.basic().choose(ids::kHomeMode, mode);
        r.click(ids::kStop);
        EXPECT_EQ(r.rows(7)[6], std::string("mcx4MF_SET_HOME_MODE(5,4,") + expected[mode] + ",120000)");
    }
    // The chosen mode is remembered for the axis.
    r.basic().choose(ids::kHomeMode, 1);
    r.select("MCX-4 in Slot:5", "Axis_X");
    EXPECT_EQ(r.control(ids::kHomeMode).selection(), 6);
    r.select("MCX-4 in Slot:5", "Axis_Z");
    EXPECT_EQ(r.control(ids::kHomeMode).selection(), 1);
}

TEST(Homing, TheWaitKeepsEverythingRunningAndKeepsItsCardAndMask) {
    Rig r(rackOf({{3, 'E'}, {6, 'D'}}));
    toHome(r, "MCX-4 in Slot:3", "Axis_Y");
    r.modules.homeEnded[3] = false;
    r.modules.answers[{6, Op::GET_DI_ALL}] = 0x20;
    bool sawWaiting = false;
    // Inside the wait: another selection (the lamps follow it), a move there, the Configuration
    // dialog's sync tick, and the end of the search.
    r.whileWaiting(200, [&] {
        sawWaiting = r.basic().homeSearchesWaiting() == 1;
        r.select("MCX-4H in Slot:6", "Axis_X");
        r.click(ids::kForward);
    });
    r.whileWaiting(400, [&] {
        EXPECT_TRUE(r.basic().lamps()[2]);  // HOME of slot 6, lit by a tick inside the wait
        // The Configuration dialog's sync tick followed the selection made inside the wait.
        const ui::Control& tree = r.program->configurationDialog().control(layout::configuration::kTree);
        EXPECT_EQ(tree.node(tree.selectedItem())->text, "Axis_X");
        EXPECT_EQ(tree.node(tree.node(tree.selectedItem())->parent)->text, "MCX-4H in Slot:6");
        r.modules.homeEnded[3] = true;
    });
    r.click(ids::kStop);
    EXPECT_TRUE(sawWaiting);
    EXPECT_EQ(r.basic().homeSearchesWaiting(), 0);
    const auto calls = r.calls();
    // The zeroing goes to the card and mask of the start, not to the selection of now.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"mcx4MF_SET_LP(3,2,0)", "mcx4MF_SET_EP(3,2,0)"}));
    for (const auto& c : calls) {
        if (c.starts_with("mcx4MF_HOME_WAIT")) EXPECT_EQ(c, "mcx4MF_HOME_WAIT(3,2)");
    }
    EXPECT_NE(std::find(calls.begin(), calls.end(), "mcx4H_FIXED_MOVE(6,1,10000)"), calls.end());
    EXPECT_EQ(r.state().currentSlot, 6);
    // The rows: the move's run at the top, the search's last two rows at its own row numbers.
    EXPECT_EQ(r.rows(7)[6], "mcx4H_FIXED_MOVE(6,1,10000)");
    EXPECT_EQ(r.rows(10)[8], "mcx4MF_SET_LP(3,2,0)");
    EXPECT_EQ(r.rows(10)[9], "mcx4MF_SET_EP(3,2,0)");
}

TEST(Homing, ASecondSearchRunsInsideTheFirst) {
    Rig r(rackOf({{3, 'E'}, {5, 'U'}}));
    toHome(r, "MCX-4 in Slot:3", "Axis_X");
    r.modules.homeEnded[3] = false;
    r.modules.homeEnded[5] = false;
    int depth = 0;
    r.whileWaiting(100, [&] {
        r.select("MCX-4A in Slot:5", "Axis_Z");
        r.click(ids::kHome);
        r.click(ids::kStop);  // the inner search, which waits on its own
    });
    r.whileWaiting(300, [&] {
        depth = r.basic().homeSearchesWaiting();
        r.modules.homeEnded[3] = true;  // the outer end comes first: it waits for the inner
    });
    r.whileWaiting(600, [&] { r.modules.homeEnded[5] = true; });
    r.click(ids::kStop);
    EXPECT_EQ(depth, 2);
    const auto calls = r.calls();
    std::vector<std::string> zeroing;
    for (const auto& c : calls)
        if (c.find("SET_LP") != std::string::npos || c.find("SET_EP") != std::string::npos) zeroing.push_back(c);
    EXPECT_EQ(zeroing, (std::vector<std::string>{"mcx4H_SET_LP(5,4,0)", "mcx4H_SET_EP(5,4,0)",
                                                 "mcx4MF_SET_LP(3,1,0)", "mcx4MF_SET_EP(3,1,0)"}));
    EXPECT_EQ(r.rowCount(), 20u);
}

TEST(Homing, ASearchThatNeverEndsIsEndedByAnotherModeAndStop) {
    Rig r(rackOf({{4, 'D'}}));
    toHome(r, "MCX-4H in Slot:4", "Axis_U");
    r.modules.homeEnded[4] = false;
    r.whileWaiting(60'000, [&] {
        r.click(ids::kContinuous);  // the external drive off
        r.click(ids::kStop);        // now the stop calls
        r.modules.homeEnded[4] = true;  // the module reports the end once stopped
    });
    r.click(ids::kStop);
    const auto calls = r.calls();
    const auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
    EXPECT_LT(at("mcx4H_EXD_DISABLE(4,15)"), at("mcx4H_STOP_SLOWLY(4,8)"));
    EXPECT_LT(at("mcx4H_STOP_SLOWLY(4,8)"), at("mcx4H_CLEAR_STOP(4)"));
    EXPECT_LT(at("mcx4H_CLEAR_STOP(4)"), at("mcx4H_SET_LP(4,8,0)"));
    EXPECT_EQ(calls.back(), "mcx4H_SET_EP(4,8,0)");
    EXPECT_GE(r.clock.nowMs(), 60'000);
}

TEST(Homing, ClosingTheProgramEndsAWaitWithoutZeroing) {
    Rig r(rackOf({{4, 'E'}}));
    toHome(r, "MCX-4 in Slot:4", "Axis_X");
    r.modules.homeEnded[4] = false;
    r.whileWaiting(1000, [&] { r.program->application().mainDialog()->endDialog(0); });
    r.click(ids::kStop);
    const auto calls = r.calls();
    EXPECT_EQ(calls.back(), "mcx4MF_HOME_WAIT(4,1)");
    EXPECT_EQ(r.rowCount(), 8u);
}

TEST(Homing, NestedSearchesAreBoundedSoThatNoNumberOfPressesEndsTheProgram) {
    // Each press during a wait starts a search inside it, up to the bound; the presses beyond it
    // start nothing. Ten thousand presses would otherwise run the stack out.
    Rig r(rackOf({{4, 'E'}}));
    toHome(r, "MCX-4 in Slot:4", "Axis_X");
    r.modules.homeEnded[4] = false;
    int deepest = 0;
    int delivered = 0;
    for (int i = 0; i < 10'000; ++i)
        r.whileWaiting(100, [&] {
            delivered += r.click(ids::kStop) == ui::InputResult::Delivered;
            deepest = std::max(deepest, r.basic().homeSearchesWaiting());
        });
    r.whileWaiting(200, [&] { r.modules.homeEnded[4] = true; });
    r.click(ids::kStop);
    EXPECT_EQ(delivered, 10'000);
    EXPECT_EQ(deepest, BasicOperationDialog::kMaxNestedHomeSearches);
    EXPECT_GE(BasicOperationDialog::kMaxNestedHomeSearches, 32);
    EXPECT_EQ(r.basic().homeSearchesWaiting(), 0);
    const auto calls = r.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "mcx4MF_HOME_START(4,1)"),
              BasicOperationDialog::kMaxNestedHomeSearches);
}

} // namespace
} // namespace tarvo::operation::test
