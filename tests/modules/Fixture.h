/*
 * Puts a tree and a list on a headless dialog and joins the shared application state to simulated
 * modules, so a test can drive module code and read back controls and library calls. A call passes
 * from ModuleAccess through the generic libraries to the recorder, which hands it on to the
 * simulator.
 */
#pragma once
// A tree and a list on a bare dialog, with the simulated modules behind the call recorder.
#include "state/AppState.h"
#include "modules/ModuleAccess.h"
#include "platform/backplane/SimulatedBackplane.h"
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HeadlessHost.h"

namespace tarvo::testing {

inline constexpr int kTreeId = 10;
inline constexpr int kListId = 11;

inline const ui::DialogTemplate& bareTemplate() {
    static const ui::DialogTemplate t{900, "Bare", 300, 200, {"System", 10},
        {ui::treeView(kTreeId, 7, 7, 137, 146, ui::style::TreeLines),
         ui::listView(kListId, 7, 159, 137, 154, ui::style::ListReport)}};
    return t;
}

class BareDialog : public ui::Dialog {
public:
    explicit BareDialog(ui::EventLoop& loop) : ui::Dialog(loop, bareTemplate()) {
        // Counts before running the hook, so notifications are counted even when no hook is set.
        on(kTreeId, ui::Notify::TreeSelChanged, [this] { ++selectionNotifications; if (onSelection) onSelection(); });
    }
    int selectionNotifications = 0;
    std::function<void()> onSelection;
};

// The order of the members matters: each is built from ones above it, such as loop from clock and
// host, and recorder from sim.
struct ModulesFixture {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    ui::EventLoop loop{clock, host};
    AppState state;
    motion::sim::SimulatedModules sim{clock};
    motion::CallRecorder recorder{&sim};
    motion::GenericLibraries generic{recorder};
    modules::ModuleAccess access{state, generic.libraries()};
    BareDialog dialog{loop};

    ModulesFixture() {
        dialog.create(nullptr);
        dialog.show();
    }
    ui::Control& tree() { return dialog.control(kTreeId); }
    ui::Control& list() { return dialog.control(kListId); }
};

} // namespace tarvo::testing
