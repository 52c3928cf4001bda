#pragma once
// The Configuration dialog: the module tree (where discovery runs), the command list, and the
// settings of the selected module or axis, each change applied at once (SettingOperations).
#include "state/ConfigTable.h"
#include "config/SettingOperations.h"
#include "modules/CommandList.h"
#include "modules/ProgramServices.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>

namespace tarvo::config {

class ConfigurationDialog final : public ui::Dialog {
public:
    ConfigurationDialog(ui::EventLoop& loop, modules::ProgramServices& services);

    // The dialog that "Switch To Test" shows.
    void setBasicOperationDialog(ui::Dialog* dialog) { basic_ = dialog; }
    modules::CommandList& commandList() { return commandList_; }
    modules::ProgramServices& services() { return services_; }

    // Puts the record of (currentSlot, axisIndex) on the controls; no handler runs.
    void showAxisSettings();
    // showAxisSettings for the selection; for a whole module for each axis in turn, ending on the
    // last one, with axisIndex given back afterwards.
    void showSelectionSettings();

    // Values exchanged with edits 1031 and 1033; 0 at construction.
    std::int32_t ringCounterValue() const { return ringCounterValue_; }
    std::int32_t maxSpeedValue() const { return maxSpeedValue_; }
    std::uint16_t filterBits() const { return filterBits_; }

    static constexpr int kSyncTimer = 1;
    static constexpr int kSyncPeriodMs = 50;
    static constexpr std::int32_t kDefaultRingCounter = 10000;
    static constexpr std::int32_t kDefaultMaxSpeed = 2000000;

protected:
    void onInitDialog() override;
    void onTimer(int timerId) override;
    void doDataExchange(ui::DataExchange& dx) override;

private:
    void onTreeSelectionChanged();
    void onReturn();
    void onSwitchToTest();
    void onLoadConfig();
    void onSaveConfig();
    int save();

    // Setting handlers: read the controls, enable dependent controls, run the setting operation.
    void onPulseMode();
    void onEncoder();
    void onServoOn();
    void onLimitLogic();
    void onHomeLogic();
    void onNearHomeLogic();
    void onLimitStopMode();
    void onInpEnable();
    void onInpLogic();
    void onAlarmEnable();
    void onAlarmLogic();
    void onFilterBox(int box);
    void onFilterDelay();
    void onVringEnable();
    void onSetRingCounter();
    void onAvtriEnable();
    void onMaxVEnable();
    void onSetMaxSpeed();

    int item(int id) const;
    bool box(int id) const;
    // Adds the echo of a call that was made as a "Fun" row at the top of the command list.
    void echo(const Echo& text);
    // Reads one edit into its member through data exchange (the framework's prompt on bad text).
    void readEdit(int id);

    modules::ProgramServices& services_;
    modules::CommandList commandList_;
    SettingOperations settings_;
    ui::Dialog* basic_ = nullptr;

    std::int32_t ringCounterValue_ = 0;
    std::int32_t maxSpeedValue_ = 0;
    std::array<int, 5> filterChecks_{};
    std::uint16_t filterBits_ = 0;
    int exchangeOnly_ = 0;  // a control id: data exchange of that field only; 0: every field
};

} // namespace tarvo::config
