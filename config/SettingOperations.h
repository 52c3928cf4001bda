#pragma once
// The setting operations of the Configuration dialog, without the dialog: for the shared selection
// (currentSlot, axisIndex, axisMask) and the family of the slot's module, each writes its fields
// into the records of the target axes, makes one library call with the selection's axis mask and
// gives back the call's echo text. No module of a known family: nothing is written or called.
#include "state/ConfigTable.h"
#include "modules/ModuleAccess.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::config {

// The axes a setting is stored for: the single axis axisIndex, or every axis of the module when
// axisIndex stands for the whole module. Empty when the slot holds no module of a known family.
std::vector<int> targetAxes(const AppState& state);

// The echo text of a setting, or none when no call was made.
using Echo = std::optional<std::string>;

class SettingOperations {
public:
    SettingOperations(ConfigTable& table, const modules::ModuleAccess& modules)
        : table_(table), modules_(modules) {}

    Echo setPulseMode(std::int32_t item);                            // SET_PULSE_MODE(item)
    Echo setEncoder(std::int32_t encoderItem, std::int32_t zPhaseItem);  // SET_ENCODER(mode, div, z)
    Echo setServoOn(bool on);                                        // SERVO_ON / SERVO_OFF
    Echo setLimitLogic(std::int32_t item);                           // SET_HLMT(item, item)
    Echo setHomeLogic(std::int32_t item);                            // SET_HOME_EDGE(item)
    Echo setNearHomeLogic(std::int32_t item);                        // SET_NHOME(item)
    Echo setLimitStopMode(std::int32_t item);                        // LIMITSTOP_MODE(item)
    // "Enable INP/RDY" clicked: stores the box and the logic, sends both.
    Echo setInpEnabled(bool on, std::int32_t logicItem);             // SET_INPOS(box, item)
    // The in-position logic chosen: stores the logic, sends it with the box's state.
    Echo setInpLogic(bool boxOn, std::int32_t logicItem);            // SET_INPOS(box, item)
    // "Enable Servo Alarm" clicked: stores the box, sends it with the current logic.
    Echo setAlarmEnabled(bool on, std::int32_t logicItem);           // SET_ALARM(box, item)
    Echo setAlarmLogic(bool boxOn, std::int32_t logicItem);          // SET_ALARM(box, item)
    Echo setFilter(std::uint16_t inputs, std::int32_t delayItem);    // SET_FILTER(inputs, item)
    // Ticked: stored only, nothing sent. Cleared: VRING_DISABLE.
    Echo setVringEnabled(bool on);
    Echo setRingCounter(std::int32_t value);                         // VRING_ENABLE(value)
    Echo setAvtriEnabled(bool on);                                   // AVTRI_ENABLE / AVTRI_DISABLE
    // Stored only, nothing sent.
    Echo setMaxVEnabled(bool on);
    Echo setMaxSpeed(std::int32_t value);                            // SET_MAX_V(value)

private:
    template <class F>
    bool store(F&& change);
    // One call for the selection's card and axis mask; its echo, or none when no call was made.
    template <class... V>
    Echo send(motion::Op op, V... values) {
        const modules::CallResult r =
            modules_.call(op, {std::int64_t{modules_.state().axisMask}, std::int64_t{values}...});
        if (!r.made) return std::nullopt;
        return echoText(r.echo(), op, {static_cast<std::int32_t>(values)...});
    }
    // The echo in the setting's own format: the card as %u and the axis mask as %i, then each
    // value as the handler passes it, %u or %i as the setting's format has it (a list without a
    // selection gives -1: 4294967295 under %u).
    Echo echoText(const std::string& made, motion::Op op, std::initializer_list<std::int32_t> values) const;

    ConfigTable& table_;
    const modules::ModuleAccess& modules_;
};

} // namespace tarvo::config
