#pragma once
// The program-lifetime objects, in their order of construction (destruction in reverse): the shared
// state, the application object, the three working dialogs (no windows yet). The application
// shows the main window modally; when it closes, the program ends.
#include "state/AppState.h"
#include "app/HelpDialog.h"
#include "app/MainDialog.h"
#include "app/StopAll.h"
#include "config/ConfigurationDialog.h"
#include "instruments/RackDialog.h"
#include "instruments/ScopeDialog.h"
#include "interpolation/AdvancedFeatureDialog.h"
#include "modules/ModuleAccess.h"
#include "modules/ProgramServices.h"
#include "operation/BasicOperationDialog.h"

#include <memory>
#include <optional>

namespace tarvo::app {

class Program;

class Application {
public:
    explicit Application(Program& program) : program_(program) {}
    // Shows the main window modally. On a desktop host this returns when the window has closed; on
    // a headless host it returns at once with the window open. The window object lives on until
    // the program-lifetime objects go, so that the working dialogs never outlive their owner.
    void run();
    MainDialog* mainDialog() { return main_ ? &*main_ : nullptr; }

private:
    Program& program_;
    std::optional<MainDialog> main_;
};

struct PlatformParts {
    ui::EventLoop& loop;
    motion::Libraries libraries;
    backplane::SlotBus& slots;
    files::FileSystem& files;
    // What the Rack window reads; none: the program has no Rack window.
    motion::sim::RackInspection* inspection = nullptr;
    // Whether the Rack window opens with the main window (the desktop, as the operator left it).
    bool rackWindowAtStart = false;
    // What the Motion scope reads beside the calls (none: it shows nothing).
    instruments::ScopeSources scope{};
};

class Program {
public:
    explicit Program(PlatformParts parts);

    ui::EventLoop& loop() { return loop_; }
    AppState& state() { return state_; }
    config::ConfigTable& configTable() { return configTable_; }
    modules::ModuleAccess& modules() { return access_; }
    Application& application() { return application_; }
    config::ConfigurationDialog& configurationDialog() { return configuration_; }
    operation::BasicOperationDialog& basicOperationDialog() { return basicOperation_; }
    interpolation::AdvancedFeatureDialog& advancedFeatureDialog() { return advancedFeature_; }
    // The help window: made on the first F1, owned by the main window.
    HelpDialog& helpDialog() { return help_; }
    // The Rack window, made with the main window once the modules are found; null before, and
    // in a program without a rack inspection.
    instruments::RackDialog* rackDialog() { return rack_.get(); }
    // Makes the Rack window, owned by the main window, beside it (shown if asked at start).
    void createRackDialog(ui::Dialog& main);
    // The Motion scope: no window until F3 first shows it.
    instruments::ScopeDialog& scopeDialog() { return scope_; }
    KeyHandling& keyHandling() { return keys_; }

private:
    instruments::ScopeSources withPendingMove(instruments::ScopeSources sources);

    ui::EventLoop& loop_;
    AppState state_;
    config::ConfigTable configTable_;  // zero at start
    modules::ModuleAccess access_;
    modules::ProgramServices services_;
    Application application_;
    config::ConfigurationDialog configuration_;
    operation::BasicOperationDialog basicOperation_;
    interpolation::AdvancedFeatureDialog advancedFeature_;
    HelpDialog help_;
    instruments::ScopeDialog scope_;
    motion::sim::RackInspection* inspection_;
    files::FileSystem& files_;
    bool rackWindowAtStart_;
    std::unique_ptr<instruments::RackDialog> rack_;
    KeyHandling keys_{*this};  // last: it reaches the dialogs
};

} // namespace tarvo::app
