#pragma once
// What the dialogs of the program reach besides their own controls: the shared state, the motion
// libraries, the slot library, the file services and the one axis configuration table.
#include "state/AppState.h"
#include "state/ConfigTable.h"
#include "modules/ModuleAccess.h"
#include "platform/backplane/SlotBus.h"
#include "platform/files/FileSystem.h"

namespace tarvo::modules {

struct ProgramServices {
    AppState& state;
    ModuleAccess& modules;
    backplane::SlotBus& slots;
    files::FileSystem& files;
    config::ConfigTable& configTable;
};

} // namespace tarvo::modules
