#include "interpolation/AdvancedFeatureDialog.h"

#include "resources/AdvancedFeatureLayout.h"

namespace tarvo::interpolation {

AdvancedFeatureDialog::AdvancedFeatureDialog(ui::EventLoop& loop, modules::ProgramServices& services)
    : ui::Dialog(loop, layout::advanced_feature::dialogTemplate()), services_(services) {
    // Return hides the dialog (switching the interpolation axes' servo off comes with their settings).
    on({layout::advanced_feature::kReturn, layout::advanced_feature::kReturnIcon}, ui::Notify::Clicked,
       [this] { hide(); });
}

void AdvancedFeatureDialog::onInitDialog() {
    // Top left corner of the screen, 800 x 600 pixels.
    moveWindow(0, 0, 800, 600);
}

} // namespace tarvo::interpolation
