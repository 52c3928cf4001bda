#pragma once
// One run of the program on the simulated rack: the platform parts (event loop, simulated modules
// behind the call recorder, simulated backplane, files) and the program-lifetime objects.
#include "app/Application.h"
#include "platform/backplane/Rack.h"
#include "platform/backplane/SimulatedBackplane.h"
#include "platform/files/FileSystem.h"
#include "app/MoveHistory.h"
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"
#include "platform/motion/sim/Inspection.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/motion/sim/SimulatedSampleSource.h"
#include "platform/ui/EventLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::app {

inline constexpr const char* kApplicationName = "Tarvo";

struct SessionOptions {
    std::string folder;                  // program folder; empty: the executable's folder
    std::optional<backplane::Rack> rack; // the rack; none: rack.txt in the folder, or the default
    // The call recorder keeps the calls since its last take (tests, the scenario driver). The desktop
    // program, where nothing reads them, turns it off: the lamps alone poll 40 calls a second.
    bool recordCalls = true;
    // Whether the Rack window opens with the main window (headless it starts closed).
    bool rackWindowAtStart = false;
    // Tests: where the program folder comes from when `folder` is empty (see files::FileSystem).
    std::optional<files::FolderSources> folderSources;
    // Runs once the program-lifetime objects exist, before the main window opens (the desktop
    // gives keys their actions there).
    std::function<void(Program&)> programMade;
};

// The text of the message box for problems with the rack file: the first problems, one a line,
// then that the built-in rack is used. Empty without problems.
std::string rackErrorMessage(const std::vector<std::string>& errors);
inline constexpr std::size_t kRackErrorsShown = 10;

class Session {
public:
    Session(ui::Clock& clock, ui::Host& host, SessionOptions options = {});
    ~Session();

    ui::EventLoop& loop() { return loop_; }
    files::FileSystem& files() { return files_; }
    motion::CallRecorder& recorder() { return recorder_; }
    // The moves and home searches of the session, for its record.
    MoveHistory& moveHistory() { return moves_; }
    const motion::sim::SimulatedModules& modules() const { return sim_; }
    // The simulated modules as the machine around them: inputs forced, hand wheel turned.
    motion::sim::SimulatedModules& modules() { return sim_; }
    // The simulated rack as the Rack window reads it.
    motion::sim::SimulatedInspection& inspection() { return inspection_; }
    const backplane::Rack& rack() const { return backplane_->rack(); }
    // Whether the rack came from rack.txt in the program folder (also one with errors).
    bool rackFromFile() const { return rackFromFile_; }
    // Problems with the rack file (the default rack is used then).
    const std::vector<std::string>& rackErrors() const { return rackErrors_; }
    // What the operator is told once the main window is open: that there is no data folder, or
    // the problems with the rack file; empty when all is well.
    std::string startMessage() const;

    // Constructs the program-lifetime objects and shows the main window modally (see Application).
    void start();
    bool started() const { return program_ != nullptr; }
    Program* program() { return program_.get(); }

private:
    ui::EventLoop loop_;
    files::FileSystem files_;
    std::vector<std::string> rackErrors_;
    bool rackFromFile_ = false;
    std::unique_ptr<backplane::SimulatedBackplane> backplane_;
    motion::sim::SimulatedModules sim_;
    motion::sim::SimulatedInspection inspection_{sim_};
    bool rackWindowAtStart_ = false;
    motion::sim::SimulatedSampleSource samples_;  // the Motion scope's, watching nothing until shown
    MoveHistory moves_;  // between the recorder and the modules: sees every call, changes none
    motion::CallRecorder recorder_;
    motion::GenericLibraries libraries_;
    std::unique_ptr<Program> program_;
    std::function<void(Program&)> programMade_;
};

} // namespace tarvo::app
