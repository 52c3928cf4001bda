#pragma once
// F4: starts and stops recording the session. The recorder journals the whole session from the
// program's start (a replay has to start the program as the session did); F4 marks where the
// operator began, and F4 again asks for the file and writes the scenario there. On leaving the
// program while recording, the recording is saved the same way. No Qt: the front end gives the
// file chooser and the way to tell the operator.
#include "app/SessionRecorder.h"

#include <functional>
#include <optional>
#include <string>

namespace tarvo::app {

class RecordingSwitch {
public:
    // Asks where to save, offering `offered`; nothing: the operator cancelled.
    using ChooseFile = std::function<std::optional<std::string>(ui::Dialog* where, const std::string& offered)>;
    // Tells the operator that the recording was saved, or could not be (`failed`).
    using Tell = std::function<void(ui::Dialog* where, const std::string& message, bool failed)>;
    // Told when recording starts or stops (the front end shows it).
    using Changed = std::function<void(bool recording)>;

    RecordingSwitch(SessionRecorder& recorder, std::string folder, ChooseFile choose, Tell tell,
                    Changed changed = {});

    bool recording() const { return recording_; }
    // Whether a recording ran in this session (the program's end then offers the record too).
    bool ran() const { return ran_; }
    // F4 in the window `where`.
    void toggle(ui::Dialog* where);
    // The program is left: a running recording is saved as by F4.
    void finish();
    // "tarvo-20260314-093005.scenario" in the folder, from a local time stamp.
    std::string offeredPath(const std::string& stamp) const;

private:
    // Saves; false when the operator cancelled or it failed (the recording then goes on).
    bool save(ui::Dialog* where);

    SessionRecorder& recorder_;
    std::string folder_;
    ChooseFile choose_;
    Tell tell_;
    Changed changed_;
    bool recording_ = false;
    bool ran_ = false;
    std::string startedStamp_;
};

// The local date and time as "20260314-093005".
std::string localTimeStamp();

} // namespace tarvo::app
