/*
 * Turns a click on a lamp of the Rack window into its scenario line by taking the control id apart
 * into slot, axis and field; an id that matches no lamp gives no line.
 */
#include "instruments/RackRecording.h"

#include "instruments/RackLayout.h"
#include "platform/motion/sim/Inputs.h"

namespace tarvo::instruments {

namespace {

using rack_layout::AxisField;
using motion::sim::Input;

std::optional<Input> lampInput(int field) {
    switch (static_cast<AxisField>(field)) {
    case AxisField::LmtPlus: return Input::LimitPlus;
    case AxisField::LmtMinus: return Input::LimitMinus;
    case AxisField::NearHome: return Input::NearHome;
    case AxisField::Home: return Input::Home;
    case AxisField::Index: return Input::Index;
    case AxisField::Alarm: return Input::Alarm;
    case AxisField::InPos: return Input::InPosition;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<std::string> rackForceLine(int id, int lampState) {
    if (id < 1200 || id >= 1900) return std::nullopt;
    // Each slot has a block of 100 ids, so 1200 to 1899 gives slots 1 to 7, and each axis takes 20
    // ids of the block. Id 1345 is slot 2 with rest 45, hence axis 2 and field 5.
    const int slot = (id - 1100) / 100, rest = (id - 1100) % 100;
    // The lamp steps wired -> on -> off -> wired; the force is the state it steps to.
    const auto force = static_cast<motion::sim::Force>((lampState + 1) % 3);
    int axis = 0;
    std::optional<Input> input;
    if (rest == 90 + static_cast<int>(rack_layout::SlotField::Emg)) {
        input = Input::Emg;
    } else if (rest < 80) {
        axis = rest / 20;
        input = lampInput(rest % 20);
    }
    if (!input) return std::nullopt;
    return "force " + std::to_string(slot) + ' ' + std::to_string(axis) + ' ' + motion::sim::inputName(*input) + ' ' +
           motion::sim::forceName(force);
}

} // namespace tarvo::instruments
