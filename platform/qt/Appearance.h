#pragma once
// How the desktop program looks: the system's style and palette, or the Fusion style with a light
// or a dark palette on request (TARVO_PALETTE=light or dark, or tarvo-script's `palette`): Qt on
// Linux does not follow a desktop's dark setting by itself.
#include <string_view>

namespace tarvo::qt {

// Fusion (legible, as useLegibleStyle) with its light palette ("light") or a dark one ("dark").
// False for any other name.
// A QApplication must exist.
bool setPalette(std::string_view name);

// The system's style, drawing the outlines of check boxes, radio buttons and edits so that they
// stand out also on a dark palette. A QApplication must exist.
void useLegibleStyle();

// The look of a run: the palette TARVO_PALETTE names, if it is set (a name that is neither light
// nor dark is reported on stderr and left alone), in the legible style.
void applyAppearance();

// Keeps the platform's notice about a missing XDG_RUNTIME_DIR (which Qt replaces by a folder of
// its own) out of a normal run's output; every other message goes on as before. Call before the
// QApplication is made.
void quietPlatformNotices();

} // namespace tarvo::qt
