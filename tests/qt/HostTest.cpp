// The Qt host: one precise timer at the next due tick, modal loops ended by the close box, owned
// windows without one, real message boxes during which the timers keep ticking.
#include "Probe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>

namespace tarvo::qt::test {
namespace {

// A clock that the host takes for a real one, but whose time moves only when the test says so.
class SteppedClock final : public ui::Clock {
public:
    // Returns the stored number as it is, so no real time leaks into the expected due times and
    // tick stamps.
    std::int64_t nowMs() const override { return now; }
    void pause(int ms) override { now += ms; }
    // Answering false is what makes the host schedule at all: with the virtual clock of the third
    // timer test, scheduledDue() stays empty.
    bool isVirtual() const override { return false; }
    // Due times below count from this start: a period of 999 set at once is due at 1999, one of 50
    // at 1050.
    std::int64_t now = 1000;
};

// Built on the first call and kept until the process ends, so several dialogs can be made from the
// same reference.
const ui::DialogTemplate& smallTemplate() {
    static const ui::DialogTemplate tpl = [] {
        ui::DialogTemplate t;
        t.id = 600;
        t.caption = "Small";
        t.w = 100;
        t.h = 60;
        t.controls = {ui::button(1, "OK", 5, 5, 40, 14)};
        return t;
    }();
    return tpl;
}

class TimerProbe : public ProbeDialog {
public:
    using ProbeDialog::ProbeDialog;
    // In order of delivery. The time is the clock's at delivery, which for an overdue tick is
    // later than its due time.
    std::vector<std::pair<int, std::int64_t>> ticks;  // timer id, clock time

protected:
    void onTimer(int id) override { ticks.emplace_back(id, loop().now()); }
};

// The loop is built from the clock and the host, so it must be declared after both; it is then
// also destroyed before them. The host learns of the loop only in the constructor's body, when all
// three exist.
struct SteppedFixture {
    SteppedClock clock;
    QtHost host;
    ui::EventLoop loop{clock, host};
    SteppedFixture() { host.attach(loop); }
};

// Lets Qt run what is ready now (a zero-delay timer included), without waiting for anything.
void runReadyEvents(const std::function<bool()>& done) {
    // Ends after 50 rounds even if the condition never comes true, so a missing tick fails the
    // caller's next check instead of hanging the test.
    for (int i = 0; i < 50 && !done(); ++i) QCoreApplication::processEvents();
}

TEST(QtHostTimers, OnePreciseTimerFollowsTheNextDueTick) {
    SteppedFixture fx;
    TimerProbe dialog(fx.loop, smallTemplate());
    dialog.create(nullptr);
    EXPECT_EQ(fx.host.scheduledDue(), std::nullopt);
    dialog.setTimer(1, 999);
    EXPECT_EQ(fx.host.scheduledDue(), 1999);
    dialog.setTimer(2, 50);
    EXPECT_EQ(fx.host.scheduledDue(), 1050);
    // Timer 2 restarts from this moment: 1040 + 50 = 1090, not 1050 + 50. Timer 1 keeps its 1999
    // and becomes the next due again once timer 2 is killed.
    fx.clock.now = 1040;
    dialog.setTimer(2, 50);  // setting again restarts the period
    EXPECT_EQ(fx.host.scheduledDue(), 1090);
    dialog.killTimer(2);
    EXPECT_EQ(fx.host.scheduledDue(), 1999);
    dialog.killTimer(1);
    EXPECT_EQ(fx.host.scheduledDue(), std::nullopt);  // nothing due: the process sleeps
}

TEST(QtHostTimers, DueTicksAreDeliveredFromQtsLoopAndTheTimerMovesOn) {
    SteppedFixture fx;
    TimerProbe dialog(fx.loop, smallTemplate());
    dialog.create(nullptr);
    dialog.setTimer(1, 50);
    dialog.setTimer(2, 80);
    // Both overdue; the next due tick is now in the past, so the timer fires at once.
    fx.clock.now = 1100;
    // Changing the clock's number tells the host nothing. Killing timer 1 makes it look for the
    // next due tick again, and it finds timer 2, due at 1080 and so 20 ms late.
    dialog.killTimer(1);
    runReadyEvents([&] { return !dialog.ticks.empty(); });
    EXPECT_EQ(dialog.ticks, (std::vector<std::pair<int, std::int64_t>>{{2, 1100}}));
    // The next tick counts from the one that was due, not from its late delivery: 1080 + 80 =
    // 1160, where 1100 + 80 would give 1180.
    EXPECT_EQ(fx.host.scheduledDue(), 1160);
}

TEST(QtHostTimers, VirtualClockSchedulesNothing) {
    QtFixture fx;
    TimerProbe dialog(fx.loop, smallTemplate());
    dialog.create(nullptr);
    dialog.setTimer(1, 50);
    EXPECT_EQ(fx.host.scheduledDue(), std::nullopt);
    // No Qt event is processed here: advancing the loop delivers the ticks itself, and two whole
    // periods of 50 fit into 120.
    fx.loop.advanceTo(120);
    EXPECT_EQ(dialog.ticks.size(), 2u);
}

TEST(QtHostWindows, CloseBoxEndsTheModalLoopOfAWindowWithoutOwner) {
    QtFixture fx;
    ProbeDialog dialog(fx.loop, smallTemplate());
    bool wasShown = false;
    // Queued before doModal(), which blocks: the callback can run only once the modal loop is
    // turning, and its close() is what lets doModal() return.
    QTimer::singleShot(0, [&] {
        DialogWindow* w = fx.host.window(dialog);
        wasShown = w && w->isVisible();
        if (w) w->close();
    });
    EXPECT_EQ(dialog.doModal(), 1);
    EXPECT_TRUE(wasShown);
    EXPECT_TRUE(dialog.ended());
    EXPECT_FALSE(dialog.visible());
    // The closed window is hidden but not deleted, so the host still hands it out for this check
    // and the next.
    EXPECT_FALSE(fx.host.window(dialog)->isVisible());
    EXPECT_TRUE(fx.host.window(dialog)->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(QtHostWindows, OwnedWindowHasNoCloseBoxAndStaysOpen) {
    QtFixture fx;
    ProbeDialog owner(fx.loop, smallTemplate());
    ProbeDialog working(fx.loop, smallTemplate());
    owner.create(nullptr);
    owner.show();
    // The owner already has its window at this point, and that window becomes the Qt parent of the
    // new one.
    working.create(&owner);
    working.show();
    DialogWindow* w = fx.host.window(working);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), fx.host.window(owner));
    // A Qt widget with a parent is by default drawn inside it; this one must remain a top-level
    // window of its own.
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    // close() sends the same close event as a close box would, so this shows that the event itself
    // is refused and not just that the box is absent.
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(working.visible());
    EXPECT_FALSE(working.ended());
}

TEST(QtHostWindows, WindowsGoWithTheirDialogsInAnyOrder) {
    QtFixture fx;
    // Held by pointer so that the owner can be destroyed first, the reverse of what leaving the
    // scope would do.
    auto owner = std::make_unique<ProbeDialog>(fx.loop, smallTemplate());
    auto working = std::make_unique<ProbeDialog>(fx.loop, smallTemplate());
    owner->create(nullptr);
    working->create(owner.get());
    // A QPointer turns null when its object is deleted, so the window's end can be checked without
    // touching freed memory.
    QPointer<DialogWindow> w = fx.host.window(*working);
    owner.reset();  // takes the owned window with it
    EXPECT_TRUE(w.isNull());
    // The dialog outlives its window here, so its view pointer must have been cleared; otherwise
    // the setText() below would call into a deleted widget.
    EXPECT_EQ(working->view(), nullptr);
    working->control(1).setText("still fine");  // no view left to tell
    working.reset();
}

// A window opened at start after the first: it waits until the first window has painted (the
// desktop shows that one first) and leaves it the focus; one whose dialog goes before is never
// run; later ones run at once.
TEST(QtHostWindows, WhatWaitsForTheWindowsRunsAfterTheFirstPaint) {
    QtFixture fx;
    ProbeDialog first(fx.loop, smallTemplate());
    ProbeDialog next(fx.loop, smallTemplate());
    auto gone = std::make_unique<ProbeDialog>(fx.loop, smallTemplate());
    first.create(nullptr);
    next.create(nullptr);
    gone->create(nullptr);
    bool painted = false, ranAfterPaint = false, goneRan = false, quiet = false;
    struct PaintSeen final : QObject {
        bool& painted;
        explicit PaintSeen(bool& p) : painted(p) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted = true;
            return false;
        }
    } seen(painted);
    QCoreApplication::instance()->installEventFilter(&seen);  // a window covered by its children gets no paint itself
    fx.host.afterWindowsShown(next, [&] {
        ranAfterPaint = painted;
        next.show();
        quiet = fx.host.window(next)->testAttribute(Qt::WA_ShowWithoutActivating);
    });
    fx.host.afterWindowsShown(*gone, [&] { goneRan = true; });
    gone.reset();
    first.show();
    EXPECT_FALSE(next.visible()) << "not before the loop has run";
    runReadyEvents([&] { return next.visible(); });
    EXPECT_TRUE(next.visible());
    EXPECT_TRUE(ranAfterPaint);
    EXPECT_TRUE(quiet) << "it leaves the focus with the first window";
    EXPECT_FALSE(fx.host.window(next)->testAttribute(Qt::WA_ShowWithoutActivating)) << "later shows take it";
    EXPECT_FALSE(goneRan);
    bool atOnce = false;
    fx.host.afterWindowsShown(first, [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

TEST(QtHostWindows, ScreenSizeIsThePrimaryScreensAvailableArea) {
    QtFixture fx;
    const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(fx.host.screenSize().w, r.width());
    EXPECT_EQ(fx.host.screenSize().h, r.height());
}

// One message box case: `request` goes in and `press` is the button clicked; `offered` and `icon`
// are what the Qt box must show, and `answer` is what messageBox() must return. The table fills
// the fields by position, so their order matters.
struct BoxCase {
    const char* name;
    ui::MessageBoxRequest request;
    QMessageBox::StandardButton press;
    QMessageBox::StandardButtons offered;
    QMessageBox::Icon icon;
    ui::MessageAnswer answer;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

// QuestionYes and QuestionNo make the same request and differ only in the button pressed, which
// shows that the answer follows the button.
const BoxCase kBoxes[] = {
    {"SavedOk",
     {"Tarvo", "All of the settings saved !!", ui::MessageButtons::Ok, ui::MessageIcon::None},
     QMessageBox::Ok,
     QMessageBox::Ok,
     QMessageBox::NoIcon,
     ui::MessageAnswer::Ok},
    {"QuestionYes",
     {"Information", "Save all of settings?", ui::MessageButtons::YesNo, ui::MessageIcon::Question},
     QMessageBox::Yes,
     QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Question,
     ui::MessageAnswer::Yes},
    {"QuestionNo",
     {"Information", "Save all of settings?", ui::MessageButtons::YesNo, ui::MessageIcon::Question},
     QMessageBox::No,
     QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Question,
     ui::MessageAnswer::No},
    {"Error",
     {"Error", "File not found", ui::MessageButtons::Ok, ui::MessageIcon::Error},
     QMessageBox::Ok,
     QMessageBox::Ok,
     QMessageBox::Critical,
     ui::MessageAnswer::Ok},
};

class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxes, RealModalBoxWhileTimersTick) {
    const BoxCase& k = GetParam();
    SteppedFixture fx;
    TimerProbe dialog(fx.loop, smallTemplate());
    dialog.create(nullptr);
    dialog.show();
    dialog.setTimer(1, 50);
    dialog.setTimer(2, 60);

    // Filled in while the box is open and compared after messageBox() has returned.
    QString title, text;
    QMessageBox::StandardButtons offered;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::size_t ticksWhileOpen = 0;
    // Queued first because messageBox() blocks; it runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        offered = box->standardButtons();
        icon = box->icon();
        // Time passes while the box is open: the tick is delivered inside its loop.
        fx.clock.now = 1070;
        // As in the overdue test above, the kill makes the host look again: timer 2 was due at
        // 1060 and the clock says 1070. Its following tick is due at 1120, so exactly one arrives
        // while the box is open.
        dialog.killTimer(1);
        runReadyEvents([&] { return !dialog.ticks.empty(); });
        ticksWhileOpen = dialog.ticks.size();
        // Comes last, since the click ends the box's loop and lets messageBox() return.
        box->button(k.press)->click();
    });
    EXPECT_EQ(
        dialog.messageBox(k.request.text, k.request.caption, k.request.buttons, k.request.icon),
        k.answer);
    EXPECT_EQ(title.toStdString(), k.request.caption);
    EXPECT_EQ(text.toStdString(), k.request.text);
    EXPECT_EQ(offered, k.offered);
    EXPECT_EQ(icon, k.icon);
    EXPECT_EQ(ticksWhileOpen, 1u);
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxes, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvo::qt::test
