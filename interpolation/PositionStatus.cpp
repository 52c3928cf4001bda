// The positions of the interpolated axes, their servo, Stop and Clear LP/EP. None of it is echoed.
#include "interpolation/AdvancedFeatureDialog.h"

#include "resources/AdvancedFeatureLayout.h"

namespace tarvo::interpolation {

namespace ids = layout::advanced_feature;

using motion::Op;

// Four reads, six in the Linear 3D mode; then every bound box is shown again. A module of no
// four-axis family keeps the positions last shown.
void AdvancedFeatureDialog::readPositions() {
    if (interpolationFamily(services_.state)) {
        logicPositions_[0] = callModule(Op::GET_LP, {axes_.a1}).value;
        logicPositions_[1] = callModule(Op::GET_LP, {axes_.a2}).value;
        encoderPositions_[0] = callModule(Op::GET_EP, {axes_.a1}).value;
        encoderPositions_[1] = callModule(Op::GET_EP, {axes_.a2}).value;
        if (control(ids::kLinear3D).checked()) {
            logicPositions_[2] = callModule(Op::GET_LP, {axes_.a3}).value;
            encoderPositions_[2] = callModule(Op::GET_EP, {axes_.a3}).value;
        }
    }
    updateData(false);
}

// Switches the three chosen axes (the third also in the two-axis modes) on or off, whichever the
// button offers.
void AdvancedFeatureDialog::onServoToggle() {
    updateData(true);
    readAllAxisBoxes();
    if (servoOffFlag_) {
        callModule(Op::SERVO_ON, {axes_.all()});
        servoOffFlag_ = false;
    } else {
        callModule(Op::SERVO_OFF, {axes_.all()});
        servoOffFlag_ = true;
    }
    showServoFlag();
}

void AdvancedFeatureDialog::switchServoOff(std::int32_t mask) {
    callModule(Op::SERVO_OFF, {mask});
    servoOffFlag_ = true;
    showServoFlag();
}

// The button and its drum show what the next press does.
void AdvancedFeatureDialog::showServoFlag() {
    control(ids::kServo).setText(servoOffFlag_ ? "      Servo ON" : "      Servo OFF");
    control(ids::kServoIcon).setImage(control(servoOffFlag_ ? ids::kServoOnStore : ids::kServoOffStore).image());
}

// Stops what the shared axis mask names (15 after this dialog's own selection), and the refresh.
void AdvancedFeatureDialog::onStop() {
    callModule(Op::STOP_SLOWLY, {services_.state.axisMask});
    callModule(Op::CLEAR_STOP, {});
    killTimer(kPositionTimer);
}

void AdvancedFeatureDialog::onClearPositions() {
    callModule(Op::SET_LP, {axes_.a1, 0});
    callModule(Op::SET_LP, {axes_.a2, 0});
    callModule(Op::SET_EP, {axes_.a1, 0});
    callModule(Op::SET_EP, {axes_.a2, 0});
    if (control(ids::kLinear3D).checked()) {
        callModule(Op::SET_LP, {axes_.a3, 0});
        callModule(Op::SET_EP, {axes_.a3, 0});
    }
    ShowModuleSettings();
}

} // namespace tarvo::interpolation
