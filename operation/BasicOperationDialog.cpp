#include "operation/BasicOperationDialog.h"

#include "modules/ModuleTree.h"
#include "resources/BasicOperationLayout.h"

namespace tarvo::operation {

namespace ids = layout::basic_operation;

// Ties each edit field to its current value in MoveParameters and its counterpart in
// SelectionRecord. The constructor and doDataExchange both loop over this table, so a row added
// here gets its change handler and its exchange together.
const std::array<BasicOperationDialog::ParameterField, 9> BasicOperationDialog::kParameterFields{{
    {ids::kStartVelocity, &MoveParameters::sv, &SelectionRecord::sv},
    {ids::kDriveVelocity, &MoveParameters::v, &SelectionRecord::v},
    {ids::kAcceleration, &MoveParameters::a, &SelectionRecord::a},
    {ids::kDeceleration, &MoveParameters::d, &SelectionRecord::d},
    {ids::kJerk, &MoveParameters::k, &SelectionRecord::k},
    {ids::kDeceleratingRate, &MoveParameters::l, &SelectionRecord::l},
    {ids::kOutputPulse, &MoveParameters::p, &SelectionRecord::p},
    {ids::kOffsetPulse, &MoveParameters::ao, &SelectionRecord::ao},
    {ids::kHomeSpeed, &MoveParameters::hv, &SelectionRecord::hv},
}};

BasicOperationDialog::BasicOperationDialog(ui::EventLoop& loop, modules::ProgramServices& services)
    : ui::Dialog(loop, ids::dialogTemplate()), services_(services),
      commandList_(*this, ids::kCommandList, modules::CommandListVariant::BasicOperation) {
    using ui::Notify;
    on(ids::kTree, Notify::TreeSelChanged, [this] { onTreeSelectionChanged(); });
    on({ids::kReturn, ids::kReturnIcon}, Notify::Clicked, [this] { onReturn(); });
    on({ids::kSwitchToConfiguration, ids::kSwitchToConfigurationIcon}, Notify::Clicked,
       [this] { onSwitchToConfiguration(); });

    on(ids::kTCurve, Notify::Clicked, [this] { onProfile(AccMode::TCurve); });
    on(ids::kSCurve, Notify::Clicked, [this] { onProfile(AccMode::SCurve); });
    on(ids::kPointToPoint, Notify::Clicked, [this] { onDrivingMode(DrivingMode::PointToPoint); });
    on(ids::kContinuous, Notify::Clicked, [this] { onDrivingMode(DrivingMode::ContinuousOutput); });
    on(ids::kManualPulser, Notify::Clicked, [this] { onDrivingMode(DrivingMode::ManualPulser); });
    on(ids::kHome, Notify::Clicked, [this] { onDrivingMode(DrivingMode::Home); });
    on(ids::kSym, Notify::Clicked, [this] { onSymmetry(AccSymmetry::Sym); });
    on(ids::kAsym, Notify::Clicked, [this] { onSymmetry(AccSymmetry::Asym); });

    // The handler keeps a reference to the table row, which is sound because the table is static
    // and outlives the dialog. The loop variable must stay a reference; a copy would be gone when
    // the handler runs.
    for (const ParameterField& f : kParameterFields)
        on(f.id, Notify::Change, [this, &f] { onParameterChanged(f); });
    on(ids::kHomeMode, Notify::SelChange, [this] { onHomeModeChanged(); });

    // The three on-the-fly buttons share one handler and differ in the operation and the field
    // they pass.
    on(ids::kOnFlyVelocity, Notify::Clicked, [this] { onOnFly(motion::Op::SET_V, ids::kDriveVelocity); });
    on(ids::kOnFlyAcceleration, Notify::Clicked,
       [this] { onOnFly(motion::Op::SET_A, ids::kAcceleration); });
    on(ids::kOnFlyPulse, Notify::Clicked, [this] { onOnFly(motion::Op::FIXED_MOVE, ids::kOutputPulse); });
    on(ids::kClearPositions, Notify::Clicked, [this] { onClearPositions(); });
    on(ids::kBackward, Notify::Clicked, [this] { onBackward(); });
    on(ids::kForward, Notify::Clicked, [this] { onForward(); });
    on(ids::kStop, Notify::Clicked, [this] { onStop(); });
    on(ids::kServo, Notify::Clicked, [this] { onServo(); });
    // The pictures over the buttons act as the buttons, but only while the button is enabled.
    on(ids::kBackwardPicture, Notify::Clicked,
       [this] { onPictureOf(ids::kBackward, &BasicOperationDialog::onBackward); });
    on(ids::kForwardPicture, Notify::Clicked,
       [this] { onPictureOf(ids::kForward, &BasicOperationDialog::onForward); });
    on(ids::kStopPicture, Notify::Clicked, [this] { onPictureOf(ids::kStop, &BasicOperationDialog::onStop); });
    on(ids::kServoPicture, Notify::Clicked,
       [this] { onPictureOf(ids::kServo, &BasicOperationDialog::onServo); });
}

// The columns and the tree contents come first, then the refresh that depends on the tree's
// selected node, and the timers last, so that no tick is requested before the controls are filled.
// The positions timer is not started here, although onTimer handles it.
void BasicOperationDialog::onInitDialog() {
    commandList_.setupCommandList();
    // Top left corner of the screen, 800 x 600 pixels.
    moveWindow(0, 0, 800, 600);
    // These fields start disabled, before RefreshForSelection runs. That method's own enabling
    // loop covers just the servo, stop, move and home controls.
    for (int id : {ids::kStartVelocity, ids::kDriveVelocity, ids::kAcceleration, ids::kDeceleration,
                   ids::kJerk, ids::kDeceleratingRate, ids::kOutputPulse, ids::kOffsetPulse,
                   ids::kHomeSpeed, ids::kOnFlyVelocity, ids::kOnFlyAcceleration, ids::kOnFlyPulse,
                   ids::kHomeMode})
        control(id).setEnabled(false);
    ui::Control& tree = control(ids::kTree);
    tree.setImageList(ui::ImageList{16, {ids::kModuleIcon, ids::kAxisIcon}, ui::rgb(255, 255, 255)});
    modules::fillModuleTree(services_.state, tree, modules::TreeAxes::With);
    RefreshForSelection();
    control(ids::kServo).setText("        Servo ON");
    setTimer(kLampsTimer, kLampsPeriodMs);
    setTimer(kSyncTimer, kSyncPeriodMs);
}

void BasicOperationDialog::doDataExchange(ui::DataExchange& dx) {
    // params_.*f.value picks the member named by the table row, so the exchange works on the live
    // parameters. The four status fields follow in a fixed order.
    for (const ParameterField& f : kParameterFields) dx.integer(f.id, params_.*f.value);
    dx.integer(ids::kLogicPosition, logicPosition_);
    dx.integer(ids::kEncoderPosition, encoderPosition_);
    dx.integer(ids::kPositionError, positionError_);
    dx.integer(ids::kCurrentSpeed, currentSpeed_);
}

void BasicOperationDialog::onTimer(int timerId) {
    switch (timerId) {
    case kSyncTimer: {
        AppState& s = services_.state;
        // Runs on each tick, whatever the flags say. When the selection differs, selectItem
        // notifies the tree, which leads back through onTreeSelectionChanged to applySelection.
        modules::resyncTree(s, control(ids::kTree), modules::SelectionOwner::BasicOperation);
        // Clears the flags of the other two dialogs and leaves basicSelectionChanged, which
        // applySelection raises for this one.
        s.configSelectionChanged = false;
        s.advancedSelectionChanged = false;
        break;
    }
    case kPositionsTimer: UpdatePositions(); break;
    case kLampsTimer: UpdateSignalLamps(); break;
    default: break;
    }
}

void BasicOperationDialog::onTreeSelectionChanged() {
    // The refresh is handed over rather than called afterwards, because applySelection has to run
    // it between writing the slot and recording the node.
    modules::applySelection(services_.state, control(ids::kTree), modules::SelectionOwner::BasicOperation,
                            [this] { RefreshForSelection(); });
}

bool BasicOperationDialog::moduleNodeSelected() const {
    const ui::Control& tree = control(ids::kTree);
    const ui::TreeNode* node = tree.node(tree.selectedItem());
    return node && node->parent == ui::kNoItem;  // no selected node counts as an axis node
}

std::optional<modules::ModuleFamily> BasicOperationDialog::family() const {
    const AppState& s = services_.state;
    // The bounds check comes before the lookup, so a slot outside the table gives no family
    // instead of reading past its end.
    return s.currentSlot < s.moduleCodes.size() ? modules::moduleFamily(s.moduleCodes[s.currentSlot])
                                                : std::nullopt;
}

void BasicOperationDialog::showImageOf(int pictureId, int storeId) {
    control(pictureId).setImage(control(storeId).image());
}

void BasicOperationDialog::RefreshForSelection() {
    restoreSelection();
    const bool module = moduleNodeSelected();
    for (int id : {ids::kServo, ids::kStop, ids::kForward, ids::kBackward, ids::kHome})
        control(id).setEnabled(!module);
    if (module) {
        showImageOf(ids::kServoPicture, ids::kServoUnlitStore);
        showImageOf(ids::kStopPicture, ids::kStopGreyStore);
        showImageOf(ids::kForwardPicture, ids::kForwardGreyStore);
        showImageOf(ids::kBackwardPicture, ids::kBackwardGreyStore);
        for (int lamp : ids::kLamps) showImageOf(lamp, ids::kLampOffStore);
        lampsShown_.reset();
    } else {
        showImageOf(ids::kServoPicture, ids::kServoLitStore);
        showImageOf(ids::kForwardPicture, ids::kForwardLiveStore);
        showImageOf(ids::kBackwardPicture, ids::kBackwardLiveStore);
        if (control(ids::kHome).checked()) {
            control(ids::kStop).setText("       HOME");
            showImageOf(ids::kStopPicture, ids::kHomeLiveStore);
        } else {
            control(ids::kStop).setText("       STOP");
            showImageOf(ids::kStopPicture, ids::kStopLiveStore);
        }
    }
    updateData(false);
}

// Leaving the dialog switches the servo of the selection off; not echoed.
void BasicOperationDialog::servoOffSelection() {
    // The call goes to the module in currentSlot with the shared mask, so it reaches one axis for
    // an axis node and the whole module for a module node: mask 2 for axis Y, 15 for four axes.
    services_.modules.call(motion::Op::SERVO_OFF, {services_.state.axisMask});
}

void BasicOperationDialog::onReturn() {
    servoOffSelection();
    hide();
}

void BasicOperationDialog::onSwitchToConfiguration() {
    servoOffSelection();
    hide();
    // The pointer stays null until setConfigurationDialog is called; until then the button just
    // hides this dialog.
    if (configuration_) configuration_->show();
}

// Takes the handler as a member pointer, so a click on a picture runs the same code as its button.
void BasicOperationDialog::onPictureOf(int buttonId, void (BasicOperationDialog::*handler)()) {
    if (control(buttonId).enabled()) (this->*handler)();
}

LampStates BasicOperationDialog::lamps() const {
    LampStates s{};
    // No separate lamp state is kept here: a lamp counts as lit when its picture equals the one in
    // the lamp-on store. Code that changes a lamp must therefore use that store's image, or the
    // lamp reads as unlit.
    const int lit = control(ids::kLampOnStore).image();
    for (std::size_t i = 0; i < ids::kLamps.size(); ++i) s[i] = control(ids::kLamps[i]).image() == lit;
    return s;
}

} // namespace tarvo::operation
