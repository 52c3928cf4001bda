#pragma once
// The Basic Operation dialog: one axis driven by hand. The shell (tree, selection, timers, leaving)
// is in BasicOperationDialog.cpp; the settings panel in SettingsPanel.cpp, the moves in Moves.cpp,
// the home search in Homing.cpp and the live status in StatusMonitor.cpp.
#include "modules/CommandList.h"
#include "modules/ProgramServices.h"
#include "operation/OperationSettings.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <optional>
#include <string>

namespace tarvo::operation {

class BasicOperationDialog final : public ui::Dialog {
public:
    BasicOperationDialog(ui::EventLoop& loop, modules::ProgramServices& services);

    // The dialog that "Switch To Configuration" shows.
    void setConfigurationDialog(ui::Dialog* dialog) { configuration_ = dialog; }
    modules::CommandList& commandList() { return commandList_; }

    static constexpr int kSyncTimer = 1;
    static constexpr int kSyncPeriodMs = 49;
    static constexpr int kPositionsTimer = 2;
    static constexpr int kPositionsPeriodMs = 50;
    static constexpr int kLampsTimer = 3;
    static constexpr int kLampsPeriodMs = 50;

    // The dialog's values (read by tests and the scenario driver).
    const MoveParameters& parameters() const { return params_; }
    AccMode accMode() const { return accMode_; }
    DrivingMode drivingMode() const { return drivingMode_; }
    AccSymmetry accSymmetry() const { return accSymmetry_; }
    MoveDirection moveDirection() const { return direction_; }
    bool servoToggle() const { return servoToggle_; }
    SelectionMemory& selectionMemory() { return memory_; }
    // Whether each lamp is lit, in layout order (see kLampNames).
    LampStates lamps() const;

    // Runs while a four-axis home search waits; counts them (a second search nests in the first).
    int homeSearchesWaiting() const { return homeWaits_; }
    // STOP in the home mode starts a search also while others wait (each inside the one before);
    // beyond this depth, far past what a hand can press, a press starts nothing, so that the
    // stack never runs out.
    static constexpr int kMaxNestedHomeSearches = 64;

protected:
    void onInitDialog() override;
    void onTimer(int timerId) override;
    void doDataExchange(ui::DataExchange& dx) override;

private:
    // Shell.
    void onTreeSelectionChanged();
    void RefreshForSelection();
    bool moduleNodeSelected() const;
    std::optional<modules::ModuleFamily> family() const;
    void showImageOf(int pictureId, int storeId);
    void servoOffSelection();
    void onReturn();
    void onSwitchToConfiguration();
    void onPictureOf(int buttonId, void (BasicOperationDialog::*handler)());

    // Settings panel.
    SelectionRecord& currentRecord();
    void restoreSelection();
    void onProfile(AccMode mode);
    void onDrivingMode(DrivingMode mode);
    void onSymmetry(AccSymmetry symmetry);
    void applySymmetryRule(AccSymmetry rule);
    void applyCheckedSymmetryRule();
    void switchExternalDriveOff();
    struct ParameterField {
        int id;
        std::int32_t MoveParameters::*value;
        std::int32_t SelectionRecord::*remembered;
    };
    // SV, V, A, D, K, L, P, AO and HV, in the order of the data exchange (the status fields follow).
    static const std::array<ParameterField, 9> kParameterFields;
    void onParameterChanged(const ParameterField& field);
    bool exchangeReads(int fieldId) const;
    void onHomeModeChanged();

    // Moves.
    void onBackward();
    void onForward();
    void startMove(MoveDirection direction);
    void ExecuteMove();
    void onStop();
    void onOnFly(motion::Op op, int fieldId);
    void onClearPositions();
    void onServo();
    std::int32_t fieldValue(int fieldId) const;

    // Homing.
    void RunHoming();
    void runTwoAxisHoming(std::uint8_t card, std::int32_t mask);
    void runFourAxisHoming(modules::ModuleFamily family, std::uint8_t card, std::int32_t mask);
    // What the desktop's note says while the two-axis search runs.
    std::string homeSearchText(std::uint8_t card, std::int32_t mask) const;

    // Status monitor.
    void UpdatePositions();
    void UpdateSignalLamps();

    modules::ProgramServices& services_;
    modules::CommandList commandList_;
    ui::Dialog* configuration_ = nullptr;

    MoveParameters params_{};
    std::int32_t logicPosition_ = 0;
    std::int32_t encoderPosition_ = 0;
    std::int32_t positionError_ = 0;
    std::int32_t currentSpeed_ = 0;
    AccMode accMode_ = AccMode::TCurve;
    DrivingMode drivingMode_ = DrivingMode::PointToPoint;
    AccSymmetry accSymmetry_ = AccSymmetry::Sym;
    MoveDirection direction_ = MoveDirection::Forward;
    bool servoToggle_ = true;
    SelectionMemory memory_;
    int homeWaits_ = 0;
    // What the lamps were last set to by their tick; none once anything else has set them.
    std::optional<LampStates> lampsShown_;
};

} // namespace tarvo::operation
