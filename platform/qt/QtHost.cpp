#include "platform/qt/QtHost.h"

#include "platform/qt/BenchHooks.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/HomeWaitNote.h"
#include "platform/qt/WindowPlaces.h"
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>

namespace tarvo::qt {

QtHost::QtHost() {
    // The program ends when its main dialog's modal loop ends, not when a window closes.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
}

QtHost::~QtHost() {
    // The windows were handed a raw pointer to places_, so they are deleted here in the body,
    // before the members are destroyed.
    for (auto& t : timers_) t->stop();
    if (places_) places_->save();
    // A window that went with its owner's leaves a null pointer behind.
    for (auto& [dialog, window] : windows_)
        if (window) delete window.data();
}

void QtHost::attach(ui::EventLoop& loop) {
    loop_ = &loop;
    reschedule();
}

// Each window gets the raw pointer once, in dialogCreated; a window made before this call does not
// learn of the new object.
void QtHost::rememberPlaces(const QString& folder) {
    places_ = std::make_unique<WindowPlaces>(folder);
}

std::optional<ui::PixelRect> QtHost::keptPlace(int layout) const {
    if (!places_) return std::nullopt;
    const auto r = places_->place(layout);
    if (!r) return std::nullopt;
    return ui::PixelRect{r->x(), r->y(), r->width(), r->height()};
}

// Null both for a dialog that never got a window and for one whose window was already deleted: the
// QPointer clears itself.
DialogWindow* QtHost::window(const ui::Dialog& dialog) const {
    auto it = windows_.find(&dialog);
    return it == windows_.end() ? nullptr : it->second.data();
}

std::optional<std::int64_t> QtHost::scheduledDue() const { return wakeups_.next(); }

void QtHost::TimerTarget::timerEvent(QTimerEvent* event) { host_.timerFired(event->timerId()); }

// The owner's window must exist by now to become the parent; otherwise the new window has none. A
// dialog created a second time loses its old window first, and its map entry is overwritten.
void QtHost::dialogCreated(ui::Dialog& dialog) {
    QWidget* owner = dialog.owner() ? window(*dialog.owner()) : nullptr;
    if (DialogWindow* old = window(dialog)) delete old;
    auto* w = new DialogWindow(dialog, owner);
    w->setPlaces(places_.get());
    windows_[&dialog] = w;
    dialog.setView(w);
}

void QtHost::dialogDestroyed(ui::Dialog& dialog) {
    std::erase_if(afterShown_, [&](const auto& e) { return e.first == &dialog; });
    auto it = windows_.find(&dialog);
    if (it == windows_.end()) return;
    delete it->second.data();  // null when it went with its owner's window
    windows_.erase(it);
}

void QtHost::runModal(ui::Dialog& dialog) {
    // endModal only reaches loops already listed in modalLoops_. A dialog that ended before this
    // point would find nothing to quit, and exec would wait for a quit that had already been asked
    // for.
    if (dialog.ended()) return;
    QEventLoop loop;
    modalLoops_.emplace_back(&dialog, &loop);
    loop.exec(QEventLoop::DialogExec);
    // The entry points to a local object and must go before the return. Matching the loop, not the
    // dialog, removes just this run's entry.
    std::erase_if(modalLoops_, [&](const auto& e) { return e.second == &loop; });
}

// quit only marks the loop. With dialog B run from inside dialog A, ending A first lets A's exec
// return only after B's has returned.
void QtHost::endModal(ui::Dialog& dialog) {
    for (auto& [d, loop] : modalLoops_)
        if (d == &dialog) loop->quit();
}

ui::MessageAnswer QtHost::messageBox(ui::Dialog* owner, const ui::MessageBoxRequest& request) {
    // Over the owner's window when it is shown, else over a shown window without owner.
    QWidget* parent = owner ? window(*owner) : nullptr;
    if (parent && !parent->isVisible()) parent = nullptr;
    if (!parent)
        for (auto& [dialog, w] : windows_)
            if (w && w->isVisible() && !dialog->owner()) parent = w;

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.icon) {
    case ui::MessageIcon::None: break;
    case ui::MessageIcon::Error: icon = QMessageBox::Critical; break;
    case ui::MessageIcon::Question: icon = QMessageBox::Question; break;
    case ui::MessageIcon::Information: icon = QMessageBox::Information; break;
    case ui::MessageIcon::Warning: icon = QMessageBox::Warning; break;
    }
    const bool yesNo = request.buttons == ui::MessageButtons::YesNo;
    QMessageBox box(icon, QString::fromStdString(request.caption),
                    QString::fromStdString(request.text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // Qt would otherwise guess the format and could take text with tags in it for rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    // Escape or closing the box then counts as No, so the answer is Yes only when that button was
    // chosen.
    if (yesNo) box.setEscapeButton(QMessageBox::No);
    // Timers keep ticking inside: they run on Qt's loop, which exec() keeps turning.
    box.exec();
    if (!yesNo) return ui::MessageAnswer::Ok;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? ui::MessageAnswer::Yes
                                                               : ui::MessageAnswer::No;
}

void QtHost::processEvents() { QCoreApplication::processEvents(); }

void QtHost::timersChanged() { reschedule(); }

void QtHost::reschedule() {
    if (!loop_ || loop_->clock().isVirtual() || holding_) apply(wakeups_.stopAll());
    else apply(wakeups_.plan(*loop_));
}

// Stops run before starts, so a slot named in both lists ends up running. The list of timers grows
// up to the slot asked for: with two timers, a start for slot 3 adds two more.
void QtHost::apply(const ui::Wakeups::Plan& plan) {
    for (std::size_t slot : plan.stops) timers_[slot]->stop();
    for (const ui::Wakeups::Start& s : plan.starts) {
        while (timers_.size() <= s.slot) timers_.push_back(std::make_unique<QBasicTimer>());
        timers_[s.slot]->start(s.delay, Qt::PreciseTimer, &target_);
    }
}

void QtHost::timerFired(int timerId) {
    const bench::WakeTimer timed;  // nothing unless a benchmark counts
    std::size_t slot = 0;
    while (slot < timers_.size() && timers_[slot]->timerId() != timerId) ++slot;
    if (!wakeups_.active(slot) || !loop_ || holding_) return;
    wakeups_.fired(slot);
    // A delivery tells timersChanged, which plans the next wake-ups.
    if (loop_->deliverDueTicks() == 0) reschedule();
}

void QtHost::runBlocking(const ui::BlockingCall& note, const std::function<void()>& call) {
    if (holding_) {  // a call inside a call: the first one's note stands already
        call();
        return;
    }
    QWidget* parent = note.owner ? window(*note.owner) : nullptr;
    if (parent && !parent->isVisible()) parent = nullptr;
    HomeWaitNote box(note, parent);
    auto* real = loop_ ? dynamic_cast<ui::RealClock*>(&loop_->clock()) : nullptr;
    // Whatever way the call ends, the timers run again and pauses sleep again.
    struct Release {
        // Declared after box and so destroyed before it: note_ is cleared while the note still
        // exists, also when call throws. holding_ must be false before reschedule, which would
        // otherwise stop the timers again.
        QtHost& host;
        ui::RealClock* clock;
        ~Release() {
            if (clock) clock->setPauseHook({});
            host.note_ = nullptr;
            host.holding_ = false;
            host.reschedule();
        }
    } release{*this, real};
    holding_ = true;
    note_ = &box;
    reschedule();  // holding: every wake-up stops
    if (real) real->setPauseHook(&HomeWaitNote::waitPainting);
    box.show();
    call();
    box.hide();
}

void QtHost::afterWindowsShown(ui::Dialog& dialog, std::function<void()> then) {
    if (shown_) {
        then();
        return;
    }
    afterShown_.emplace_back(&dialog, std::move(then));
    if (firstPaint_) return;
    firstPaint_ = std::make_unique<FirstPaint>(*this);
    QCoreApplication::instance()->installEventFilter(firstPaint_.get());
}

bool QtHost::FirstPaint::eventFilter(QObject* watched, QEvent* event) {
    auto* w = event->type() == QEvent::Paint ? qobject_cast<QWidget*>(watched) : nullptr;
    if (!w || !w->window()->isVisible()) return false;
    QCoreApplication::instance()->removeEventFilter(this);
    // The rest of the window paints and is flushed in this pass; then what it queued runs.
    QtHost& host = host_;
    QTimer::singleShot(0, &host.target_, [&host] {
        QTimer::singleShot(0, &host.target_, [&host] { host.windowsShown(); });
    });
    return false;
}

void QtHost::windowsShown() {
    shown_ = true;
    firstPaint_.reset();
    // The windows these open come up beside the first one without taking its focus.
    std::vector<QPointer<DialogWindow>> quiet;
    for (auto& [dialog, w] : windows_)
        if (w && !w->isVisible() && !w->testAttribute(Qt::WA_ShowWithoutActivating)) {
            w->setAttribute(Qt::WA_ShowWithoutActivating);
            quiet.push_back(w);
        }
    // Each may show a window or end a dialog: taken out before it runs.
    while (!afterShown_.empty()) {
        std::function<void()> then = std::move(afterShown_.front().second);
        afterShown_.erase(afterShown_.begin());
        then();
    }
    for (auto& w : quiet)
        if (w) w->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

// In device-independent pixels, without the areas the desktop reserves, such as a task bar; a
// default ScreenSize when there is no screen.
ui::ScreenSize QtHost::screenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect r = screen->availableGeometry();
    return {r.width(), r.height()};
}

} // namespace tarvo::qt
