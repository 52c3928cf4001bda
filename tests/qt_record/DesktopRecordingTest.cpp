// F4 on the desktop: real widgets driven offscreen (a tree item, a drop-down list, a check box,
// typed keys, a push button, Esc, a close box) are recorded from the program's start; F4 again
// saves the scenario, and its replay by tarvo-script makes the same calls and rows.
#include "TempFolder.h"

#include "app/DesktopRecording.h"
#include "app/Session.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/SaveFile.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

namespace tarvo::qt::test {
namespace {

namespace cfg = layout::configuration;

std::vector<std::string> linesStarting(const std::string& text, const std::string& head) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(head, 0) == 0) out.push_back(l);
    return out;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DesktopRecording, F4RecordsRealWidgetInputThatReplaysAlike) {
    testing::TempFolder folder;
    ui::VirtualClock clock;
    QtHost host;
    app::SessionOptions o;
    o.folder = folder.path();
    backplane::Rack rack;
    rack[3] = 'E';
    o.rack = rack;
    std::unique_ptr<app::DesktopRecording> recording;
    o.programMade = [&](app::Program& p) { recording->install(p); };
    app::Session session(clock, host, o);
    host.attach(session.loop());
    recording = std::make_unique<app::DesktopRecording>(session, host);
    const std::string path = folder.path() + "/desk";  // the suffix comes from the filter
    setSaveChooser([&](QWidget*, const QString&, const QString& offered, const QStringList&) {
        EXPECT_TRUE(offered.endsWith(".scenario")) << offered.toStdString();
        return std::optional<SaveChoice>(SaveChoice{QString::fromStdString(path), 0});
    });

    std::vector<std::string> liveCalls, liveRows;
    bool done = false;
    QTimer::singleShot(0, [&] {
        app::Program& p = *session.program();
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
        press(config, config->widget(cfg::kSaveConfig), Qt::Key_F4);
        EXPECT_TRUE(recording->recordingSwitch().recording());
        EXPECT_TRUE(config->windowTitle().endsWith(app::DesktopRecording::kTitleNote));
        auto* tree = qobject_cast<QTreeWidget*>(config->widget(cfg::kTree));
        const QList<QTreeWidgetItem*> axis = tree->findItems("Axis_Y", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(axis.size(), 1);
        tree->setCurrentItem(axis.front());
        pass(75);
        auto* pulse = qobject_cast<QComboBox*>(config->widget(cfg::kPulseMode));
        pulse->setFocus();
        QTest::keyClick(pulse, Qt::Key_Down);
        pass(40);
        QTest::mouseClick(config->widget(cfg::kMaxVEnable), Qt::LeftButton);
        auto* speed = qobject_cast<QLineEdit*>(config->widget(cfg::kMaxSpeedValue));
        speed->setFocus();
        speed->selectAll();
        QTest::keyClicks(speed, "15000");
        pass(333);
        QTest::mouseClick(config->widget(cfg::kSetMaxSpeed), Qt::LeftButton);
        pass(10);
        press(config, config->widget(cfg::kSetMaxSpeed), Qt::Key_Escape);
        config->close();  // the close box: what Return does
        pass(500);
        for (const auto& c : session.recorder().takeNew()) liveCalls.push_back("call " + c);
        const auto& rows = p.configurationDialog().control(cfg::kCommandList).rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            liveRows.push_back("row " + std::to_string(i) + " tag=" + tools::quoted(rows[i].cells[0]) +
                               " text=" + tools::quoted(rows[i].cells[1]) + " image=0 selected=0");
        press(mainWindow, mainWindow->widget(layout::main_window::kConfiguration), Qt::Key_F4);
        EXPECT_FALSE(recording->recordingSwitch().recording());
        EXPECT_EQ(mainWindow->windowTitle(), "Tarvo");
        done = true;
        mainWindow->close();
    });
    session.start();
    recording.reset();  // before the session it observes
    ASSERT_TRUE(done);
    setSaveChooser({});

    const std::string recorded = readAll(path + ".scenario");
    for (const char* line : {"node config 1004 \"MCX-4 in Slot:3\" \"Axis_Y\"", "choose config 1009 1",
                             "click config 1030", "type config 1033 \"15000\"", "click config 1034",
                             "key config Esc", "close config"})
        EXPECT_NE(recorded.find(std::string("\n") + line + "\n"), std::string::npos) << line << " in\n" << recorded;
    EXPECT_EQ(recorded.find("close main"), std::string::npos);  // after the recording stopped
    const std::string transcript = tools::scenarioTranscript(recorded + "print calls\nprint list config 1010\n");
    EXPECT_GT(liveCalls.size(), 10u);
    EXPECT_EQ(linesStarting(transcript, "call "), liveCalls) << recorded;
    EXPECT_EQ(linesStarting(transcript, "row "), liveRows);
}

} // namespace
} // namespace tarvo::qt::test
