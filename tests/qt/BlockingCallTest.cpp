// A blocking library call on the Qt host: a modal note over the owner's window with the call's
// text and a Stop that runs once (button, Esc or close box); no program timer tick and no input to
// the program's windows while the call runs; everything as before once it has returned.
#include "Probe.h"

#include "platform/qt/HomeWaitNote.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace tarvo::qt::test {
namespace {

const ui::DialogTemplate& ownerTemplate() {
    static const ui::DialogTemplate tpl = [] {
        ui::DialogTemplate t;
        t.id = 610;
        t.caption = "Owner";
        t.w = 160;
        t.h = 80;
        t.controls = {ui::button(1, "Press", 10, 10, 60, 20)};
        return t;
    }();
    return tpl;
}

// A clock that the host takes for a real one, but whose time moves only when the test says so.
class SteppedClock final : public ui::Clock {
public:
    std::int64_t nowMs() const override { return now; }
    void pause(int ms) override { now += ms; }
    bool isVirtual() const override { return false; }
    std::int64_t now = 1000;
};

class TickProbe : public ProbeDialog {
public:
    using ProbeDialog::ProbeDialog;
    int ticks = 0;

protected:
    void onTimer(int) override { ++ticks; }
};

ui::BlockingCall noteOver(ui::Dialog& owner, int& stops) {
    return {&owner, "Home Search", "Searching home: MCX-2 in Slot:2, Axis_X", [&stops] { ++stops; }};
}

TEST(BlockingCall, TheNoteStandsModallyOverItsOwnerAndItsStopRunsOnce) {
    enum class Press { Button, Escape, CloseBox };
    for (Press press : {Press::Button, Press::Escape, Press::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(press));
        ShownProbe p(ownerTemplate());
        int stops = 0;
        bool ran = false;
        p.fx.host.runBlocking(noteOver(p.dialog, stops), [&] {
            ran = true;
            HomeWaitNote* note = p.fx.host.blockingNote();
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->parentWidget(), p.window);
            EXPECT_EQ(note->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(note->windowTitle(), "Home Search");
            EXPECT_EQ(note->text(), "Searching home: MCX-2 in Slot:2, Axis_X");
            EXPECT_EQ(note->elapsedText(), "Elapsed: 0 s");
            note->showElapsed(12'345);
            EXPECT_EQ(note->elapsedText(), "Elapsed: 12 s");
            for (int i = 0; i < 2; ++i) {  // a second press changes nothing
                switch (press) {
                case Press::Button: QTest::mouseClick(note->stopButton(), Qt::LeftButton); break;
                case Press::Escape: QTest::keyClick(note, Qt::Key_Escape); break;
                case Press::CloseBox: note->close(); break;
                }
            }
            EXPECT_EQ(stops, 1);
            EXPECT_TRUE(note->isVisible());  // until the call has returned
            EXPECT_FALSE(note->stopButton()->isEnabled());
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(p.fx.host.blockingNote(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(BlockingCall, NoTimerTickAndNoInputReachTheProgramUntilTheCallReturns) {
    SteppedClock clock;
    QtHost host;
    ui::EventLoop loop{clock, host};
    host.attach(loop);
    TickProbe dialog(loop, ownerTemplate());
    dialog.create(nullptr);
    dialog.show();
    DialogWindow* window = host.window(dialog);
    dialog.setTimer(1, 50);
    ASSERT_EQ(host.scheduledDue(), 1050);
    QWidget* button = window->widget(1);
    const QPoint centre = button->mapTo(window, button->rect().center());
    int stops = 0;
    host.runBlocking(noteOver(dialog, stops), [&] {
        EXPECT_EQ(host.scheduledDue(), std::nullopt);
        clock.now = 2000;  // well past the due tick
        loop.host().timersChanged();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(dialog.ticks, 0);
        EXPECT_TRUE(dialog.log.empty());
    });
    EXPECT_EQ(host.scheduledDue(), 1050);  // the tick that was held back is due at once
    for (int i = 0; i < 20 && dialog.ticks == 0; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(dialog.ticks, 1);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(dialog.log.size(), 1u);
}

TEST(BlockingCall, OnARealClockThePausesInsideTheCallPaintAndSleepAgainAfterIt) {
    ui::RealClock clock;
    QtHost host;
    ui::EventLoop loop{clock, host};
    host.attach(loop);
    ProbeDialog dialog(loop, ownerTemplate());
    dialog.create(nullptr);
    dialog.show();
    int stops = 0;
    host.runBlocking(noteOver(dialog, stops), [&] { EXPECT_TRUE(clock.hasPauseHook()); });
    EXPECT_FALSE(clock.hasPauseHook());
}

} // namespace
} // namespace tarvo::qt::test
