#include "operation/BasicOperationDialog.h"

#include "resources/BasicOperationLayout.h"

namespace tarvo::operation {

BasicOperationDialog::BasicOperationDialog(ui::EventLoop& loop, modules::ProgramServices& services)
    : ui::Dialog(loop, layout::basic_operation::dialogTemplate()), services_(services) {}

void BasicOperationDialog::onInitDialog() {
    // Top left corner of the screen, 800 x 600 pixels.
    moveWindow(0, 0, 800, 600);
}

} // namespace tarvo::operation
