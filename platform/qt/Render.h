#pragma once
// Pictures of dialogs through the desktop renderer, also for tools without a display.
#include "platform/ui/Dialog.h"

#include <QImage>

#include <string>

namespace tarvo::qt {

// Creates a QApplication on the offscreen platform when there is none yet (it lives until the
// process ends). False when a non-widget application object exists already.
bool ensureOffscreenApplication();

// The dialog in its present state, drawn by the same renderer as its window: the window content
// at its pixel size (all of it, also where the window scrolls) under a simple caption bar, at the
// window's device pixel ratio (the image has that many pixels per logical pixel). Works for hidden dialogs and for dialogs of a
// headless host (a window is built for the picture only). Null for a dialog not yet created.
QImage renderDialog(ui::Dialog& dialog);

// renderDialog written as a PNG file. False when nothing could be drawn or written.
bool renderDialogToPng(ui::Dialog& dialog, const std::string& path);

} // namespace tarvo::qt
