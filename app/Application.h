#pragma once
// The program-lifetime objects, in their order of construction (destruction in reverse): the shared
// state, the application object, the three working dialogs (no windows yet). The application
// shows the main window modally; when it closes, the program ends.
#include "state/AppState.h"
#include "app/MainDialog.h"
#include "app/StopAll.h"
#include "config/ConfigurationDialog.h"
#include "interpolation/AdvancedFeatureDialog.h"
#include "modules/ModuleAccess.h"
#include "modules/ProgramServices.h"
#include "operation/BasicOperationDialog.h"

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
    KeyHandling& keyHandling() { return keys_; }

private:
    ui::EventLoop& loop_;
    AppState state_;
    config::ConfigTable configTable_;  // zero at start
    modules::ModuleAccess access_;
    modules::ProgramServices services_;
    Application application_;
    config::ConfigurationDialog configuration_;
    operation::BasicOperationDialog basicOperation_;
    interpolation::AdvancedFeatureDialog advancedFeature_;
    KeyHandling keys_{*this};  // last: it reaches the dialogs
};

} // namespace tarvo::app
