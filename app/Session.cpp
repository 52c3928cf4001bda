#include "app/Session.h"

#include "backends/sim/SimulatorExtension.h"
#include "modules/ModuleCode.h"
#include "platform/backplane/RackFile.h"
#include "platform/motion/sim/RackMachines.h"

namespace tarvo::app {

namespace {
// The context arrives as void*, so it must be the very pointer type cast to here: start passes
// &loop_, and the constructor passes &clock for the two functions below.
void doEventsOf(void* loop) { static_cast<ui::EventLoop*>(loop)->doEvents(); }

std::int64_t nowOf(void* clock) { return static_cast<ui::Clock*>(clock)->nowMs(); }
void pauseOf(void* clock, std::int32_t ms) { static_cast<ui::Clock*>(clock)->pause(ms); }

// The slot library of a loaded backend.
class BackendSlots final : public backplane::SlotBus {
public:
    // Keeps a reference to the table, so the backend has to outlive this object; Session declares
    // backend_ ahead of backendSlots_ for that.
    explicit BackendSlots(const motion::backend::Table& t) : t_(t) {}
    std::uint32_t GetSlotAddr(std::uint8_t slot) override { return t_.GetSlotAddr(slot); }
    std::uint8_t IoReadByte(std::uint32_t address) override { return t_.IoReadByte(address); }

private:
    const motion::backend::Table& t_;
};

std::unique_ptr<motion::backend::BackendCalls> callsOf(const SessionOptions& o) {
    return o.backend ? std::make_unique<motion::backend::BackendCalls>(o.backend->table()) : nullptr;
}

// The move history's runs, told to the scope's captures.
class CaptureRuns final : public RunListener {
public:
    explicit CaptureRuns(instruments::ScopeCaptures& captures) : captures_(captures) {}
    void runStarting(std::size_t index, const MoveRecord& m, motion::Op op, const motion::CallArgs& args) override {
        captures_.runStarting(index, m.kind, m.slot, m.startedAt, op, args);
    }
    void runStartReturned(std::size_t index, std::int32_t result) override { captures_.runStartReturned(index, result); }
    void looking() override { captures_.update(); }
    void runEnded(std::size_t index, const MoveRecord& m) override { captures_.runEnded(index, m.endedAt.value_or(0)); }

private:
    instruments::ScopeCaptures& captures_;
};
} // namespace

Session::Session(ui::Clock& clock, ui::Host& host, SessionOptions options)
    : loop_(clock, host), sim_(clock), backend_(options.backend), backendCalls_(callsOf(options)),
      moves_(backendCalls_ ? static_cast<motion::CallHandler&>(*backendCalls_) : sim_, clock),
      recorder_(&moves_, options.recordCalls), libraries_(recorder_), programMade_(std::move(options.programMade)) {
    loop_.setApplicationName(kApplicationName);
    rackWindowAtStart_ = options.rackWindowAtStart;
    if (!options.folder.empty()) files_.setProgramFolder(options.folder);
    else if (options.folderSources) files_.useFolderSources(*options.folderSources);
    backends::SimulatorControl* control = nullptr;
    if (backend_) {
        const tarvo_host h{TARVO_BACKEND_ABI_VERSION, clock.isVirtual() ? TARVO_HOST_VIRTUAL_CLOCK : 0u, &clock,
                           &nowOf, &pauseOf};
        backend_->open(h);
        backendSlots_ = std::make_unique<BackendSlots>(backend_->table());
        auto extension = reinterpret_cast<backends::SimulatorExtensionFn>(
            backend_->extension(backends::kSimulatorExtension));
        if (extension)
            control = static_cast<backends::SimulatorControl*>(extension(backends::simulatorBuildKey().c_str()));
        if (!control) {  // a real rack: no rack file, no simulated machine
            // The Rack window and the scope read the modules the program found, while it runs.
            auto familyOf = [this](int card) -> std::optional<motion::Family> {
                if (!program_ || card < 1 || card > 7) return std::nullopt;
                const MainDialog* main = program_->application().mainDialog();
                if (!main || main->destroyed()) return std::nullopt;
                return modules::moduleFamily(program_->state().moduleCodes[static_cast<std::size_t>(card)]);
            };
            readInspection_ = std::make_unique<motion::sim::ReadCallInspection>(backend_->name(), *backendCalls_, familyOf);
            readSamples_ = std::make_unique<motion::sim::ReadCallSampleSource>(*backendCalls_, familyOf, clock);
            return;
        }
        simulatorBackend_ = true;
        simulated_ = &control->modules();
    }
    std::vector<backplane::AxisMachineEntry> machines;
    if (options.rack) {
        rack_ = *options.rack;
    } else {
        backplane::RackParse parse = backplane::loadRack(files_.programFolder());
        rackErrors_ = std::move(parse.errors);
        rackFromFile_ = parse.fromFile;
        rack_ = parse.rack;
        machines = std::move(parse.machines);
    }
    if (control) control->setRack(rack_);  // the slots are read through the backend
    else backplane_ = std::make_unique<backplane::SimulatedBackplane>(rack_);
    motion::sim::applyRackMachines(*simulated_, machines);
    // What the windows beyond the Parts read of the simulator: only where the calls reach it.
    inspection_ = std::make_unique<motion::sim::SimulatedInspection>(*simulated_);
    moves_.watch(simulated_);
    samples_ = std::make_unique<motion::sim::SimulatedSampleSource>(*simulated_, clock);
    captures_ = std::make_unique<instruments::ScopeCaptures>(*simulated_, clock);
    captureRuns_ = std::make_unique<CaptureRuns>(*captures_);
    moves_.setListener(captureRuns_.get());
}

Session::~Session() {
    program_.reset();
    // They watch the simulator's modules, which close with the backend.
    moves_.setListener(nullptr);
    captureRuns_.reset();
    captures_.reset();
    samples_.reset();
    inspection_.reset();
    readSamples_.reset();
    readInspection_.reset();
    if (backend_) backend_->close();
}

motion::sim::RackInspection* Session::rackInspection() {
    if (inspection_) return inspection_.get();
    return readInspection_.get();
}

std::string rackErrorMessage(const std::vector<std::string>& errors) {
    if (errors.empty()) return {};
    std::string text;
    // With 12 problems this lists ten, and the line after the loop adds "... and 2 more".
    for (std::size_t i = 0; i < errors.size() && i < kRackErrorsShown; ++i) text += errors[i] + "\n";
    if (errors.size() > kRackErrorsShown)
        text += "... and " + std::to_string(errors.size() - kRackErrorsShown) + " more\n";
    text += "\nThe built-in rack is used.";
    return text;
}

std::string Session::startMessage() const {
    // A missing data folder hides the rack file's problems: one message is given, not both.
    if (!files_.hasFolder()) return files::kNoDataFolder;
    return rackErrorMessage(rackErrors_);
}

void Session::start() {
    if (program_) return;
    motion::Libraries libs = libraries_.libraries();
    libs.doEventsFn = &doEventsOf;
    libs.doEventsContext = &loop_;
    backplane::SlotBus& slots = backendSlots_ ? *backendSlots_ : static_cast<backplane::SlotBus&>(*backplane_);
    instruments::ScopeSources scope;
    if (readSamples_) {
        scope.samples = readSamples_.get();
        scope.readCallBackend = backend_->name();
    }
    scope.captures = captures_.get();
    if (samples_) {
        scope.samples = samples_.get();
        scope.axisSettings = [this](int card, int axis) -> std::optional<motion::sim::AxisSettings> {
            const motion::sim::SimModule* m = simulated_->module(card);
            if (!m || !m->registered || axis < 0 || axis >= motion::sim::SimulatedModules::axisCount(m->family))
                return std::nullopt;
            return m->axes[static_cast<std::size_t>(axis)].settings();
        };
    }
    program_ = std::make_unique<Program>(
        PlatformParts{loop_, libs, slots, files_, rackInspection(), rackWindowAtStart_, std::move(scope)});
    if (programMade_) programMade_(*program_);
    program_->application().run();
}

} // namespace tarvo::app
