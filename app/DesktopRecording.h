#pragma once
// The desktop's F4: records the session (SessionRecorder) from the program's start, and saves it
// through the save dialog, offered in the data folder and named by date and time. While it
// records, every window's title says so. F5 saves the commissioning record of the session (an
// HTML page, with the Motion scope's capture drawn in it), offered the same way; leaving the
// program after a recording ran offers it too. Part of the desktop entry point (Qt).
#include "app/RecordingSwitch.h"
#include "app/Session.h"
#include "app/SessionRecorder.h"

#include <memory>

namespace tarvo::qt {
class QtHost;
}

namespace tarvo::app {

class DesktopRecording {
public:
    // Call before session.start(): the recorder takes the rack and the files now.
    DesktopRecording(Session& session, qt::QtHost& host);
    // Gives F4 its action; call once the program exists (SessionOptions::programMade).
    void install(Program& program);
    // The program is left: a running recording is saved; after a recording, the record is offered.
    void finish();
    // F5 in the window `where` (none: no window is left).
    void saveRecord(ui::Dialog* where);

    SessionRecorder& recorder() { return *recorder_; }
    RecordingSwitch& recordingSwitch() { return *switch_; }

    static constexpr const char* kTitleNote = " - recording (F4 stops)";

private:
    Session& session_;
    qt::QtHost& host_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<RecordingSwitch> switch_;
};

} // namespace tarvo::app
