#pragma once
// Whether the Rack window was open when the program last ended, kept in the desktop settings
// (QSettings: ~/.config/tarvo/tarvo.conf). Never ended before: open, beside the main window.
// Kept apart so that a common memory of every window's place can take it over.
namespace tarvo::qt {

bool rackWindowWasOpen();
void rememberRackWindow(bool open);

} // namespace tarvo::qt
