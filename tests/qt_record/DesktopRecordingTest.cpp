// F4 on the desktop: real widgets driven offscreen (a tree item, a drop-down list, a check box,
// typed keys, a push button, Esc, a close box) are recorded from the program's start; F4 again
// saves the scenario, and its replay by tarvo-script makes the same calls and rows.
#include "TempFolder.h"

#include "app/DesktopRecording.h"
#include "app/Session.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/SaveFile.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

namespace tarvo::qt::test {
namespace {

namespace cfg = layout::configuration;

// Runs the whole desktop program on a virtual clock and drives it from inside its own event loop.
// Each test queues a lambda with a zero timer and then calls session.start(), which runs the loop
// until the lambda has closed the main window. The lambda sends input to widgets and dialogs and
// moves the clock on; the checks on saved files come after start() has returned. The recorded
// scenario is then replayed as text and its calls and rows compared with those of the live run.
std::vector<std::string> linesStarting(const std::string& text, const std::string& head) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(head, 0) == 0) out.push_back(l);
    return out;
}

// An unreadable file gives an empty string, so a save that never happened fails the content checks
// below.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The desktop program on the virtual clock, an MCX-4 in slot 3, with its F4 and F5.
struct Desk {
    // The order of the members matters. The session takes the clock, the host and options(), which
    // reads the folder, so all of these must be built before it.
    testing::TempFolder folder;
    ui::VirtualClock clock;
    QtHost host;
    // Stays null until the constructor body, since it needs the finished session. Members are
    // destroyed in reverse order, which would end the session first, so the tests reset this one
    // by hand.
    std::unique_ptr<app::DesktopRecording> recording;
    app::Session session{clock, host, options()};

    Desk() {
        host.attach(session.loop());
        recording = std::make_unique<app::DesktopRecording>(session, host);
    }
    app::SessionOptions options() {
        app::SessionOptions o;
        o.folder = folder.path();
        backplane::Rack rack;
        rack[3] = 'E';
        o.rack = rack;
        // Only stored here. It uses the recording, which does not exist yet at this point, so the
        // program must be made after the constructor has run.
        o.programMade = [this](app::Program& p) { recording->install(p); };
        return o;
    }
};

TEST(DesktopRecording, F4RecordsRealWidgetInputThatReplaysAlike) {
    Desk desk;
    testing::TempFolder& folder = desk.folder;
    ui::VirtualClock& clock = desk.clock;
    QtHost& host = desk.host;
    app::Session& session = desk.session;
    std::unique_ptr<app::DesktopRecording>& recording = desk.recording;
    const std::string path = folder.path() + "/desk";  // the suffix comes from the filter
    setSaveChooser([&](QWidget*, const QString&, const QString& offered, const QStringList&) {
        EXPECT_TRUE(offered.endsWith(".scenario")) << offered.toStdString();
        return std::optional<SaveChoice>(SaveChoice{QString::fromStdString(path), 0});
    });

    // Filled inside the lambda while the program still exists, and compared after it has gone.
    std::vector<std::string> liveCalls, liveRows;
    bool done = false;
    // Queued before start() and run once the event loop turns. done is set near the lambda's end,
    // so an early return from it cannot pass for success.
    QTimer::singleShot(0, [&] {
        app::Program& p = *session.program();
        // Moves the virtual clock on by ms and runs what falls due on the way, so waits take no
        // real time and come out the same in each run.
        auto pass = [&](int ms) { session.loop().advanceTo(clock.nowMs() + ms); };
        DialogWindow* mainWindow = host.window(*p.application().mainDialog());
        DialogWindow* config = host.window(p.configurationDialog());
        pass(250);
        QTest::mouseClick(mainWindow->widget(layout::main_window::kConfiguration), Qt::LeftButton);
        pass(120);
        // Keys reach the program's handler from the active window's focused control.
        auto press = [](QWidget* window, QWidget* focus, Qt::Key key) {
            QApplication::setActiveWindow(window);
            focus->setFocus();
            QTest::keyClick(focus, key);
        };
        // Recording is switched on with the Configuration dialog already open, so the click that
        // opened it came before F4.
        press(config, config->widget(cfg::kSaveConfig), Qt::Key_F4);
        EXPECT_TRUE(recording->recordingSwitch().recording());
        EXPECT_TRUE(config->windowTitle().endsWith(app::DesktopRecording::kTitleNote));
        auto* tree = qobject_cast<QTreeWidget*>(config->widget(cfg::kTree));
        // The axes sit below their card in the tree, hence the recursive search. With one card in
        // the rack there is exactly one Axis_Y.
        const QList<QTreeWidgetItem*> axis = tree->findItems("Axis_Y", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(axis.size(), 1);
        tree->setCurrentItem(axis.front());
        pass(75);
        auto* pulse = qobject_cast<QComboBox*>(config->widget(cfg::kPulseMode));
        pulse->setFocus();
        // Down moves the drop-down list one entry on, from index 0 to 1, which is recorded as
        // "choose config 1009 1".
        QTest::keyClick(pulse, Qt::Key_Down);
        pass(40);
        QTest::mouseClick(config->widget(cfg::kMaxVEnable), Qt::LeftButton);
        auto* speed = qobject_cast<QLineEdit*>(config->widget(cfg::kMaxSpeedValue));
        speed->setFocus();
        // Selecting the old text makes the typed digits replace it. The five keys are recorded as
        // one line holding the final text, "15000".
        speed->selectAll();
        QTest::keyClicks(speed, "15000");
        pass(333);
        QTest::mouseClick(config->widget(cfg::kSetMaxSpeed), Qt::LeftButton);
        pass(10);
        press(config, config->widget(cfg::kSetMaxSpeed), Qt::Key_Escape);
        config->close();  // the close box: what Return does
        pass(500);
        // Puts "call " in front so the lines match what "print calls" writes in the replay. The
        // rows below are likewise built in the form of "print list".
        for (const auto& c : session.recorder().takeNew()) liveCalls.push_back("call " + c);
        const auto& rows = p.configurationDialog().control(cfg::kCommandList).rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            liveRows.push_back("row " + std::to_string(i) + " tag=" + tools::quoted(rows[i].cells[0]) +
                               " text=" + tools::quoted(rows[i].cells[1]) + " image=0 selected=0");
        // The dialog is closed by now, so the second F4 goes to the main window. It stops the
        // recording, and the title loses its note.
        press(mainWindow, mainWindow->widget(layout::main_window::kConfiguration), Qt::Key_F4);
        EXPECT_FALSE(recording->recordingSwitch().recording());
        EXPECT_EQ(mainWindow->windowTitle(), "Tarvo");
        done = true;
        // Lets start() return. It comes after the recording has stopped, so the scenario must hold
        // no "close main".
        mainWindow->close();
    });
    session.start();
    recording.reset();  // before the session it observes
    ASSERT_TRUE(done);
    setSaveChooser({});

    const std::string recorded = readAll(path + ".scenario");
    // Each line is searched for with a newline on both sides, so it must stand as a whole line and
    // not as part of a longer one.
    for (const char* line : {"node config 1004 \"MCX-4 in Slot:3\" \"Axis_Y\"", "choose config 1009 1",
                             "click config 1030", "type config 1033 \"15000\"", "click config 1034",
                             "key config Esc", "close config"})
        EXPECT_NE(recorded.find(std::string("\n") + line + "\n"), std::string::npos) << line << " in\n" << recorded;
    EXPECT_EQ(recorded.find("close main"), std::string::npos);  // after the recording stopped
    // The print commands are appended to the recorded text, so the replay reports its calls and
    // the Configuration dialog's command list at the point where the recording ended.
    const std::string transcript = tools::scenarioTranscript(recorded + "print calls\nprint list config 1010\n");
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_GT(liveCalls.size(), 10u);
    EXPECT_EQ(linesStarting(transcript, "call "), liveCalls) << recorded;
    EXPECT_EQ(linesStarting(transcript, "row "), liveRows);
}

// F5 saves the commissioning record, offered in the data folder by date and time, the Motion
// scope's captures of the runs in it as SVG and its window as an inline PNG; leaving the program after a recording ran saves
// the recording and offers the record again.
TEST(DesktopRecording, F5SavesTheRecordWithTheScopeDrawnInIt) {
    Desk desk;
    testing::TempFolder& folder = desk.folder;
    ui::VirtualClock& clock = desk.clock;
    QtHost& host = desk.host;
    app::Session& session = desk.session;
    std::unique_ptr<app::DesktopRecording>& recording = desk.recording;
    std::vector<QString> offers;
    setSaveChooser([&](QWidget*, const QString&, const QString& offered, const QStringList&) {
        offers.push_back(offered);
        const bool page = offered.endsWith(".html");
        const std::string name = page ? "/record" + std::to_string(offers.size()) : "/desk";
        return std::optional<SaveChoice>(SaveChoice{QString::fromStdString(folder.path() + name), 0});
    });
    bool done = false;
    bool traced = false;
    QTimer::singleShot(0, [&] {
        app::Program& p = *session.program();
        auto pass = [&](int ms) { session.loop().advanceTo(clock.nowMs() + ms); };
        DialogWindow* mainWindow = host.window(*p.application().mainDialog());
        auto press = [](QWidget* window, Qt::Key key) {
            QApplication::setActiveWindow(window);
            window->setFocus();
            QTest::keyClick(window, key);
        };
        pass(250);
        // Basic Operation shows axis Y of slot 3: the scope traces it.
        p.application().mainDialog()->click(layout::main_window::kConfiguration);
        QTimer::singleShot(0, [] {  // "All of the settings saved !!"
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        });
        p.configurationDialog().click(cfg::kSaveConfig);
        pass(1000);
        p.application().mainDialog()->click(layout::main_window::kBasicOperation);
        ui::Dialog& basic = p.basicOperationDialog();
        const ui::Control& tree = basic.control(layout::basic_operation::kTree);
        for (ui::TreeItem m : tree.roots())
            for (ui::TreeItem a : tree.node(m)->children)
                if (tree.node(a)->text == "Axis_Y") basic.selectNode(layout::basic_operation::kTree, a);
        basic.click(layout::basic_operation::kForward);
        pass(50);
        press(mainWindow, Qt::Key_F3);  // the scope
        pass(600);
        traced = !p.scopeDialog().traces().empty();
        press(mainWindow, Qt::Key_F5);
        press(mainWindow, Qt::Key_F4);  // a recording runs ...
        pass(100);
        done = true;
        mainWindow->close();
    });
    session.start();
    recording->finish();  // ... when the program is left
    recording.reset();
    ASSERT_TRUE(done);
    setSaveChooser({});

    ASSERT_EQ(offers.size(), 3u);
    const QString stamped = dataFolder() + "tarvo-record-";
    EXPECT_TRUE(offers[0].startsWith(stamped) && offers[0].endsWith(".html")) << offers[0].toStdString();
    EXPECT_TRUE(offers[1].endsWith(".scenario")) << offers[1].toStdString();
    EXPECT_TRUE(offers[2].startsWith(stamped)) << offers[2].toStdString();
    const std::string page = readAll(folder.path() + "/record1.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<td>MCX-4 in Slot:3</td>"), std::string::npos);
    ASSERT_TRUE(traced);
    // An inline PNG: its signature in base64.
    EXPECT_NE(page.find("src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    // The move, started before the scope was shown, as the scope captured it.
    EXPECT_NE(page.find("<figure class=\"capture\"><figcaption>"), std::string::npos);
    EXPECT_NE(page.find(">Move 1: Fixed move, slot 3, axis Y, from "), std::string::npos);
    EXPECT_FALSE(readAll(folder.path() + "/desk.scenario").empty());
    EXPECT_NE(readAll(folder.path() + "/record3.html").find("Tarvo commissioning record"), std::string::npos);
}

} // namespace
} // namespace tarvo::qt::test
