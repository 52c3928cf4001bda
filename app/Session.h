#pragma once
// One run of the program: the platform parts (event loop, the call recorder in front of the
// backend — the simulated modules and backplane linked in, or a backend loaded from a shared
// object — files) and the program-lifetime objects.
#include "app/Application.h"
#include "platform/backplane/Rack.h"
#include "platform/backplane/SimulatedBackplane.h"
#include "platform/files/FileSystem.h"
#include "app/MoveHistory.h"
#include "instruments/ScopeCaptures.h"
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"
#include "platform/motion/sim/Inspection.h"
#include "platform/motion/sim/ReadCalls.h"
#include "platform/motion/backend/Backend.h"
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
    // The backend behind the library and slot calls, loaded (motion::backend::Backend::load) and
    // opened here; none: the simulator linked in. On the simulator backend the rack and its
    // machines are set as for the linked-in one; on another they are the real ones.
    std::shared_ptr<motion::backend::Backend> backend = nullptr;
};

// The text of the message box for problems with the rack file: the first problems, one a line,
// then that the built-in rack is used. Empty without problems.
std::string rackErrorMessage(const std::vector<std::string>& errors);
inline constexpr std::size_t kRackErrorsShown = 10;

class Session {
public:
    // Throws motion::backend::BackendError when the backend refuses to open.
    Session(ui::Clock& clock, ui::Host& host, SessionOptions options = {});
    ~Session();

    ui::EventLoop& loop() { return loop_; }
    files::FileSystem& files() { return files_; }
    motion::CallRecorder& recorder() { return recorder_; }
    // The moves and home searches of the session, for its record.
    MoveHistory& moveHistory() { return moves_; }
    // The Motion scope's captures of the session's runs; nullptr when the backend is not the simulator.
    instruments::ScopeCaptures* scopeCaptures() { return captures_.get(); }
    const motion::sim::SimulatedModules& modules() const { return *simulated_; }
    // The simulated modules as the machine around them: inputs forced, hand wheel turned. On a
    // backend other than the simulator these are modules that no call reaches: ask simulator().
    motion::sim::SimulatedModules& modules() { return *simulated_; }
    // The simulated modules that the calls reach (linked in, or the simulator backend's); nullptr
    // when the backend is not the simulator.
    motion::sim::SimulatedModules* simulator() { return onSimulator() ? simulated_ : nullptr; }
    bool onSimulator() const { return !backend_ || simulatorBackend_; }
    // The loaded backend; nullptr for the simulator linked in.
    const motion::backend::Backend* backend() const { return backend_.get(); }
    // The simulated rack (empty on a backend other than the simulator).
    const backplane::Rack& rack() const { return rack_; }
    // The simulated rack as the Rack window reads it; nullptr when the backend is not the simulator.
    motion::sim::SimulatedInspection* inspection() { return inspection_.get(); }
    // What the Rack window reads: the simulated rack, or on another backend the rack as the
    // library's read calls give it (ReadCalls.h).
    motion::sim::RackInspection* rackInspection();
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
    backplane::Rack rack_;
    std::unique_ptr<backplane::SimulatedBackplane> backplane_;
    motion::sim::SimulatedModules sim_;
    motion::sim::SimulatedModules* simulated_ = &sim_;
    std::shared_ptr<motion::backend::Backend> backend_;
    std::unique_ptr<motion::backend::BackendCalls> backendCalls_;
    std::unique_ptr<backplane::SlotBus> backendSlots_;
    bool simulatorBackend_ = false;
    // Made once the simulator the calls reach is known (none on another backend).
    std::unique_ptr<motion::sim::SimulatedInspection> inspection_;
    // On another backend: the windows' own reads, sent to it past the recorder.
    std::unique_ptr<motion::sim::ReadCallInspection> readInspection_;
    std::unique_ptr<motion::sim::ReadCallSampleSource> readSamples_;
    bool rackWindowAtStart_ = false;
    std::unique_ptr<motion::sim::SimulatedSampleSource> samples_;  // the Motion scope's, watching nothing until shown
    MoveHistory moves_;  // between the recorder and the modules: sees every call, changes none
    std::unique_ptr<instruments::ScopeCaptures> captures_;  // told of the runs by moves_
    std::unique_ptr<RunListener> captureRuns_;
    motion::CallRecorder recorder_;
    motion::GenericLibraries libraries_;
    std::unique_ptr<Program> program_;
    std::function<void(Program&)> programMade_;
};

} // namespace tarvo::app
