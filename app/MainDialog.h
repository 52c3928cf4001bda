#pragma once
// The main window: the splash picture and the three buttons that show the working dialogs. The two
// test dialogs' buttons stay disabled until the settings have been saved.
#include "state/AppState.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace tarvo::app {

class MainDialog final : public ui::Dialog {
public:
    MainDialog(ui::EventLoop& loop, AppState& state, ui::Dialog& configuration,
               ui::Dialog& basicOperation, ui::Dialog& advancedFeature);

    // Runs at the end of the window's initialisation, once the modules are found: makes the
    // windows that stand beside the working dialogs.
    void setBesideWindows(std::function<void(ui::Dialog&)> make) { besideWindows_ = std::move(make); }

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
    std::function<void(ui::Dialog&)> besideWindows_;
};

} // namespace tarvo::app
