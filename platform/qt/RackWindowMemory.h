#pragma once
// Whether the Rack window is open, kept between runs with its place in windows.conf (WindowPlaces).
// Earlier versions kept it alone in tarvo.conf of the same folder (`rack-window/open`): that is
// taken over once and removed.
#include <QString>

namespace tarvo::qt {

class WindowPlaces;

// Whether the Rack window (layout `layout`) opens at start: as it was left, or as an earlier
// version kept it; at the first start, open (beside the main window).
bool rackWindowOpensAtStart(WindowPlaces& places, int layout);
// At the end of the program: kept for the next start, and the file written.
void keepRackWindow(WindowPlaces& places, int layout, bool open);

// The file and key of earlier versions.
inline constexpr const char* kOldSettingsFile = "tarvo.conf";
inline constexpr const char* kOldRackWindowKey = "rack-window/open";

} // namespace tarvo::qt
