#pragma once
// What the event loop needs from the world around it: the desktop front end, or the headless
// host of tests and scenarios.
#include "platform/ui/MessageBox.h"
#include "platform/ui/Template.h"

#include <functional>
#include <optional>
#include <string>

namespace tarvo::ui {

class Dialog;
class Control;
enum class ControlChange;

// What changed on a dialog window, for the front end's view.
// ShownAgain: show() on a dialog that is already shown (the front end brings its window forward).
// Raised: a shown window is brought in front of the others and takes the focus.
enum class DialogChange { Visible, Geometry, Caption, Icon, ShownAgain, Raised };

// A front end's live view of one dialog: told of every state change, at once.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual void controlChanged(Control& control, ControlChange what) = 0;
    virtual void dialogChanged(DialogChange what) = 0;
    // The changes told between these belong together (a refresh of many controls): the view may
    // show them all at once when they end.
    virtual void changesBegin() {}
    virtual void changesEnd() {}
};

// A library call that blocks its caller for long (the two-axis home search), and the note the
// desktop shows while it lasts.
struct BlockingCall {
    Dialog* owner = nullptr;  // the note stands over this dialog's window
    std::string caption;
    std::string text;
    std::function<void()> stop;  // the note's Stop; run at most once, from inside the call
};

struct ScreenSize {
    int w = 1024, h = 768;
};

class Host {
public:
    virtual ~Host() = default;
    // A dialog's window and controls exist now (before its initialisation runs); the front end may
    // attach a view with dialog.setView().
    virtual void dialogCreated(Dialog&) {}
    virtual void dialogDestroyed(Dialog&) {}
    // Runs a modal loop for the dialog until it ends; a headless host returns at once.
    virtual void runModal(Dialog&) {}
    virtual void endModal(Dialog&) {}
    // Shows a message box over owner (may be null) and returns the answer.
    virtual MessageAnswer messageBox(Dialog* owner, const MessageBoxRequest& request) = 0;
    // Lets pending window events through (the library's DoEvents).
    virtual void processEvents() {}
    // A timer was set or killed: the next due time may have moved.
    virtual void timersChanged() {}
    virtual ScreenSize screenSize() const { return {}; }
    // The place (frame's top-left corner, client size) the front end kept from an earlier run for
    // the windows of a layout: it opens them there, whatever place the program gives them first.
    virtual std::optional<PixelRect> keptPlace(int /*layout*/) const { return std::nullopt; }
    // Runs `call`. The desktop keeps every window painting and answering the window manager
    // meanwhile, delivers no program input and no timer tick, and shows the note, whose Stop runs
    // `note.stop`; a headless host just runs the call.
    virtual void runBlocking(const BlockingCall& /*note*/, const std::function<void()>& call) { call(); }
    // Runs `then` once the windows shown so far are on the screen, and not at all if `dialog`
    // goes first: the desktop shows the first window before it builds the next one. A headless
    // host runs it at once.
    virtual void afterWindowsShown(Dialog& /*dialog*/, std::function<void()> then) { then(); }
};

} // namespace tarvo::ui
