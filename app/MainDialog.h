#pragma once
// The main window: the splash picture and the three buttons that show the working dialogs. The two
// test dialogs' buttons stay disabled until the settings have been saved.
#include "state/AppState.h"
#include "platform/ui/Dialog.h"

namespace tarvo::app {

class MainDialog final : public ui::Dialog {
public:
    MainDialog(ui::EventLoop& loop, AppState& state, ui::Dialog& configuration,
               ui::Dialog& basicOperation, ui::Dialog& advancedFeature);

    static constexpr int kGatingTimer = 1;
    static constexpr int kGatingPeriodMs = 999;

protected:
    void onInitDialog() override;
    void onTimer(int timerId) override;

private:
    AppState& state_;
    ui::Dialog& configuration_;
    ui::Dialog& basicOperation_;
    ui::Dialog& advancedFeature_;
};

} // namespace tarvo::app
