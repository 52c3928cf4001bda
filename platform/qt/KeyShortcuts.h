#pragma once
// The program's own keys on the desktop: in a dialog's window, Esc (and F1 to F5) go to the
// dialog as key input, whichever control has the focus. The window never closes on Esc.
#include "platform/ui/Dialog.h"

class QWidget;

namespace tarvo::qt {

// One shortcut per key of ui::Key on `window`, active while that window is the active one (so not
// while a message box or an open drop-down list has the keyboard, which take Esc themselves).
void installKeyShortcuts(QWidget& window, ui::Dialog& dialog);

} // namespace tarvo::qt
