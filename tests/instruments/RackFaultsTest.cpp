// The Rack window's axis faults on the whole program, headless: each kind set from the window and
// cleared again, seen in the axis row, in `print rack` and in what the Basic Operation dialog
// shows of the axis; bad values refused with a message and nothing set; a fault set from
// elsewhere shows on the row; nothing the window does is a library call.
#include "app/Session.h"
#include "instruments/RackDialog.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvo::instruments {
namespace {

namespace ids = rack_layout;
namespace basic = layout::basic_operation;
using motion::sim::FaultKind;

constexpr int kSlot = 4;
constexpr int kLmtPlusLamp = 5;  // of the Basic Operation lamps, in layout order
constexpr int kAlarmLamp = 8;

// Answers every message box OK and keeps its text.
struct BoxHost final : ui::Host {
    std::vector<std::string> boxes;
    ui::MessageAnswer messageBox(ui::Dialog*, const ui::MessageBoxRequest& r) override {
        boxes.push_back(r.text);
        return ui::MessageAnswer::Ok;
    }
};

// The program over a rack with an MCX-4 in slot 4 and an MCX-4H in slot 6; the Rack window open
// and the Basic Operation dialog on axis X of slot 4, the first axis of the window's lists.
struct Bench {
    ui::VirtualClock clock;
    BoxHost host;
    app::Session session{clock, host, app::SessionOptions{"/nonexistent-folder/", rack()}};

    Bench() {
        session.start();
        wait(100);
        program().application().mainDialog()->click(layout::main_window::kConfiguration);
        program().configurationDialog().click(layout::configuration::kSwitchToTest);
        ui::Dialog& b = basicDialog();
        const ui::Control& tree = b.control(basic::kTree);
        for (ui::TreeItem m : tree.roots())
            if (tree.node(m)->text == "MCX-4 in Slot:4") b.selectNode(basic::kTree, tree.node(m)->children[0]);
        rackDialog().open();
        wait(100);
        host.boxes.clear();  // the switch to test asks whether to save the settings
    }
    static backplane::Rack rack() {
        backplane::Rack r;
        r[kSlot] = 'E';
        r[6] = 'D';
        return r;
    }
    app::Program& program() { return *session.program(); }
    RackDialog& rackDialog() { return *program().rackDialog(); }
    operation::BasicOperationDialog& basicDialog() { return program().basicOperationDialog(); }
    void wait(int ms) { session.loop().advanceTo(clock.nowMs() + ms); }
    std::string basicText(int id) { return basicDialog().control(id).text(); }
    bool basicLamp(int i) { return basicDialog().lamps()[static_cast<std::size_t>(i)]; }
    std::string row() { return rackDialog().control(ids::axisId(kSlot, 0, ids::AxisField::Faults)).text(); }
    std::string note() { return rackDialog().control(ids::kFaultNote).text(); }
    // The `print rack` line of axis X of slot 4.
    std::string report() {
        for (const std::string& l : rackReport(program().state().moduleCodes, *session.inspection()))
            if (l.rfind("rack axis 4 X ", 0) == 0) return l;
        return "";
    }
    // The kind with its values, then Set, as the operator does it.
    void setFault(int kind, const std::string& n, const std::string& m) {
        ASSERT_EQ(rackDialog().choose(ids::kFaultKind, kind), ui::InputResult::Delivered);
        if (!n.empty()) rackDialog().type(ids::kFaultN, n);
        if (!m.empty()) rackDialog().type(ids::kFaultM, m);
        ASSERT_EQ(rackDialog().click(ids::kFaultSet), ui::InputResult::Delivered);
    }
    // A move of the Basic Operation dialog (10000 pulses), and its time to end.
    void move(int button) {
        basicDialog().click(button);
        wait(3'000);
    }
    // The Basic Operation LMT+ lamp at each of its ticks during a Forward move into the switch:
    // whether it ever went out again once lit.
    bool limitLampFlickers() {
        basicDialog().click(basic::kForward);
        bool lit = false, flickered = false;
        for (int t = 0; t < 3'000; t += 50) {
            wait(50);
            const bool now = basicLamp(kLmtPlusLamp);
            flickered = flickered || (lit && !now);
            lit = lit || now;
        }
        return flickered;
    }
};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(RackWindowFaults, EachKindSetFromTheWindowShowsInTheRowPrintRackAndBasicOperationAndClears) {
    struct Case {
        const char* name;
        FaultKind kind;
        const char* n;
        const char* m;
        const char* row;     // the axis row's text
        const char* report;  // print rack's faults word
        std::function<void(Bench&)> underFault;  // what Basic Operation shows under the fault
        std::function<void(Bench&)> cleared;     // and once it is cleared
    };
    // Back from 10000 without the fault: the encoder counts every pulse again.
    auto encoderCountsAgain = [](Bench& b) {
        const std::int64_t ep = std::stoll(b.basicText(basic::kEncoderPosition));
        b.move(basic::kBackward);
        EXPECT_EQ(std::stoll(b.basicText(basic::kEncoderPosition)), ep - 10'000);
    };
    const Case cases[] = {
        {"slip", FaultKind::Slip, "1", "4", "slip 1/4", "faults=slip:1/4",
         [](Bench& b) {
             b.move(basic::kForward);
             EXPECT_EQ(b.basicText(basic::kLogicPosition), "10000");
             EXPECT_EQ(b.basicText(basic::kEncoderPosition), "7500");
             EXPECT_EQ(b.basicText(basic::kPositionError), "2500");
         },
         encoderCountsAgain},
        {"dead encoder", FaultKind::DeadEncoder, "", "", "dead encoder", "faults=dead-encoder",
         [](Bench& b) {
             b.move(basic::kForward);
             EXPECT_EQ(b.basicText(basic::kLogicPosition), "10000");
             EXPECT_EQ(b.basicText(basic::kEncoderPosition), "0");
             EXPECT_TRUE(contains(b.report(), " mp=10000 ")) << "the machine moved";
         },
         encoderCountsAgain},
        {"stuck", FaultKind::Stuck, "", "", "stuck", "faults=stuck",
         [](Bench& b) {
             b.move(basic::kForward);
             EXPECT_EQ(b.basicText(basic::kLogicPosition), "10000");
             EXPECT_EQ(b.basicText(basic::kEncoderPosition), "0");
             EXPECT_TRUE(contains(b.report(), " mp=0 ")) << "the machine stayed";
         },
         encoderCountsAgain},
        {"alarm at once", FaultKind::Alarm, "0", "", "alarm", "faults=alarm ",
         [](Bench& b) {
             b.wait(100);
             EXPECT_TRUE(b.basicLamp(kAlarmLamp));
         },
         [](Bench& b) {
             b.wait(100);
             EXPECT_FALSE(b.basicLamp(kAlarmLamp));
         }},
        {"alarm after pulses", FaultKind::Alarm, "3000", "", "alarm after 3000", "faults=alarm-after:3000",
         [](Bench& b) {
             b.wait(100);
             EXPECT_FALSE(b.basicLamp(kAlarmLamp)) << "not yet";
             b.move(basic::kForward);
             EXPECT_TRUE(b.basicLamp(kAlarmLamp));
         },
         [](Bench& b) {
             b.wait(100);
             EXPECT_FALSE(b.basicLamp(kAlarmLamp));
         }},
        {"chatter", FaultKind::Chatter, "1000", "", "chatter 1000 ms", "faults=chatter:1000",
         [](Bench& b) { EXPECT_TRUE(b.limitLampFlickers()); },
         [](Bench& b) {
             b.move(basic::kBackward);
             EXPECT_FALSE(b.limitLampFlickers());
             EXPECT_TRUE(b.basicLamp(kLmtPlusLamp));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        auto sensors = b.session.inspection()->look(kSlot).axes[0].sensors;
        sensors.limitPlus = motion::sim::SensorSpan::from(8'000);  // where the chatter is met
        if (c.kind == FaultKind::Chatter) ASSERT_TRUE(b.session.inspection()->moveSensors(kSlot, 0, sensors));
        b.setFault(static_cast<int>(c.kind), c.n, c.m);
        EXPECT_TRUE(b.host.boxes.empty()) << b.host.boxes.front();
        EXPECT_EQ(b.row(), c.row);
        EXPECT_EQ(b.note(), std::string("Slot 4 X: ") + c.row + ".");
        EXPECT_TRUE(contains(b.report() + " ", c.report)) << b.report();
        c.underFault(b);
        // A fault of another kind stays when this one is cleared.
        b.setFault(static_cast<int>(FaultKind::Stuck == c.kind ? FaultKind::DeadEncoder : FaultKind::Stuck), "", "");
        b.rackDialog().choose(ids::kFaultKind, static_cast<int>(c.kind));
        ASSERT_EQ(b.rackDialog().click(ids::kFaultClear), ui::InputResult::Delivered);
        EXPECT_FALSE(contains(b.report() + " ", c.report)) << b.report();
        EXPECT_FALSE(contains(b.row(), c.row)) << b.row();
        ASSERT_EQ(b.rackDialog().click(ids::kFaultClearAll), ui::InputResult::Delivered);
        EXPECT_TRUE(contains(b.report(), " faults=none")) << b.report();
        EXPECT_EQ(b.row(), "");
        EXPECT_EQ(b.note(), "Slot 4 X: no fault.");
        c.cleared(b);
    }
}

TEST(RackWindowFaults, ABadValueIsRefusedWithAMessageAndNothingIsSetOrLost) {
    struct Case {
        FaultKind kind;
        const char* n;
        const char* m;
        const char* says;
    };
    const Case cases[] = {
        {FaultKind::Slip, "", "100", "N, the pulses the encoder loses, is a whole number from 1 to 2147483647, not an empty field."},
        {FaultKind::Slip, "0", "100", "not \"0\""},
        {FaultKind::Slip, "2x", "100", "not \"2x\""},
        {FaultKind::Slip, "1", "2147483648", "M, the pulses N are lost of, is a whole number from 1 to 2147483647, not \"2147483648\"."},
        {FaultKind::Slip, "5", "4", "A slip cannot lose more pulses (5) than it counts (4)."},
        {FaultKind::Alarm, "-1", "", "from 0 (at once) to 2147483647, not \"-1\""},
        {FaultKind::Alarm, "1e3", "", "not \"1e3\""},
        {FaultKind::Chatter, "0", "", "from 1 to 60000, not \"0\""},
        {FaultKind::Chatter, "60001", "", "not \"60001\""},
    };
    Bench b;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.n) + " " + c.m);
        b.host.boxes.clear();
        ASSERT_EQ(b.rackDialog().choose(ids::kFaultKind, static_cast<int>(c.kind)), ui::InputResult::Delivered);
        b.rackDialog().type(ids::kFaultN, c.n);
        if (c.kind == FaultKind::Slip) b.rackDialog().type(ids::kFaultM, c.m);
        b.rackDialog().click(ids::kFaultSet);
        ASSERT_EQ(b.host.boxes.size(), 1u);
        EXPECT_TRUE(contains(b.host.boxes[0], c.says)) << b.host.boxes[0];
        EXPECT_TRUE(contains(b.host.boxes[0], "No fault was set.")) << b.host.boxes[0];
        EXPECT_TRUE(contains(b.report(), " faults=none")) << b.report();
        EXPECT_EQ(b.row(), "");
        EXPECT_EQ(b.rackDialog().control(ids::kFaultN).text(), c.n) << "what was typed stays";
    }
    // Blanks around a good value are no mistake.
    b.setFault(static_cast<int>(FaultKind::Chatter), " 25 ", "");
    EXPECT_EQ(b.row(), "chatter 25 ms");
}

TEST(RackWindowFaults, TheValueFieldsFollowTheKindAndKeepWhatWasTypedForEach) {
    Bench b;
    RackDialog& d = b.rackDialog();
    struct Shown {
        FaultKind kind;
        const char* nLabel;
        bool n, m;
    };
    const Shown shown[] = {
        {FaultKind::Slip, "Loses N pulses:", true, true},
        {FaultKind::DeadEncoder, "(no values)", false, false},
        {FaultKind::Stuck, "(no values)", false, false},
        {FaultKind::Alarm, "After N pulses:", true, false},
        {FaultKind::Chatter, "Chatters (ms):", true, false},
    };
    for (const Shown& s : shown) {
        d.choose(ids::kFaultKind, static_cast<int>(s.kind));
        EXPECT_EQ(d.control(ids::kFaultNLabel).text(), s.nLabel);
        EXPECT_EQ(d.control(ids::kFaultN).visible(), s.n) << s.nLabel;
        EXPECT_EQ(d.control(ids::kFaultM).visible(), s.m) << s.nLabel;
    }
    d.choose(ids::kFaultKind, static_cast<int>(FaultKind::Slip));
    d.type(ids::kFaultN, "3");
    d.type(ids::kFaultM, "9");
    d.choose(ids::kFaultKind, static_cast<int>(FaultKind::Alarm));
    EXPECT_EQ(d.control(ids::kFaultN).text(), "0");  // its own starting value
    d.type(ids::kFaultN, "500");
    d.choose(ids::kFaultKind, static_cast<int>(FaultKind::Slip));
    EXPECT_EQ(d.control(ids::kFaultN).text(), "3");
    EXPECT_EQ(d.control(ids::kFaultM).text(), "9");
    d.choose(ids::kFaultKind, static_cast<int>(FaultKind::Alarm));
    EXPECT_EQ(d.control(ids::kFaultN).text(), "500");
}

TEST(RackWindowFaults, TheAxisPickedGetsTheFaultAndARowShowsFaultsSetFromElsewhere) {
    Bench b;
    RackDialog& d = b.rackDialog();
    // Item 4: slot 6 X (slot 4's four axes first).
    d.choose(ids::kFaultAxis, 4);
    EXPECT_EQ(b.note(), "Slot 6 X: no fault.");
    b.setFault(static_cast<int>(FaultKind::Stuck), "", "");
    EXPECT_EQ(d.control(ids::axisId(6, 0, ids::AxisField::Faults)).text(), "stuck");
    EXPECT_EQ(b.row(), "") << "slot 4 X has none";
    // Set through the inspection (as a scenario's axis-fault line does) while the window is at rest.
    b.wait(500);
    ASSERT_FALSE(b.session.loop().hasTimer(d, RackDialog::kRefreshTimer));
    ASSERT_TRUE(b.session.inspection()->setFault(6, 0, motion::sim::AxisFault::slip(2, 100)));
    b.wait(100);
    EXPECT_EQ(d.control(ids::axisId(6, 0, ids::AxisField::Faults)).text(), "slip 2/100, stuck");
    EXPECT_EQ(b.note(), "Slot 6 X: slip 2/100, stuck.");
    EXPECT_FALSE(b.session.loop().hasTimer(d, RackDialog::kRefreshTimer)) << "at rest again";
    // Every kind at once, in its order.
    ASSERT_TRUE(b.session.inspection()->setFault(kSlot, 0, motion::sim::AxisFault::chatter(40)));
    ASSERT_TRUE(b.session.inspection()->setFault(kSlot, 0, motion::sim::AxisFault::alarm(7)));
    ASSERT_TRUE(b.session.inspection()->setFault(kSlot, 0, motion::sim::AxisFault::deadEncoder()));
    b.wait(100);
    EXPECT_EQ(b.row(), "dead encoder, alarm after 7, chatter 40 ms");
}

// The scenario's words for the window's controls. Nothing of it is a library call: the calls are
// those of the same session without the window's actions.
std::string faultSession(bool act) {
    std::string s = "rack 4=E\nstart\nkey main F2\nwait 100\n";
    if (act)
        s += "choose rack FaultKind 0\ntype rack FaultN \"2\"\ntype rack FaultM \"100\"\nclick rack FaultSet\n"
             "choose rack FaultKind 2\nclick rack FaultSet\n";
    s += "wait 100\n";
    if (act) s += "print control rack Slot4_X_Faults\nprint faults 4 0\n";
    if (act)
        s += "choose rack FaultKind 4\ntype rack FaultN \"x\"\nclick rack FaultSet\n"
             "choose rack FaultKind 0\nclick rack FaultClear\nprint faults 4 0\n"
             "click rack FaultClearAll\n";
    s += "wait 100\n";
    if (act) s += "print faults 4 0\nprint control rack FaultNote\n";
    return tools::scenarioTranscript(s + "print calls\n");
}

std::string callLines(const std::string& transcript) {
    std::string out;
    std::size_t at = 0;
    while ((at = transcript.find("call ", at)) != std::string::npos) {
        const std::size_t end = transcript.find('\n', at);
        out += transcript.substr(at, end - at + 1);
        at = end;
    }
    return out;
}

TEST(RackWindowFaults, AScenarioSetsAndClearsFaultsThroughTheWindowWithoutACall) {
    const std::string out = faultSession(true);
    EXPECT_TRUE(contains(out, "control 1513 kind=label caption=\"slip 2/100, stuck\"")) << out;
    EXPECT_TRUE(contains(out, "faults 4 0 slip:2/100,stuck\n")) << out;
    EXPECT_TRUE(contains(out, "box caption=\"Rack\" text=\"The time the switch chatters is a whole number of ms from 1 "
                              "to 60000, not \\\"x\\\".\nNo fault was set.\"")) << out;
    EXPECT_TRUE(contains(out, "faults 4 0 stuck\n")) << out;
    EXPECT_TRUE(contains(out, "faults 4 0 none\n")) << out;
    EXPECT_TRUE(contains(out, "caption=\"Slot 4 X: no fault.\"")) << out;
    EXPECT_FALSE(callLines(out).empty());
    EXPECT_EQ(callLines(out), callLines(faultSession(false)));
}

} // namespace
} // namespace tarvo::instruments
