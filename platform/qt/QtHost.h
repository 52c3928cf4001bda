#pragma once
// The desktop host of the dialog framework: every dialog gets a window (DialogWindow), modal
// dialogs run a Qt event loop, message boxes are real modal boxes, and the window timers run on
// precise Qt timers, one for each time at which a tick is next due, so that an idle program
// sleeps between ticks and ticks that fall due together are one wake-up.
#include "platform/ui/EventLoop.h"
#include "platform/ui/Host.h"
#include "platform/ui/Wakeups.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QEventLoop;

namespace tarvo::qt {

class DialogWindow;
class HomeWaitNote;
class WindowPlaces;

class QtHost final : public ui::Host {
public:
    QtHost();  // a QApplication must exist
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // The event loop whose timers this host runs; call once the loop exists.
    void attach(ui::EventLoop& loop);
    // Keeps the windows' places and sizes between runs in `folder` (the desktop program does;
    // without it nothing is read or written). Call before the dialogs are created.
    void rememberPlaces(const QString& folder);
    WindowPlaces* places() const { return places_.get(); }

    // The window of a created dialog, or null.
    DialogWindow* window(const ui::Dialog& dialog) const;
    // When the host wakes next for a tick (clock time), or nothing when no timer runs. With a
    // virtual clock time passes only when told to, so the host schedules nothing.
    std::optional<std::int64_t> scheduledDue() const;
    // How many Qt timers the host has started so far (each start costs an idle tick more than the
    // tick's own work; a timer that repeats at its program timer's period is started once).
    std::uint64_t timerStarts() const { return wakeups_.starts(); }

    // ui::Host.
    void dialogCreated(ui::Dialog& dialog) override;
    void dialogDestroyed(ui::Dialog& dialog) override;
    void runModal(ui::Dialog& dialog) override;
    void endModal(ui::Dialog& dialog) override;
    ui::MessageAnswer messageBox(ui::Dialog* owner, const ui::MessageBoxRequest& request) override;
    void processEvents() override;
    void timersChanged() override;
    ui::ScreenSize screenSize() const override;
    std::optional<ui::PixelRect> keptPlace(int layout) const override;
    void runBlocking(const ui::BlockingCall& note, const std::function<void()>& call) override;
    // After the first window has painted and what that paint left queued has run (at once after that).
    void afterWindowsShown(ui::Dialog& dialog, std::function<void()> then) override;

    // The note of the blocking call that runs now, or null.
    HomeWaitNote* blockingNote() const { return note_; }

private:
    // Receives the timer's events straight, without a signal in between.
    class TimerTarget final : public QObject {
    public:
        explicit TimerTarget(QtHost& host) : host_(host) {}

    protected:
        void timerEvent(QTimerEvent* event) override;

    private:
        QtHost& host_;
    };

    // Waits for the first paint of a shown window.
    class FirstPaint final : public QObject {
    public:
        explicit FirstPaint(QtHost& host) : host_(host) {}

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        QtHost& host_;
    };
    void windowsShown();

    void reschedule();
    void apply(const ui::Wakeups::Plan& plan);
    void timerFired(int timerId);

    ui::EventLoop* loop_ = nullptr;
    TimerTarget target_{*this};
    // The precise Qt timers of the wake-ups, by slot; kept once made (no allocation while the same
    // timers run).
    ui::Wakeups wakeups_;
    std::vector<std::unique_ptr<QBasicTimer>> timers_;
    std::unordered_map<const ui::Dialog*, QPointer<DialogWindow>> windows_;
    std::vector<std::pair<const ui::Dialog*, QEventLoop*>> modalLoops_;
    // While a blocking call runs: no program timer tick, and its note.
    bool holding_ = false;
    HomeWaitNote* note_ = nullptr;
    std::unique_ptr<WindowPlaces> places_;
    // What waits for the windows shown so far to be on the screen, by dialog.
    std::vector<std::pair<const ui::Dialog*, std::function<void()>>> afterShown_;
    std::unique_ptr<FirstPaint> firstPaint_;
    bool shown_ = false;
};

} // namespace tarvo::qt
