#include "app/Session.h"

#include "platform/backplane/RackFile.h"
#include "platform/motion/sim/RackMachines.h"

namespace tarvo::app {

namespace {
void doEventsOf(void* loop) { static_cast<ui::EventLoop*>(loop)->doEvents(); }
} // namespace

Session::Session(ui::Clock& clock, ui::Host& host, SessionOptions options)
    : loop_(clock, host), sim_(clock), samples_(sim_, clock), moves_(sim_, sim_, clock),
      recorder_(&moves_, options.recordCalls), libraries_(recorder_),
      programMade_(std::move(options.programMade)) {
    loop_.setApplicationName(kApplicationName);
    rackWindowAtStart_ = options.rackWindowAtStart;
    if (!options.folder.empty()) files_.setProgramFolder(options.folder);
    else if (options.folderSources) files_.useFolderSources(*options.folderSources);
    if (options.rack) {
        backplane_ = std::make_unique<backplane::SimulatedBackplane>(*options.rack);
    } else {
        backplane::RackParse parse = backplane::loadRack(files_.programFolder());
        rackErrors_ = std::move(parse.errors);
        rackFromFile_ = parse.fromFile;
        backplane_ = std::make_unique<backplane::SimulatedBackplane>(parse.rack);
        motion::sim::applyRackMachines(sim_, parse.machines);
    }
}

Session::~Session() = default;

std::string rackErrorMessage(const std::vector<std::string>& errors) {
    if (errors.empty()) return {};
    std::string text;
    for (std::size_t i = 0; i < errors.size() && i < kRackErrorsShown; ++i) text += errors[i] + "\n";
    if (errors.size() > kRackErrorsShown)
        text += "... and " + std::to_string(errors.size() - kRackErrorsShown) + " more\n";
    text += "\nThe built-in rack is used.";
    return text;
}

std::string Session::startMessage() const {
    if (!files_.hasFolder()) return files::kNoDataFolder;
    return rackErrorMessage(rackErrors_);
}

void Session::start() {
    if (program_) return;
    motion::Libraries libs = libraries_.libraries();
    libs.doEventsFn = &doEventsOf;
    libs.doEventsContext = &loop_;
    instruments::ScopeSources scope;
    scope.samples = &samples_;
    scope.axisSettings = [this](int card, int axis) -> std::optional<motion::sim::AxisSettings> {
        const motion::sim::SimModule* m = sim_.module(card);
        if (!m || !m->registered || axis < 0 || axis >= motion::sim::SimulatedModules::axisCount(m->family))
            return std::nullopt;
        return m->axes[static_cast<std::size_t>(axis)].settings();
    };
    program_ = std::make_unique<Program>(PlatformParts{loop_, libs, *backplane_, files_, &inspection_, rackWindowAtStart_,
                                                       std::move(scope)});
    if (programMade_) programMade_(*program_);
    program_->application().run();
}

} // namespace tarvo::app
