/*
 * Opens the working dialogs from the main window and holds back two of them until the settings are
 * saved. Initialisation creates all three hidden, so a button only has to show its dialog; a timer
 * then watches the shared state and enables the two test dialogs' controls.
 */
#include "app/MainDialog.h"

#include "resources/MainLayout.h"

namespace tarvo::app {

namespace ids = layout::main_window;

MainDialog::MainDialog(ui::EventLoop& loop, AppState& state, ui::Dialog& configuration,
                       ui::Dialog& basicOperation, ui::Dialog& advancedFeature)
    : ui::Dialog(loop, ids::dialogTemplate()), state_(state), configuration_(configuration),
      basicOperation_(basicOperation), advancedFeature_(advancedFeature) {
    // The button and its picture share one handler, so a click on either opens the dialog.
    on({ids::kConfiguration, ids::kConfigurationIcon}, ui::Notify::Clicked,
       [this] { configuration_.show(); });
    on({ids::kBasicOperation, ids::kBasicPicture}, ui::Notify::Clicked,
       [this] { basicOperation_.show(); });
    on({ids::kAdvancedFeature, ids::kAdvancedPicture}, ui::Notify::Clicked,
       [this] { advancedFeature_.show(); });
}

void MainDialog::onInitDialog() {
    setIcon(ids::kAppIcon);
    centerWindow();
    // The working dialogs, hidden, owned by this window; the Configuration dialog first, since its
    // initialisation finds the modules that the other two show.
    configuration_.create(this);
    configuration_.hide();
    basicOperation_.create(this);
    basicOperation_.hide();
    advancedFeature_.create(this);
    advancedFeature_.hide();
    setTimer(kGatingTimer, kGatingPeriodMs);
    // Comes last, since the windows made here need the modules that the Configuration dialog has
    // found.
    if (besideWindows_) besideWindows_(*this);
}

void MainDialog::onTimer(int timerId) {
    // Polled, so the buttons follow a save within about a second. The timer keeps running and
    // repeats the same settings at later ticks; nothing here disables them again.
    if (timerId != kGatingTimer || !state_.settingsSaved) return;
    control(ids::kBasicOperation).setEnabled(true);
    control(ids::kAdvancedFeature).setEnabled(true);
    control(ids::kBasicPicture).setImage(control(ids::kBasicPictureColoured).image());
    control(ids::kBasicPicture).setEnabled(true);
    control(ids::kAdvancedPicture).setImage(control(ids::kAdvancedPictureColoured).image());
    control(ids::kAdvancedPicture).setEnabled(true);
}

} // namespace tarvo::app
