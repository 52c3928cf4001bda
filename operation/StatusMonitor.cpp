// The live display of the Basic Operation dialog: positions and speed on timer 2, the ten signal
// lamps on timer 3. Nothing here is echoed.
#include "operation/BasicOperationDialog.h"

#include "resources/BasicOperationLayout.h"

namespace tarvo::operation {

namespace ids = layout::basic_operation;
using motion::Op;

void BasicOperationDialog::UpdatePositions() {
    if (family()) {
        const modules::ModuleAccess& m = services_.modules;
        const std::int64_t mask = services_.state.axisMask;
        logicPosition_ = m.call(Op::GET_LP, {mask}).value;
        encoderPosition_ = m.call(Op::GET_EP, {mask}).value;
        currentSpeed_ = m.call(Op::GET_CV, {mask}).value;
        // The difference with 32-bit wrap-around.
        positionError_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(logicPosition_) -
                                                   static_cast<std::uint32_t>(encoderPosition_));
    }
    updateData(false);  // every value, also without a module
}

void BasicOperationDialog::UpdateSignalLamps() {
    const auto fam = family();
    if (!fam) return;
    const modules::ModuleAccess& m = services_.modules;
    const std::int64_t mask = services_.state.axisMask;
    const auto di = static_cast<std::uint16_t>(m.call(Op::GET_DI_ALL, {mask}).value & 0xFFFF);
    const auto e = static_cast<std::uint16_t>(m.call(Op::GET_ERROR_CODE, {mask}).value & 0xFFFF);
    const LampStates lit = lampStates(*fam, di, e, services_.state.axisMask == 3);
    // Lamps that show these states already are not looked at again: at rest the tick touches
    // none of them.
    if (lampsShown_ == lit) return;
    // A lamp that already shows its picture is left alone (setImage compares).
    const int on = control(ids::kLampOnStore).image();
    const int off = control(ids::kLampOffStore).image();
    for (std::size_t i = 0; i < ids::kLamps.size(); ++i) control(ids::kLamps[i]).setImage(lit[i] ? on : off);
    lampsShown_ = lit;
}

} // namespace tarvo::operation
