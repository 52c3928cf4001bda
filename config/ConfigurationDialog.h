#pragma once
// The Configuration dialog: the module tree (where discovery runs), the command list, and the
// settings of the selected module or axis.
#include "state/ConfigTable.h"
#include "modules/CommandList.h"
#include "modules/ProgramServices.h"
#include "platform/ui/Dialog.h"

namespace tarvo::config {

class ConfigurationDialog final : public ui::Dialog {
public:
    ConfigurationDialog(ui::EventLoop& loop, modules::ProgramServices& services);

    // The dialog that "Switch To Test" shows.
    void setBasicOperationDialog(ui::Dialog* dialog) { basic_ = dialog; }
    modules::CommandList& commandList() { return commandList_; }

    static constexpr int kSyncTimer = 1;
    static constexpr int kSyncPeriodMs = 50;

protected:
    void onInitDialog() override;
    void onTimer(int timerId) override;

private:
    void onTreeSelectionChanged();
    void onReturn();
    void onSwitchToTest();
    void onSaveConfig();

    modules::ProgramServices& services_;
    modules::CommandList commandList_;
    ui::Dialog* basic_ = nullptr;
};

} // namespace tarvo::config
