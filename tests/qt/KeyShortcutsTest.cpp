// The program's keys on the desktop: Esc in a window reaches the program's key handler whichever
// control has the focus, and never closes the window.
#include "Probe.h"

#include "app/Session.h"
#include "resources/BasicOperationLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace tarvo::qt::test {
namespace {

// One control of each kind whose Qt widget may have its own use for a key, so that a key swallowed
// by one of them shows up.
const ui::DialogTemplate& keysTemplate() {
    static const ui::DialogTemplate t{950, "Keys", 200, 150, {"System", 10},
        {ui::button(1, "Go", 7, 7, 50, 14), ui::edit(2, 7, 25, 50, 14),
         ui::comboBox(3, {"A", "B"}, 7, 43, 50, 40), ui::treeView(4, 70, 7, 60, 60, ui::style::TreeLines),
         ui::listView(5, 70, 75, 60, 40, ui::style::ListReport)}};
    return t;
}

TEST(KeyShortcuts, EscAndFunctionKeysReachTheHandlerFromEveryControlAndCloseNothing) {
    struct Case {
        const char* focus;
        int id;
        Qt::Key qtKey;
        ui::Key key;
    };
    // Esc is tried on all five controls, F1 and F5 on one control each. `focus` only labels a
    // failure; the control is found by `id`.
    const Case cases[] = {
        {"button", 1, Qt::Key_Escape, ui::Key::Escape}, {"edit", 2, Qt::Key_Escape, ui::Key::Escape},
        {"drop-down list", 3, Qt::Key_Escape, ui::Key::Escape}, {"tree", 4, Qt::Key_Escape, ui::Key::Escape},
        {"report list", 5, Qt::Key_Escape, ui::Key::Escape}, {"edit", 2, Qt::Key_F1, ui::Key::F1},
        {"button", 1, Qt::Key_F5, ui::Key::F5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        // A window without owner, as the main window: a close there would end the program.
        ShownProbe probe(keysTemplate());
        // Compared as a whole list below, so a key reported twice, for instance by the control and
        // again by its window, fails as surely as one that is lost.
        std::vector<std::pair<ui::Dialog*, ui::Key>> got;
        probe.fx.loop.setKeyHandler([&](ui::Dialog& d, ui::Key k) { got.emplace_back(&d, k); });
        // Set before the key is sent, so that an edit which clears or restores its text on Esc is
        // noticed at the end of the round.
        probe.dialog.control(2).setText("12");
        // Has to come before setFocus(): a Qt widget reports hasFocus() only while its window is
        // the active one.
        QApplication::setActiveWindow(probe.window);
        QWidget* focus = probe.window->widget(c.id);
        focus->setFocus();
        ASSERT_TRUE(focus->hasFocus());
        QTest::keyClick(focus, c.qtKey);
        EXPECT_EQ(got, (std::vector<std::pair<ui::Dialog*, ui::Key>>{{&probe.dialog, c.key}}));
        EXPECT_TRUE(probe.window->isVisible());
        EXPECT_TRUE(probe.dialog.visible());
        EXPECT_FALSE(probe.dialog.ended());
        // Neither the text set above nor the key may reach the dialog as a notification, such as a
        // click on the focused button.
        EXPECT_TRUE(probe.dialog.log.empty());
        EXPECT_EQ(probe.dialog.control(2).text(), "12");  // an edit keeps its text
    }
}

TEST(KeyShortcuts, EscInTheProgramsWindowsStopsTheModulesAndLeavesTheWindowsOpen) {
    ui::VirtualClock clock;
    QtHost host;
    // Modules sit in slots 2 and 4 only, and these are the first arguments of the expected calls.
    backplane::Rack rack{};
    rack[2] = 'R';
    rack[4] = 'D';
    app::Session session(clock, host, app::SessionOptions{"/nonexistent-folder/", rack});
    host.attach(session.loop());
    // The comparison includes the order: slot 2 before slot 4, and in each slot the stop before
    // the call that clears it.
    const std::vector<std::string> stops{"mcx2MF_STOP_SLOWLY(2,3)", "mcx2MF_CLEAR_STOP(2)",
                                         "mcx4H_STOP_SLOWLY(4,15)", "mcx4H_CLEAR_STOP(4)"};
    // Works on its own copy of the list and keeps the calls with STOP in their text, so other
    // recorded calls don't disturb the comparison.
    auto stopsIn = [&](std::vector<std::string> calls) {
        std::erase_if(calls, [](const std::string& s) { return s.find("STOP") == std::string::npos; });
        return calls;
    };
    // A failed ASSERT returns only from the callback, not from the test. This flag is set near the
    // callback's end, so the check after start() shows whether it got that far.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        app::Program* program = session.program();
        ASSERT_NE(program, nullptr);
        ui::Dialog& main = *program->application().mainDialog();
        ui::Dialog& basic = program->basicOperationDialog();
        const ui::Control& list = basic.control(layout::basic_operation::kCommandList);
        basic.show();
        DialogWindow* basicWindow = host.window(basic);
        ASSERT_NE(basicWindow, nullptr);
        // Discards what was recorded while the program started and the window opened; each later
        // takeNew() then returns only the calls since the previous one.
        session.recorder().takeNew();

        QApplication::setActiveWindow(basicWindow);
        // The key goes to a field inside the window, so it has to find its way from there to the
        // program's handler.
        QWidget* field = basicWindow->widget(layout::basic_operation::kLogicPosition);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(stopsIn(session.recorder().takeNew()), stops);
        EXPECT_TRUE(basicWindow->isVisible());
        EXPECT_TRUE(basic.visible());
        // One Esc adds five rows to the list. The second, sent to the main window, brings it to
        // ten.
        EXPECT_EQ(list.rows().size(), 5u);

        DialogWindow* mainWindow = host.window(main);
        QApplication::setActiveWindow(mainWindow);
        QTest::keyClick(mainWindow, Qt::Key_Escape);
        EXPECT_EQ(stopsIn(session.recorder().takeNew()), stops);
        EXPECT_TRUE(mainWindow->isVisible());
        EXPECT_FALSE(main.ended());
        EXPECT_EQ(list.rows().size(), 10u);  // echoed in the Basic Operation dialog's list
        checked = true;
        // session.start() blocks until the main window closes, so this must come after all the
        // checks.
        mainWindow->close();
    });
    session.start();  // returns when the main window has closed
    EXPECT_TRUE(checked);
}

} // namespace
} // namespace tarvo::qt::test
