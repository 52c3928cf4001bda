// A session of the program driven headless as an operator would, recorded, and replayed by the
// scenario driver: the same library calls with the same arguments in the same order, and the
// same rows in every command list.
#include "TempFolder.h"
#include "tests/Transcript.h"

#include "app/Session.h"
#include "app/SessionRecorder.h"
#include "platform/files/File.h"
#include "platform/ui/Clock.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"
#include "instruments/RackDialog.h"
#include "instruments/ScopeDialog.h"
#include "resources/ScopeLayout.h"
#include "instruments/RackLayout.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace tarvo::recording::test {
namespace {

using tarvo::tests::linesStarting;

namespace basic = layout::basic_operation;
namespace cfg = layout::configuration;

// Opened in binary, so the bytes come back without line-end translation. A file that can't be
// opened gives an empty string, which the checks on its lines then report.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rows of a list as `print list` shows them.
void printRows(const ui::Control& list, std::ostream& out) {
    // Must match the driver's row format character for character, because the tests compare these
    // lines with the replay's as text. The first cell becomes the tag and the second the text; a
    // row with fewer cells prints empty strings for the missing ones.
    const auto& rows = list.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        out << "row " << i << " tag=" << tools::quoted(rows[i].cells.empty() ? "" : rows[i].cells[0])
            << " text=" << tools::quoted(rows[i].cells.size() > 1 ? rows[i].cells[1] : "")
            << " image=" << rows[i].image << " selected=" << (rows[i].selected ? 1 : 0) << '\n';
}

// The program on the virtual clock and the simulated rack, its program folder holding a
// configuration file, recorded from before its start.
struct LiveSession {
    // Members are destroyed in reverse order of declaration, so recorder and session go before the
    // host and clock they were built on, and the folder goes after them. Keep that order when
    // adding members.
    testing::TempFolder folder;
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::SessionRecorder> recorder;
    std::string calls;  // "call ..." lines, as print calls gives them
    // Input delivered from inside a handler's wait, at its time.
    std::vector<std::pair<std::int64_t, std::function<void()>>> during;

    // The order matters: the configuration file is written before the session is built, and the
    // recorder is attached before start(), so the recording includes the start itself and the
    // calls it makes.
    LiveSession() {
        // 7488 bytes are 36 records of 208 bytes. Slot 3 axis Y is record 3 * 4 + 1 = 13, so its
        // fields begin at byte 13 * 208 = 2704.
        std::vector<std::uint8_t> image(7488, 0);
        image[13 * 208] = 1;      // slot 3 axis Y: pulseModeSet
        image[13 * 208 + 4] = 2;  // pulseMode 2
        const std::string ini = folder.path() + "/mcx4_Config.ini";
        EXPECT_EQ(files::replaceFile(ini, image.data(), image.size()), files::ReplaceStatus::Replaced);
        app::SessionOptions o;
        o.folder = folder.path();
        // Slots left unset here don't show up in the recording, whose rack line is expected to
        // read "rack 2=R 3=E".
        backplane::Rack rack;
        rack[2] = 'R';
        rack[3] = 'E';
        o.rack = rack;
        session = std::make_unique<app::Session>(clock, host, o);
        recorder = std::make_unique<app::SessionRecorder>(*session);
        // The idle hook is what lets input arrive while a click is still being handled: the
        // handler's wait runs the loop, and the loop calls this.
        session->loop().setIdleHook([this] {
            // Looks at the front entry alone, so entries must be added in rising time order; an
            // early one behind a later one would be held back. All entries that are due run in the
            // same pass.
            while (!during.empty() && clock.nowMs() >= during.front().first) {
                // Moved out and erased before it runs. The action may click a control whose
                // handler waits and so enters this hook again; an entry still in the list would
                // then run a second time.
                auto act = std::move(during.front().second);
                during.erase(during.begin());
                act();
            }
        });
        session->start();
    }
    // Dereferences the program pointer, so it is for use after start(), which the constructor has
    // already called.
    app::Program& program() { return *session->program(); }
    void waitTo(std::int64_t t) { session->loop().advanceTo(t); }
    // Finds an axis node by the texts shown in the tree, first the module among the roots, then
    // the axis among its children, so a test needn't know item handles.
    ui::TreeItem node(ui::Dialog& d, int tree, const std::string& module, const std::string& axis) {
        const ui::Control& c = d.control(tree);
        for (ui::TreeItem m : c.roots())
            if (c.node(m)->text == module)
                for (ui::TreeItem a : c.node(m)->children)
                    if (c.node(a)->text == axis) return a;
        // Marks the test failed but lets it go on with kNoItem, as a function that returns a value
        // can't use a fatal assertion.
        ADD_FAILURE() << "no node " << module << " " << axis;
        return ui::kNoItem;
    }
    // Adds the newly taken calls to the text in the form that "print calls" uses, so both sides of
    // the comparison can go through linesStarting.
    void takeCalls() {
        for (const auto& c : session->recorder().takeNew()) calls += "call " + c + '\n';
    }
};

// Plays a session by hand, keeps its calls and list rows, writes the recording, then runs the
// recording as a scenario and compares the two. The recording's own lines are checked too, since a
// replay could match while an input was missing that had no effect.
TEST(RecordReplay, AReplayedRecordingMakesTheSameCallsAndRows) {
    LiveSession live;
    app::Program& p = live.program();
    ui::Dialog& main = *p.application().mainDialog();
    ui::Dialog& config = p.configurationDialog();
    ui::Dialog& basic = p.basicOperationDialog();

    // Times are absolute on the virtual clock. The first one, 317, has to come back as the line
    // "wait 317" right after start.
    live.waitTo(317);
    main.click(layout::main_window::kConfiguration);
    live.waitTo(700);
    config.selectNode(cfg::kTree, live.node(config, cfg::kTree, "MCX-4 in Slot:3", "Axis_Y"));
    config.click(cfg::kLoadConfig);
    live.waitTo(930);
    config.choose(cfg::kPulseMode, 3);
    live.waitTo(1001);
    // Must be queued ahead of the click: the box opens while the click is being handled, and the
    // answer has to be there by then.
    live.host.queueAnswer(ui::MessageAnswer::No);  // "Save all of settings?"
    config.click(cfg::kSwitchToTest);
    live.waitTo(2100);
    basic.selectNode(basic::kTree, live.node(basic, basic::kTree, "MCX-4 in Slot:3", "Axis_Y"));
    // Not a number, so the field prompts. No answer is queued for that box; the recording is still
    // expected to hold "answer ok" ahead of this line, so that the replay gets through the same
    // box.
    basic.type(basic::kDriveVelocity, "12x");
    basic.click(basic::kForward);
    live.waitTo(2250);
    basic.type(basic::kDriveVelocity, "8000");
    basic.click(basic::kForward);
    // This test acts on the machine directly, not through the Rack window, so it must tell the
    // recorder itself. Without this line the replay would not raise the limit and the move would
    // run on.
    live.recorder->forcedInput(3, 1, "LMT+", true);  // as the rack window does
    live.session->modules().forceInput(3, 1, *motion::sim::parseInputName("LMT+"), true);
    live.waitTo(2500);
    // Released before the home search, again with the recorder and the machine told separately, so
    // the replay starts the search with the same input state.
    live.recorder->forcedInput(3, 1, "LMT+", false);
    live.session->modules().forceInput(3, 1, *motion::sim::parseInputName("LMT+"), false);
    live.waitTo(2600);
    // A home search, ended from inside its wait by another driving mode and STOP.
    live.during.emplace_back(3050, [&] { basic.click(basic::kContinuous); });
    // Both entries are queued before Home and Stop are clicked below, because they are meant to
    // arrive from inside the wait that those clicks lead to. A plain click placed after them would
    // come too late.
    live.during.emplace_back(3120, [&] {
        basic.click(basic::kStop);
        basic.key(ui::Key::Escape);
    });
    basic.click(basic::kHome);
    basic.click(basic::kStop);
    live.waitTo(4000);
    basic.requestClose();
    live.waitTo(4444);
    live.takeCalls();
    // Entries left over would mean that the search was not interrupted as planned, and the rest of
    // the test would compare a different session.
    ASSERT_TRUE(live.during.empty()) << live.calls;

    // Taken from the live dialogs after the last input, in the order config, basic, advanced. The
    // print list lines added to the replay below follow the same order, which the comparison of
    // rows relies on.
    std::ostringstream rows;
    // The cast gives the braced list elements of one type, without which the loop could not deduce
    // it. Each dialog is asked for all three list identifiers, and those it lacks are skipped.
    for (ui::Dialog* d : {&config, &basic, static_cast<ui::Dialog*>(&p.advancedFeatureDialog())})
        for (int id : {cfg::kCommandList, basic::kCommandList, 1121})
            if (const ui::Control* c = d->findControl(id)) printRows(*c, rows);

    const std::string path = live.folder.path() + "/replay/session.scenario";
    // A folder of its own for the recording and the hex file that goes with it. The replay gets
    // the same folder as scenarioFolder, so the put line finds its file there.
    std::filesystem::create_directory(live.folder.path() + "/replay");
    // An empty string means success; otherwise the returned text shows up in the failure message.
    ASSERT_EQ(live.recorder->write(path, "recorded"), "");
    const std::string recorded = readAll(path);
    // The answers stand before the inputs that opened their boxes; Esc and close are there too.
    std::vector<std::string> lines = linesStarting(recorded, "");
    // Gives the line ahead of the first match. The search starts at 1 because the first line has
    // none before it, and a line that is not found comes back as a readable "(missing ...)" text
    // instead of an error.
    auto before = [&](const std::string& line) {
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (lines[i] == line) return lines[i - 1];
        return std::string("(missing " + line + ")");
    };
    EXPECT_EQ(before("click config 1007"), "answer no");
    EXPECT_EQ(before("type basic 1045 \"12x\""), "answer ok") << recorded;  // the field's prompt
    // Fixes the order at the head of the recording: the rack and the configuration file have to be
    // in place before start, and the first wait counts from there.
    EXPECT_EQ(lines[1], "rack 2=R 3=E");
    EXPECT_EQ(lines[2], "put mcx4_Config.ini session.mcx4_Config.ini.hex");
    EXPECT_EQ(lines[3], "start");
    EXPECT_EQ(lines[4], "wait 317");
    for (const char* l : {"key basic Esc", "close basic", "input 3 1 LMT+ on", "type basic 1045 \"12x\""})
        EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l << " in\n" << recorded;

    // The print lines are added for the replay alone and go last, so they show the state after the
    // final recorded input without changing what was recorded.
    const std::string transcript = tools::scenarioTranscript(
        recorded + "print calls\nprint list config 1010\nprint list basic 1035\nprint list advanced 1121\n",
        tools::ScenarioOptions{.scenarioFolder = live.folder.path() + "/replay"});
    // Guards the comparison below, which would also pass if neither side had made a call.
    EXPECT_GT(linesStarting(live.calls, "call ").size(), 40u);
    EXPECT_EQ(linesStarting(transcript, "call "), linesStarting(live.calls, "call ")) << recorded;
    EXPECT_EQ(linesStarting(transcript, "row "), linesStarting(rows.str(), "row "));
    const std::vector<std::string> boxes = linesStarting(transcript, "box ");
    // Fatal, since boxes[0] is read next. Two boxes are the least expected: the save question,
    // answered no, and the prompt for "12x".
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("answer=no"), std::string::npos) << boxes[0];
}

// The Rack window's actions and the keys F1 to F3 are recorded in scenario words: its lamps as
// `force` lines, the hand wheel's dial, the travel bars' drags and zooms as `turn`, `drag`,
// `zoom rack ...`; the replay leaves the machine and the calls as the session did.
TEST(RecordReplay, TheRackWindowsActionsAndTheKeysReplayAlike) {
    namespace rl = instruments::rack_layout;
    // Each test builds its own LiveSession, so its clock starts afresh and its folder and
    // recording are not shared.
    LiveSession live;
    app::Program& p = live.program();
    ui::Dialog& main = *p.application().mainDialog();
    ui::Dialog& basic = p.basicOperationDialog();
    // Returned as a pointer that may be null, and dereferenced on the next line.
    ASSERT_NE(p.rackDialog(), nullptr);
    ui::Dialog& rack = *p.rackDialog();

    live.waitTo(200);
    main.key(ui::Key::F2);  // the Rack window
    live.waitTo(300);
    main.key(ui::Key::F1);  // the help window
    live.waitTo(350);
    // Used after F1 has opened the window. Its Esc must be recorded under the name help, not main.
    p.helpDialog().key(ui::Key::Escape);
    main.key(ui::Key::F3);
    live.waitTo(400);
    main.click(layout::main_window::kConfiguration);
    live.waitTo(450);
    live.host.queueAnswer(ui::MessageAnswer::No);  // "Save all of settings?"
    p.configurationDialog().click(cfg::kSwitchToTest);
    live.waitTo(500);
    // Input to a hidden dialog has no effect, so without a visible dialog the steps below would
    // test nothing.
    ASSERT_TRUE(basic.visible());
    basic.selectNode(basic::kTree, live.node(basic, basic::kTree, "MCX-4 in Slot:3", "Axis_Y"));
    basic.type(basic::kDriveVelocity, "8000");
    basic.click(basic::kForward);
    live.waitTo(700);
    // The identifier is worked out from slot 3, axis index 1 and the field, since the Rack window
    // has one such lamp per axis.
    const int limitLamp = rl::axisId(3, 1, rl::AxisField::LmtPlus);
    rack.click(limitLamp);  // wired -> on: the move stops at the limit
    live.waitTo(900);
    rack.click(limitLamp);  // on -> off
    live.waitTo(950);
    // Three clicks lead the EMG lamp once round: wired to on here, then on to off and off to wired
    // at 1000. They must give three force lines, ending with "wired", which hands the input back
    // to the simulated machine.
    rack.click(rl::slotId(3, rl::SlotField::Emg));
    live.waitTo(1000);
    rack.click(rl::slotId(3, rl::SlotField::Emg));
    rack.click(rl::slotId(3, rl::SlotField::Emg));
    live.waitTo(1100);
    rack.choose(rl::kWheelAxis, 5);  // slot 3 Y
    // Two turns in a row must stay two lines, 7 and -3, and not be merged into a single turn of 4.
    rack.turn(rl::kWheel, 7);
    rack.turn(rl::kWheel, -3);
    // Kept in a variable because the expected zoom and drag lines further down are built from the
    // same number.
    const int travel = rl::axisId(3, 1, rl::AxisField::Travel);
    rack.zoomTravel(travel, 4);
    // The mark is passed as a number here but has to be recorded by its word, HOME, along with the
    // position -1500.
    rack.dragMark(travel, static_cast<int>(instruments::Mark::Home), -1500);
    live.waitTo(1300);
    basic.click(basic::kBackward);
    live.waitTo(1700);
    rack.requestClose();
    live.waitTo(1800);
    live.takeCalls();
    // Read at 1800, after the last input, and compared with what "print rack" shows at the end of
    // the replay. It covers the state of the machine, which equal calls alone would not prove, as
    // lamps and the dial act without a library call.
    const std::vector<std::string> rackLines =
        instruments::rackReport(p.state().moduleCodes, *live.session->inspection());

    const std::string path = live.folder.path() + "/replay/rack.scenario";
    std::filesystem::create_directory(live.folder.path() + "/replay");
    ASSERT_EQ(live.recorder->write(path, "recorded"), "");
    const std::string recorded = readAll(path);
    const std::vector<std::string> lines = linesStarting(recorded, "");
    for (const std::string& l : std::vector<std::string>{"key main F2", "key main F1", "key help Esc", "key main F3", "force 3 1 LMT+ on",
                                "force 3 1 LMT+ off", "force 3 0 EMG on", "force 3 0 EMG off", "force 3 0 EMG wired",
                                "choose rack 1004 5", "turn rack 1003 7", "turn rack 1003 -3",
                                "zoom rack " + std::to_string(travel) + " 4",
                                "drag rack " + std::to_string(travel) + " HOME -1500", "close rack"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l << " in\n" << recorded;
    // Lamp clicks must appear as force lines alone. A click line as well would make the replay
    // step the lamp a second time.
    EXPECT_TRUE(linesStarting(recorded, "click rack").empty()) << recorded;

    std::string rackOut;
    for (const std::string& l : rackLines) rackOut += l + '\n';
    const std::string transcript = tools::scenarioTranscript(
        recorded + "print calls\nprint rack\n", tools::ScenarioOptions{.scenarioFolder = live.folder.path() + "/replay"});
    // As above, makes sure that the comparison is not one of two empty lists.
    EXPECT_GT(linesStarting(live.calls, "call ").size(), 10u);
    EXPECT_EQ(linesStarting(transcript, "call "), linesStarting(live.calls, "call ")) << recorded;
    for (const char* head : {"rack "})
        EXPECT_EQ(linesStarting(transcript, head), linesStarting(rackOut, head)) << recorded;
}

// The Motion scope's inputs: its controls as clicks and choices, and what the operator does on
// its plots (a wheel's zoom or a drag's pan, the cursors) as `view` and `cursor` lines with the
// exact values; the replay shows the same view, cursors and read-out as the session left.
TEST(RecordReplay, TheScopesViewInputsReplayToTheSameView) {
    namespace sc = layout::scope;
    LiveSession live;
    app::Program& p = live.program();
    ui::Dialog& main = *p.application().mainDialog();
    ui::Dialog& basic = p.basicOperationDialog();
    instruments::ScopeDialog& scope = p.scopeDialog();

    live.waitTo(200);
    main.click(layout::main_window::kConfiguration);
    live.waitTo(250);
    live.host.queueAnswer(ui::MessageAnswer::No);  // "Save all of settings?"
    p.configurationDialog().click(cfg::kSwitchToTest);
    live.waitTo(300);
    basic.selectNode(basic::kTree, live.node(basic, basic::kTree, "MCX-4 in Slot:3", "Axis_Y"));
    basic.key(ui::Key::F3);
    live.waitTo(400);
    basic.type(basic::kDriveVelocity, "8000");
    basic.click(basic::kForward);
    live.waitTo(1500);
    scope.choose(sc::kSpan, 1);
    live.waitTo(1600);
    // A wheel's zoom leaves fractions; the values stay fitted to the time shown.
    ui::PlotView v = scope.plot().view;
    v.x = {612.3751234567891, 1433.2500000001};
    ASSERT_EQ(scope.movePlotView(sc::kTracePlot, v), ui::InputResult::Delivered);
    live.waitTo(1650);
    v = scope.plot().view;
    v.y = {-123.456, 23456.75e-1};  // Ctrl+wheel: the values held
    v.autoY = false;
    scope.movePlotView(sc::kTracePlot, v);
    scope.placePlotCursor(sc::kTracePlot, 0, 800);
    live.waitTo(1700);
    scope.placePlotCursor(sc::kTracePlot, 1, 1250.5);
    scope.click(sc::kLegend);
    live.waitTo(2500);
    const std::vector<std::string> shown = scope.report();
    const ui::PlotView left = scope.plot().view;
    ASSERT_EQ(left.y.from, -123.456);

    const std::string path = live.folder.path() + "/replay/scope.scenario";
    std::filesystem::create_directory(live.folder.path() + "/replay");
    ASSERT_EQ(live.recorder->write(path, "recorded"), "");
    const std::string recorded = readAll(path);
    const std::vector<std::string> lines = linesStarting(recorded, "");
    for (const char* l : {"key basic F3", "choose scope 1420 1", "cursor scope 1401 1 800",
                          "cursor scope 1401 2 1250.5", "click scope 1425"})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& x) { return x.rfind(l, 0) == 0; }), 1)
            << l << " in\n" << recorded;
    const auto views = linesStarting(recorded, "view scope 1401 ");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].rfind("view scope 1401 612.3751234567891 1433.2500000001 ", 0), 0u) << views[0];
    EXPECT_EQ(views[0].substr(views[0].size() - 4), " fit");
    EXPECT_NE(views[1].find(" -123.456 2345.675"), std::string::npos) << views[1];

    const std::string transcript = tools::scenarioTranscript(
        recorded + "print scope\n", tools::ScenarioOptions{.scenarioFolder = live.folder.path() + "/replay"});
    std::string expected;
    for (const std::string& l : shown) expected += l + '\n';
    EXPECT_EQ(linesStarting(transcript, "scope"), linesStarting(expected, "scope")) << recorded;
    EXPECT_FALSE(linesStarting(expected, "scope-cursor ").empty());
}

// Writes bytes as a dump and reads them back. The cases are picked for their edges: no bytes, one
// byte, a full image of zeros, values in the middle and at the very end, and a tail of zeros whose
// length must survive.
TEST(RecordReplay, HexDumpsPutBackTheSameBytes) {
    struct Case {
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {{}},
        {{0x01}},
        {std::vector<std::uint8_t>(7488, 0)},
        {[] {
            // Zeros on both sides of byte 17 and up to the last byte, index 99, so a run of zeros
            // that is miscounted would shift a value or change the size.
            std::vector<std::uint8_t> b(100, 0);
            b[17] = 0xab;
            b[99] = 0xff;
            return b;
        }()},
        {[] {
            std::vector<std::uint8_t> b(40, 0);
            b[0] = 0x7f;  // zeros to the end: the size still comes back
            return b;
        }()},
    };
    for (const Case& c : cases) EXPECT_EQ(tools::parseHexDump(app::hexDump(c.bytes)), c.bytes) << c.bytes.size();
}

// Writes a text as a scenario word and splits the line again. It covers an empty text, inner
// quotes and a backslash, blanks at both ends and characters outside ASCII.
TEST(RecordReplay, TypedTextsComeBackAsTyped) {
    for (const std::string text : {"", "12", "a \"b\" \\c", "  padded ", "ü€"}) {
        const std::vector<tools::Word> w = tools::splitWords("type basic 1045 " + app::scenarioText(text));
        // Four words even for texts that contain blanks or are empty, which works because the text
        // is quoted. Fatal, since w[3] is read next.
        ASSERT_EQ(w.size(), 4u);
        EXPECT_TRUE(w[3].quoted);
        EXPECT_EQ(w[3].text, text);
    }
}

} // namespace
} // namespace tarvo::recording::test
