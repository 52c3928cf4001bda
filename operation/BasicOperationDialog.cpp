#include "operation/BasicOperationDialog.h"

#include "resources/BasicOperationLayout.h"

namespace tarvo::operation {

namespace ids = layout::basic_operation;

BasicOperationDialog::BasicOperationDialog(ui::EventLoop& loop, modules::ProgramServices& services)
    : ui::Dialog(loop, ids::dialogTemplate()), services_(services) {
    on({ids::kReturn, ids::kReturnIcon}, ui::Notify::Clicked, [this] { onReturn(); });
    on({ids::kSwitchToConfiguration, ids::kSwitchToConfigurationIcon}, ui::Notify::Clicked,
       [this] { onSwitchToConfiguration(); });
}

void BasicOperationDialog::onInitDialog() {
    // Top left corner of the screen, 800 x 600 pixels.
    moveWindow(0, 0, 800, 600);
}

// Leaving the dialog switches the servo of the selection off; not echoed.
void BasicOperationDialog::servoOffSelection() {
    services_.modules.call(motion::Op::SERVO_OFF, {services_.state.axisMask});
}

void BasicOperationDialog::onReturn() {
    servoOffSelection();
    hide();
}

void BasicOperationDialog::onSwitchToConfiguration() {
    servoOffSelection();
    hide();
    if (configuration_) configuration_->show();
}

} // namespace tarvo::operation
