// The help window on the desktop: F1 in each of the program's windows shows the one help window,
// owned by the main window, with a close box that hides it, the documentation as a link that
// opens by itself and the facts as read-only text.
#include "Probe.h"

#include "app/About.h"
#include "app/Session.h"
#include "resources/HelpLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace tarvo::qt::test {
namespace {

namespace hl = layout::help;

TEST(HelpWindow, F1InEachWindowShowsTheOneHelpWindowAboveTheMainWindow) {
    ui::VirtualClock clock;
    QtHost host;
    app::Session session(clock, host, app::SessionOptions{"/nonexistent-folder/", backplane::Rack{}});
    host.attach(session.loop());
    bool checked = false;
    auto check = [&] {
        app::Program* program = session.program();
        ASSERT_NE(program, nullptr);
        ui::Dialog& main = *program->application().mainDialog();
        ui::Dialog& help = program->helpDialog();
        DialogWindow* mainWindow = host.window(main);
        ui::Dialog* windows[] = {&main, &program->configurationDialog(), &program->basicOperationDialog(),
                                 &program->advancedFeatureDialog(), &help};
        for (ui::Dialog* d : windows)
            if (d != &help) d->show();  // the help window is made by the first F1
        DialogWindow* helpWindow = nullptr;
        for (ui::Dialog* d : windows) {
            SCOPED_TRACE(d->caption());
            if (d == &help) {
                ASSERT_TRUE(help.visible());  // F1 in the help window itself raises it
            } else if (helpWindow) {
                help.click(hl::kClose);
                ASSERT_FALSE(helpWindow->isVisible());
            }
            DialogWindow* w = host.window(*d);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            QApplication::setActiveWindow(w);
            QTest::keyClick(w, Qt::Key_F1);
            DialogWindow* shown = host.window(help);
            ASSERT_NE(shown, nullptr);
            if (helpWindow) EXPECT_EQ(shown, helpWindow);  // the same window every time
            helpWindow = shown;
            EXPECT_TRUE(helpWindow->isVisible());
            EXPECT_TRUE(help.visible());
            EXPECT_EQ(helpWindow->parentWidget(), mainWindow);
            EXPECT_TRUE(helpWindow->isWindow());
            EXPECT_TRUE(w->isVisible());  // F1 hides no window
        }
        EXPECT_EQ(helpWindow->windowTitle(), "Tarvo Help");
        EXPECT_TRUE(helpWindow->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(host.window(program->configurationDialog())->windowFlags() & Qt::WindowCloseButtonHint);

        auto* link = qobject_cast<QLabel*>(helpWindow->widget(hl::kDocumentation));
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->openExternalLinks());
        const QString url = QString::fromStdString(app::about::documentationUrl());
        EXPECT_TRUE(link->text().contains("<a href=\"" + url + "\">")) << link->text().toStdString();
        EXPECT_TRUE(link->text().contains(QString::fromStdString(app::about::documentationFile())));
        auto* facts = qobject_cast<QPlainTextEdit*>(helpWindow->widget(hl::kFacts));
        ASSERT_NE(facts, nullptr);
        EXPECT_TRUE(facts->isReadOnly());
        EXPECT_EQ(facts->toPlainText().toStdString(), app::helpFacts());

        // The close box hides it; the program goes on.
        helpWindow->close();
        EXPECT_FALSE(help.visible());
        EXPECT_FALSE(helpWindow->isVisible());
        EXPECT_TRUE(mainWindow->isVisible());
        EXPECT_FALSE(main.ended());
        checked = true;
    };
    QTimer::singleShot(0, [&] {
        check();  // a failed assertion returns from it: the main window closes all the same
        if (app::Program* program = session.program()) program->application().mainDialog()->requestClose();
    });
    session.start();  // returns when the main window has closed
    EXPECT_TRUE(checked);
}

TEST(HelpWindow, ALinksTextAndTargetAreNeverReadAsMarkup) {
    static const ui::DialogTemplate t{951, "Link", 200, 60, {"System", 8},
        {ui::link(1, "<b>a & b</b>", "file:///tmp/x\"><script>/README.md", 7, 7, 150, 10)}};
    ShownProbe probe(t);
    auto* link = qobject_cast<QLabel*>(probe.window->widget(1));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text().toStdString(),
              "<a href=\"file:///tmp/x%22%3E%3Cscript%3E/README.md\">&lt;b&gt;a &amp; b&lt;/b&gt;</a>");
    probe.dialog.control(1).setTarget("");
    EXPECT_EQ(link->text().toStdString(), "&lt;b&gt;a &amp; b&lt;/b&gt;");  // no target: plain text
}

} // namespace
} // namespace tarvo::qt::test
