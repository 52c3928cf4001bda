#include "config/ConfigurationDialog.h"

#include "config/ConfigFiles.h"
#include "modules/ModuleTree.h"
#include "resources/ConfigurationLayout.h"

namespace tarvo::config {

namespace ids = layout::configuration;

ConfigurationDialog::ConfigurationDialog(ui::EventLoop& loop, modules::ProgramServices& services)
    : ui::Dialog(loop, ids::dialogTemplate()), services_(services),
      commandList_(*this, ids::kCommandList, modules::CommandListVariant::Configuration) {
    on(ids::kTree, ui::Notify::TreeSelChanged, [this] { onTreeSelectionChanged(); });
    on({ids::kReturn, ids::kReturnIcon}, ui::Notify::Clicked, [this] { onReturn(); });
    on({ids::kSwitchToTest, ids::kSwitchToTestIcon}, ui::Notify::Clicked, [this] { onSwitchToTest(); });
    on({ids::kSaveConfig, ids::kSaveConfigIcon}, ui::Notify::Clicked, [this] { onSaveConfig(); });
}

void ConfigurationDialog::onInitDialog() {
    centerWindow();
    commandList_.setupCommandList(ui::ImageList{32, {ids::kCommandIconLarge}, 0xFFFFFFFF},
                                  ui::ImageList{16, {ids::kCommandIconSmall}, 0xFFFFFFFF});
    ui::Control& tree = control(ids::kTree);
    tree.setImageList(ui::ImageList{16, {ids::kModuleIcon, ids::kAxisIcon}, ui::rgb(255, 255, 255)});
    modules::discoverModules(services_.state, services_.slots, services_.modules, tree);
    const ui::TreeItem first = tree.firstVisibleItem();
    tree.selectItem(first);
    if (const ui::TreeNode* node = tree.node(first)) {
        services_.state.selectedModuleText = node->text;
        services_.state.selectionIsModule = true;
    }
    setTimer(kSyncTimer, kSyncPeriodMs);
}

void ConfigurationDialog::onTreeSelectionChanged() {
    modules::applySelection(services_.state, control(ids::kTree),
                            modules::SelectionOwner::Configuration, nullptr);
}

void ConfigurationDialog::onTimer(int timerId) {
    if (timerId != kSyncTimer) return;
    AppState& s = services_.state;
    if (s.basicSelectionChanged || s.advancedSelectionChanged) {
        modules::resyncTree(s, control(ids::kTree), modules::SelectionOwner::Configuration);
        s.basicSelectionChanged = false;
        s.advancedSelectionChanged = false;
    }
}

void ConfigurationDialog::onReturn() { hide(); }

void ConfigurationDialog::onSwitchToTest() {
    hide();
    AppState& s = services_.state;
    if (!s.settingsSaved) {
        const auto answer = messageBox("Save all of settings?", "Information", ui::MessageButtons::YesNo,
                                       ui::MessageIcon::Question);
        if (answer == ui::MessageAnswer::Yes) saveConfiguration(services_, services_.configTable, *this, s.currentSlot);
        s.settingsSaved = true;
    }
    if (basic_) basic_->show();
}

void ConfigurationDialog::onSaveConfig() {
    const int result = saveConfiguration(services_, services_.configTable, *this, services_.state.currentSlot);
    services_.state.settingsSaved = true;
    if (result == 0) messageBox("All of the settings saved !!", loop().applicationName());
}

} // namespace tarvo::config
