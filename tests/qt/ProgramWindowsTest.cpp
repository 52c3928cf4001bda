// The program's own dialogs on the Qt host: the main window shown where the program puts it,
// the three working dialogs hidden in windows owned by it, a main-window button showing one.
#include "Probe.h"

#include "app/Session.h"
#include "resources/MainLayout.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tarvo::qt::test {
namespace {

// The window's position (of its frame) and client size, as the program set them.
void expectPlaced(const QWidget& w, const ui::Dialog& d) {
    EXPECT_EQ(w.pos(), QPoint(d.windowRect().x, d.windowRect().y));
    EXPECT_EQ(w.size(), QSize(d.windowRect().w, d.windowRect().h));
}

TEST(ProgramWindows, MainWindowAndWorkingDialogs) {
    ui::VirtualClock clock;
    QtHost host;
    app::Session session(clock, host);
    host.attach(session.loop());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        app::Program* program = session.program();
        ASSERT_NE(program, nullptr);
        ui::Dialog* main = program->application().mainDialog();
        ASSERT_NE(main, nullptr);
        DialogWindow* mainWindow = host.window(*main);
        ASSERT_NE(mainWindow, nullptr);
        EXPECT_TRUE(mainWindow->isVisible());
        expectPlaced(*mainWindow, *main);
        EXPECT_EQ(mainWindow->windowTitle(), "Tarvo");
        ui::Dialog* working[] = {&program->configurationDialog(), &program->basicOperationDialog(),
                                 &program->advancedFeatureDialog()};
        for (ui::Dialog* d : working) {
            SCOPED_TRACE(d->caption());
            DialogWindow* w = host.window(*d);
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(w->parentWidget(), mainWindow);
            expectPlaced(*w, *d);
        }
        QTest::mouseClick(mainWindow->widget(layout::main_window::kConfiguration), Qt::LeftButton);
        EXPECT_TRUE(host.window(program->configurationDialog())->isVisible());
        checked = true;
        mainWindow->close();
    });
    session.start();  // returns when the main window has closed
    EXPECT_TRUE(checked);
}

} // namespace
} // namespace tarvo::qt::test
