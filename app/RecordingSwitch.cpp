/*
 * Turns two presses of F4 into a marked stretch of the session's journal and a saved scenario. The
 * first toggle puts a mark into the recorder and sets the flags; the second goes through save, and
 * the recording runs on unless the file was written. Leaving the program takes the same way
 * through save without a window, but ends the recording whatever came of it.
 */
#include "app/RecordingSwitch.h"

#include "app/About.h"

#include <ctime>

namespace tarvo::app {

std::string localTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

RecordingSwitch::RecordingSwitch(SessionRecorder& recorder, std::string folder, ChooseFile choose, Tell tell,
                                 Changed changed)
    : recorder_(recorder), folder_(std::move(folder)), choose_(std::move(choose)), tell_(std::move(tell)),
      changed_(std::move(changed)) {
    // offeredPath joins by plain concatenation, so the slash is added here. An empty folder stays
    // empty and the offered name is then relative.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string RecordingSwitch::offeredPath(const std::string& stamp) const {
    return folder_ + "tarvo-" + stamp + ".scenario";
}

void RecordingSwitch::toggle(ui::Dialog* where) {
    if (!recording_) {
        startedStamp_ = localTimeStamp();
        recorder_.mark("F4: the recording began here (" + startedStamp_ + "); the lines above lead up to it");
        recording_ = true;
        ran_ = true;
        if (changed_) changed_(true);
        return;
    }
    if (save(where)) {
        recording_ = false;
        if (changed_) changed_(false);
    }
}

void RecordingSwitch::finish() {
    if (!recording_) return;
    save(nullptr);
    recording_ = false;
    if (changed_) changed_(false);
}

bool RecordingSwitch::save(ui::Dialog* where) {
    const std::optional<std::string> path = choose_ ? choose_(where, offeredPath(localTimeStamp())) : std::nullopt;
    // No chooser, a cancel and an empty path count alike: nothing is written and tell_ is not
    // called.
    if (!path || path->empty()) return false;
    const std::string heading = "Tarvo " + std::string(about::version()) + ", recorded from " + startedStamp_ +
                                " to " + localTimeStamp() + "; replay: tarvo-script FILE";
    // An empty text from write means success, so the one string serves as message, failure flag
    // and result.
    const std::string problem = recorder_.write(*path, heading);
    if (tell_) tell_(where, problem.empty() ? "The recording was saved to " + *path + "." : problem, !problem.empty());
    return problem.empty();
}

} // namespace tarvo::app
