#pragma once
// The Basic Operation dialog: one axis driven by hand.
#include "modules/ProgramServices.h"
#include "platform/ui/Dialog.h"

namespace tarvo::operation {

class BasicOperationDialog final : public ui::Dialog {
public:
    BasicOperationDialog(ui::EventLoop& loop, modules::ProgramServices& services);

    // The dialog that "Switch To Configuration" shows.
    void setConfigurationDialog(ui::Dialog* dialog) { configuration_ = dialog; }

protected:
    void onInitDialog() override;

private:
    void servoOffSelection();
    void onReturn();
    void onSwitchToConfiguration();

    modules::ProgramServices& services_;
    ui::Dialog* configuration_ = nullptr;
};

} // namespace tarvo::operation
