#pragma once
// Finding the modules in the slots, the module trees built from them, and the selection sync
// between the trees of the three working dialogs.
#include "state/AppState.h"
#include "modules/ModuleAccess.h"
#include "platform/backplane/SlotBus.h"
#include "platform/ui/Control.h"

#include <functional>

namespace tarvo::modules {

// Images of the tree's image list.
inline constexpr int kModuleNodeImage = 0;
inline constexpr int kAxisNodeImage = 1;

// Asks slots 1..7 for their codes, registers and resets every recognised module with its family,
// labels it and appends its node (with axis nodes, expanded) to `tree`. Leaves currentSlot at 7.
void discoverModules(AppState& state, backplane::SlotBus& slots, const ModuleAccess& access,
                     ui::Control& tree);

enum class TreeAxes { With, Without };
// Builds a dialog's tree from AppState: every module with its axes, or only the four-axis modules
// without axes. No library call, no slot access.
void fillModuleTree(const AppState& state, ui::Control& tree, TreeAxes axes);

// What a tree node stands for.
struct NodeReading {
    bool isModule = true;
    std::uint8_t slot = 0;
    std::int32_t axisMask = 0;
    std::int32_t axisIndex = 0;
    std::string moduleLabel;
    std::string axisLabel;  // axis nodes only
};
// Slot from the module label's last character; axis from the axis label's sixth character.
NodeReading readNode(const ui::Control& tree, ui::TreeItem item, const AppState& state);

// Whose selection changed: names the dialog's own flag.
enum class SelectionOwner { Configuration, BasicOperation, AdvancedFeature };

// The selection-changed step of a dialog's tree: writes currentSlot, axisMask and axisIndex for the
// selected node (the Advanced Feature tree leaves axisIndex and gives mask 15), runs the dialog's
// refresh, records the node and raises the dialog's own flag. Nothing when no node is selected.
void applySelection(AppState& state, const ui::Control& tree, SelectionOwner owner,
                    const std::function<void()>& refresh);

// Selects in `tree` the node of the shared selection; a change runs the dialog's applySelection
// through the tree's notification. Nothing matches: the tree keeps its selection.
void resyncTree(const AppState& state, ui::Control& tree, SelectionOwner owner);

} // namespace tarvo::modules
