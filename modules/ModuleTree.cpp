/*
 * Finds the motion modules, shows them as trees and carries one selection between the dialogs
 * through AppState. discoverModules fills the codes and labels that fillModuleTree later reads.
 * applySelection decodes the chosen node with readNode and stores it, and resyncTree looks the
 * stored texts up again in another tree. The texts themselves are the key, so a change to a
 * label's form also affects readNode.
 */
#include "modules/ModuleTree.h"

namespace tarvo::modules {

namespace {

constexpr const char* kAxisLabels[] = {"Axis_X", "Axis_Y", "Axis_Z", "Axis_U"};

void appendModuleNode(ui::Control& tree, const std::string& label, int axes) {
    const ui::TreeItem node = tree.insertItem(ui::kNoItem, label, kModuleNodeImage, kModuleNodeImage);
    for (int i = 0; i < axes; ++i)
        tree.insertItem(node, kAxisLabels[i], kAxisNodeImage, kAxisNodeImage);
    tree.expand(node);
}

} // namespace

void discoverModules(AppState& state, backplane::SlotBus& slots, const ModuleAccess& access,
                     ui::Control& tree) {
    for (std::uint8_t slot = 1; slot <= 7; ++slot) {
        // Must come before the calls below, because ModuleAccess::call takes its card number from
        // currentSlot.
        state.currentSlot = slot;
        const std::uint32_t address = slots.GetSlotAddr(slot);
        const ModuleCode code = static_cast<ModuleCode>(slots.IoReadByte(address) & 0xFF);
        // Stored before registration, since the call looks the family up in this table and would
        // do nothing without the code.
        state.moduleCodes[slot] = code;
        if (!isMotionModule(code)) continue;
        // The slot goes out twice, as the leading card number and as the argument.
        access.call(motion::Op::REGISTRATION, {slot});
        access.call(motion::Op::RESET_CARD, {});
        state.moduleLabels[slot] = moduleLabel(code, slot);
        appendModuleNode(tree, state.moduleLabels[slot], axisCount(code));
    }
}

void fillModuleTree(const AppState& state, ui::Control& tree, TreeAxes axes) {
    for (int slot = 1; slot <= 7; ++slot) {
        const ModuleCode code = state.moduleCodes[static_cast<std::size_t>(slot)];
        if (!isMotionModule(code)) continue;
        const std::string& label = state.moduleLabels[static_cast<std::size_t>(slot)];
        if (axes == TreeAxes::With) {
            appendModuleNode(tree, label, axisCount(code));
        } else if (isFourAxisModule(code)) {
            appendModuleNode(tree, label, 0);
        }
    }
}

NodeReading readNode(const ui::Control& tree, ui::TreeItem item, const AppState& state) {
    NodeReading r;
    const ui::TreeNode* node = tree.node(item);
    // An unknown item gives the defaults: a module reading with slot 0 and mask 0.
    if (!node) return r;
    const ui::TreeNode* module = node->parent != ui::kNoItem ? tree.node(node->parent) : node;
    r.isModule = node->parent == ui::kNoItem;
    r.moduleLabel = module->text;
    // "MCX-4 in Slot:5" ends in '5' and gives slot 5; an empty label or a last character that is
    // no digit gives 0.
    const char last = r.moduleLabel.empty() ? '0' : r.moduleLabel.back();
    r.slot = static_cast<std::uint8_t>(last >= '0' && last <= '9' ? last - '0' : 0);
    if (r.isModule) {
        // The whole module: mask and index of the two-axis family, else of a four-axis module.
        const bool twoAxis = axisCount(state.moduleCodes[r.slot]) == 2;
        r.axisMask = twoAxis ? 3 : 15;
        // One past the last axis index. Index 2 therefore means either a whole two-axis module or
        // axis Z, and isModule tells them apart.
        r.axisIndex = twoAxis ? 2 : 4;
        return r;
    }
    r.axisLabel = node->text;
    // "Axis_Z" has 'Z' at position 5, giving mask 4 and index 2. A shorter label falls to the
    // default, axis X.
    const char axis = r.axisLabel.size() > 5 ? r.axisLabel[5] : '\0';
    switch (axis) {
    case 'Y': r.axisMask = 2; r.axisIndex = 1; break;
    case 'Z': r.axisMask = 4; r.axisIndex = 2; break;
    case 'U': r.axisMask = 8; r.axisIndex = 3; break;
    default: r.axisMask = 1; r.axisIndex = 0; break;
    }
    return r;
}

void applySelection(AppState& state, const ui::Control& tree, SelectionOwner owner,
                    const std::function<void()>& refresh) {
    const ui::TreeItem item = tree.selectedItem();
    if (item == ui::kNoItem) return;
    const NodeReading r = readNode(tree, item, state);
    state.currentSlot = r.slot;
    if (owner == SelectionOwner::AdvancedFeature) {
        state.axisMask = 15;
    } else {
        state.axisMask = r.axisMask;
        state.axisIndex = r.axisIndex;
    }
    // Runs after the slot and mask are written, so the refresh sees the new ones, but before the
    // texts and the flag, which still describe the previous selection.
    if (refresh) refresh();
    state.selectedModuleText = r.moduleLabel;
    // Choosing a module leaves the last axis text in place; selectionIsModule says whether it
    // counts.
    if (!r.isModule) state.selectedAxisText = r.axisLabel;
    state.selectionIsModule = r.isModule;
    switch (owner) {
    case SelectionOwner::Configuration: state.configSelectionChanged = true; break;
    case SelectionOwner::BasicOperation: state.basicSelectionChanged = true; break;
    case SelectionOwner::AdvancedFeature: state.advancedSelectionChanged = true; break;
    }
}

void resyncTree(const AppState& state, ui::Control& tree, SelectionOwner owner) {
    for (ui::TreeItem module : tree.roots()) {
        const ui::TreeNode* node = tree.node(module);
        if (node->text != state.selectedModuleText) continue;
        if (owner == SelectionOwner::AdvancedFeature || state.selectionIsModule) {
            tree.selectItem(module);
            return;
        }
        for (ui::TreeItem axis : node->children) {
            if (tree.node(axis)->text == state.selectedAxisText) {
                tree.selectItem(axis);
                return;
            }
        }
        // Labels end in the slot number, so no other root can match once this one has.
        return;
    }
}

} // namespace tarvo::modules
