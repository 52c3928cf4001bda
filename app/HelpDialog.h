#pragma once
// The help window (F1 in any window): the program's version, licence and the link to its installed
// documentation, what the three working dialogs are for and the keys, all from app/About. One
// window, owned by the main window so that it stays above it; F1 again shows and raises the same
// one, Close or its close box hides it. It has no timer and makes no library call.
#include "platform/ui/Dialog.h"

#include <string>

namespace tarvo::app {

// The facts of the help window's text: copyright and licence, the working dialogs, the keys.
std::string helpFacts();

class HelpDialog final : public ui::Dialog {
public:
    explicit HelpDialog(ui::EventLoop& loop);

    // Shows the window in front, making it first (owned by `owner`) when it does not exist yet.
    // Once its owner's window is gone, it is gone too and this does nothing.
    void open(ui::Dialog& owner);

protected:
    void onInitDialog() override;
};

} // namespace tarvo::app
