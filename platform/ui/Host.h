#pragma once
// What the event loop needs from the world around it: the desktop front end, or the headless
// host of tests and scenarios.
#include "platform/ui/MessageBox.h"
#include "platform/ui/Template.h"

namespace tarvo::ui {

class Dialog;
class Control;
enum class ControlChange;

// What changed on a dialog window, for the front end's view.
// Raised: a shown window is brought in front of the others and takes the focus.
enum class DialogChange { Visible, Geometry, Caption, Icon, Raised };

// A front end's live view of one dialog: told of every state change, at once.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual void controlChanged(Control& control, ControlChange what) = 0;
    virtual void dialogChanged(DialogChange what) = 0;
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
};

} // namespace tarvo::ui
