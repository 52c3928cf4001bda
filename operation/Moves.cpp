// The motion commands of the Basic Operation dialog: Forward and Backward with ExecuteMove, STOP,
// the on-the-fly changes, Clear LP/EP and the servo toggle.
#include "operation/BasicOperationDialog.h"

#include "resources/BasicOperationLayout.h"

namespace tarvo::operation {

namespace ids = layout::basic_operation;
using motion::Op;

// A field's text as a signed integer; text that cannot be converted reads as 0.
std::int32_t BasicOperationDialog::fieldValue(int fieldId) const {
    return ui::textToInt(control(fieldId).text());
}

void BasicOperationDialog::onBackward() { startMove(MoveDirection::Backward); }
void BasicOperationDialog::onForward() { startMove(MoveDirection::Forward); }

void BasicOperationDialog::startMove(MoveDirection direction) {
    direction_ = direction;
    ExecuteMove();
    setTimer(kPositionsTimer, kPositionsPeriodMs);  // restarts its period when it runs
}

void BasicOperationDialog::ExecuteMove() {
    const modules::ModuleAccess& m = services_.modules;
    const AppState& s = services_.state;
    const std::int64_t mask = s.axisMask;
    int row = 0;
    commandList_.addRow(row++);
    auto echoed = [&](Op op, std::initializer_list<std::int64_t> rest) {
        const modules::CallResult r = m.call(op, rest);
        if (r.made) commandList_.addRow(row++, r.echo());
    };

    const auto fam = family();
    if (!fam) return;  // no motion module: nothing is called
    const bool fourAxis = *fam != modules::ModuleFamily::mcx2MF;
    const std::int64_t sv = fieldValue(ids::kStartVelocity);
    const std::int32_t v = fieldValue(ids::kDriveVelocity);
    const std::int64_t a = fieldValue(ids::kAcceleration);
    const std::int64_t d = fieldValue(ids::kDeceleration);
    const std::int64_t k = fieldValue(ids::kJerk);
    const std::int64_t l = fourAxis ? fieldValue(ids::kDeceleratingRate) : 0;
    const std::int32_t typedP = fieldValue(ids::kOutputPulse);
    const std::int64_t ao = fieldValue(ids::kOffsetPulse);
    const bool backward = direction_ == MoveDirection::Backward;
    const std::int64_t p = backward ? negated(typedP) : typedP;

    std::int32_t maxV = 0;
    if (s.currentSlot >= 1 && s.currentSlot <= 7 && s.axisIndex >= 0 && s.axisIndex < 4)
        maxV = services_.configTable.axisRecord(s.currentSlot, s.axisIndex).maxV;
    m.call(Op::SET_MAX_V, {mask, maxV});  // not echoed

    echoed(Op::SET_V, {mask, v});
    echoed(Op::SET_AO, {mask, ao});
    echoed(Op::SET_SV, {mask, sv});

    if (accMode_ == AccMode::SCurve) {
        if (accSymmetry_ == AccSymmetry::Sym) {
            echoed(Op::NORMAL_SPEED, {mask, 1});
            echoed(Op::SET_K, {mask, k});
        } else {
            echoed(Op::NORMAL_SPEED, {mask, 3});
            echoed(Op::SET_K, {mask, k});
            if (fourAxis) echoed(Op::SET_L, {mask, l});
        }
    } else if (accSymmetry_ == AccSymmetry::Sym) {
        echoed(Op::NORMAL_SPEED, {mask, 0});
        echoed(Op::SET_A, {mask, a});
    } else {
        echoed(Op::NORMAL_SPEED, {mask, 2});
        echoed(Op::SET_A, {mask, a});
        echoed(Op::SET_D, {mask, d});
    }

    switch (drivingMode_) {
    case DrivingMode::PointToPoint: echoed(Op::FIXED_MOVE, {mask, p}); break;
    case DrivingMode::ContinuousOutput: echoed(Op::CONTINUE_MOVE, {mask, backward ? negated(v) : v}); break;
    case DrivingMode::ManualPulser: echoed(Op::EXD_MP, {mask, p}); break;
    case DrivingMode::Home: break;  // the home search is started by STOP
    }
}

void BasicOperationDialog::onStop() {
    if (control(ids::kHome).checked()) {
        if (homeWaits_ < kMaxNestedHomeSearches) RunHoming();
        return;
    }
    services_.modules.call(Op::STOP_SLOWLY, {services_.state.axisMask});
    services_.modules.call(Op::CLEAR_STOP, {});
}

// On-the-fly changes: the value as typed (P not negated by the last direction); not echoed.
void BasicOperationDialog::onOnFly(Op op, int fieldId) {
    services_.modules.call(op, {services_.state.axisMask, fieldValue(fieldId)});
}

void BasicOperationDialog::onClearPositions() {
    services_.modules.call(Op::SET_LP, {services_.state.axisMask, 0});
    services_.modules.call(Op::SET_EP, {services_.state.axisMask, 0});
    RefreshForSelection();
}

// One flag for the dialog, not per axis: what the next press does.
void BasicOperationDialog::onServo() {
    if (servoToggle_) {
        services_.modules.call(Op::SERVO_ON, {services_.state.axisMask});
        servoToggle_ = false;
        showImageOf(ids::kServoPicture, ids::kServoUnlitStore);
        control(ids::kServo).setText("        Servo OFF");
    } else {
        services_.modules.call(Op::SERVO_OFF, {services_.state.axisMask});
        servoToggle_ = true;
        showImageOf(ids::kServoPicture, ids::kServoLitStore);
        control(ids::kServo).setText("       Servo ON");
    }
}

} // namespace tarvo::operation
