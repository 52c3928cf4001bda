#pragma once
// The Advanced Feature dialog: linear and circular interpolation on a four-axis module, the
// positions of the axes involved, their servo, and the echo of every move in its command list.
#include "interpolation/InterpolationMove.h"
#include "interpolation/InterpolationSettings.h"
#include "modules/CommandList.h"
#include "modules/ProgramServices.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <functional>

namespace tarvo::interpolation {

class AdvancedFeatureDialog final : public ui::Dialog {
public:
    AdvancedFeatureDialog(ui::EventLoop& loop, modules::ProgramServices& services);

    static constexpr int kPositionTimer = 1;
    static constexpr int kPositionPeriodMs = 50;
    static constexpr int kSyncTimer = 2;
    static constexpr int kSyncPeriodMs = 50;

    modules::CommandList& commandList() { return commandList_; }
    InterpolationSettingsTable& settings() { return settings_; }
    const AxisDisposition& axisDisposition() const { return axes_; }
    bool servoOffFlag() const { return servoOffFlag_; }
    // Told just before the calls of each move that will make them (not a refused one), with the
    // request as pressed; the windows beside (the Motion scope) watch its axes from there.
    void setMoveObserver(std::function<void(const InterpolationMoveRequest&)> observer) {
        moveObserver_ = std::move(observer);
    }

protected:
    void onInitDialog() override;
    void onTimer(int timerId) override;
    void doDataExchange(ui::DataExchange& dx) override;

private:
    InterpolationSettings& current();

    // Tree and selection sync.
    void onTreeSelectionChanged();
    void followSharedSelection();

    // Settings on the controls.
    void ShowModuleSettings();
    void showCaptionsByMode(InterpolationMode mode);
    void applyParameterEnabling();
    void readAxisBox(int box);
    void readAllAxisBoxes();
    void showDuplicateAxesMessage();

    // Handlers.
    void onModeChanged(InterpolationMode mode);
    void onAccModeChanged(AccMode acc);
    void onSymmetryChanged(AccSymmetry sym);
    void onArcModeChanged(ArcMode arc);
    void onValueChanged(int boxId, std::int32_t InterpolationValues::*value);
    void onMove(MoveDirection direction);
    void onReturn();

    // Position status, servo and stop (PositionStatus.cpp).
    void readPositions();
    void onServoToggle();
    void switchServoOff(std::int32_t mask);
    void showServoFlag();
    void onStop();
    void onClearPositions();

    // A call to the module in currentSlot, only for a four-axis family.
    modules::CallResult callModule(motion::Op op, std::initializer_list<std::int64_t> rest);

    modules::ProgramServices& services_;
    modules::CommandList commandList_;
    InterpolationSettingsTable settings_;
    AxisDisposition axes_;
    bool servoOffFlag_ = true;
    bool following_ = false;
    std::function<void(const InterpolationMoveRequest&)> moveObserver_;  // the tree is following another dialog's selection

    // Values bound to the boxes.
    InterpolationValues bound_;
    std::array<std::int32_t, 3> logicPositions_{};
    std::array<std::int32_t, 3> encoderPositions_{};
};

} // namespace tarvo::interpolation
