#pragma once
// The Rack window's layout, built as data for the modules the program found: a row per slot
// 1..7 and, under each motion module, a row per axis (readouts, input lamps, travel bar); the
// hand wheel and the buttons at the bottom. Identifiers follow one rule, so that each control of
// each row has a name for scenarios: Slot4_Y_Home is the HOME lamp of axis Y in slot 4.
#include "platform/ui/Template.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::instruments::rack_layout {

inline constexpr int kDialogId = 400;

// Controls of the whole window.
inline constexpr int kClose = 1001;
inline constexpr int kSaveSwitches = 1002;
inline constexpr int kWheel = 1003;       // the hand wheel's dial
inline constexpr int kWheelAxis = 1004;   // which axis it drives
inline constexpr int kStep1 = 1005;       // x1, x10, x100 detents a step
inline constexpr int kStep10 = 1006;
inline constexpr int kStep100 = 1007;
inline constexpr int kWheelNote = 1008;   // whether that axis is under the wheel
inline constexpr int kSaveNote = 1009;    // what the last save did
// The axis faults: the axis, the kind, its values, and what the operator can do with them.
inline constexpr int kFaultAxis = 1010;
inline constexpr int kFaultKind = 1011;   // in the order of motion::sim::FaultKind
inline constexpr int kFaultNLabel = 1012; // says what N is for the kind chosen
inline constexpr int kFaultN = 1013;
inline constexpr int kFaultMLabel = 1014;
inline constexpr int kFaultM = 1015;
inline constexpr int kFaultSet = 1016;
inline constexpr int kFaultClear = 1017;     // the kind chosen
inline constexpr int kFaultClearAll = 1018;  // every kind
inline constexpr int kFaultNote = 1019;      // the picked axis's faults, or why none was set
// Off the simulator only: that the window shows the library's read calls, and what needs it.
inline constexpr int kBackendNote = 1020;

// Fields of an axis row and of a slot row.
enum class AxisField : int {
    Lp, Ep, Speed, State, Servo, Travel,
    LmtPlus, LmtMinus, NearHome, Home, Index, Alarm, InPos,
    Faults,  // the faults set on the axis's machine, short: "slip 2/100, stuck"
    Count
};
enum class SlotField : int { Name, Emg, Count };

inline constexpr std::array<std::string_view, static_cast<int>(AxisField::Count)> kAxisFieldNames{
    "Lp", "Ep", "Speed", "State", "Servo", "Travel",
    "LmtPlus", "LmtMinus", "NearHome", "Home", "Index", "Alarm", "InPos", "Faults"};
inline constexpr std::array<std::string_view, static_cast<int>(SlotField::Count)> kSlotFieldNames{"Name", "Emg"};
inline constexpr std::array<std::string_view, 4> kAxisNames{"X", "Y", "Z", "U"};
// The lamps of an axis row, in layout order, with their captions.
inline constexpr std::array<AxisField, 7> kLampFields{AxisField::LmtPlus, AxisField::LmtMinus, AxisField::NearHome,
                                                      AxisField::Home, AxisField::Index, AxisField::Alarm,
                                                      AxisField::InPos};

constexpr int axisId(int slot, int axis, AxisField f) { return 1100 + slot * 100 + axis * 20 + static_cast<int>(f); }
constexpr int slotId(int slot, SlotField f) { return 1100 + slot * 100 + 90 + static_cast<int>(f); }

// The fault kind list's items, in the order of motion::sim::FaultKind.
inline constexpr std::array<const char*, 5> kFaultKindItems{"Encoder slip", "Dead encoder", "Stuck mechanics",
                                                            "Drive alarm", "Chattering limit switch"};

// The name of a control ("Slot4_Y_Home", "SaveSwitches"), and the identifier of a name.
std::optional<std::string> controlName(int id);
std::optional<int> controlId(std::string_view name);
// Every control's identifier and name, in identifier order (docs/controls.md).
std::vector<std::pair<int, std::string>> allNames();

// The slot row's text: "Slot 4  MCX-4", "Slot 1  empty", "Slot 7  unknown code 67".
std::string slotText(int slot, std::uint8_t code);

// The template for the module codes found (index 1..7). A backend note, when given, stands on a
// line of its own above the rows.
ui::DialogTemplate makeTemplate(const std::array<std::uint8_t, 8>& codes, const std::string& backendNote = {});
// The template for a rack with a four-axis module in every slot (every control exists).
const ui::DialogTemplate& fullTemplate();

} // namespace tarvo::instruments::rack_layout
