/*
 * Connects the controls of the interpolation dialog to a settings record kept for each module
 * slot. A tree selection, the operator's own or one followed from the shared state, leads to
 * ShowModuleSettings, which loads the slot's record into the controls, bound_ and axes_. The
 * handlers write each choice into the current record, and the radio handlers then recompute which
 * inputs are usable. A Forward or Backward press reads the boxes afresh into a request, hands it
 * to RunInterpolationMove and restarts the position timer. A second timer keeps the tree in step
 * with the shared selection.
 */
#include "interpolation/AdvancedFeatureDialog.h"

#include "modules/ModuleTree.h"
#include "resources/AdvancedFeatureLayout.h"

namespace tarvo::interpolation {

namespace ids = layout::advanced_feature;

namespace {

// ShowModuleSettings casts the stored enum value to an index into these radio arrays, so the ids
// have to stay in enumerator order: Circular is 2 and checks the third button.
constexpr std::array<int, 3> kModeRadios{ids::kLinear2D, ids::kLinear3D, ids::kCircular};
constexpr std::array<int, 3> kAccModeRadios{ids::kConst, ids::kTCurve, ids::kSCurve};
constexpr std::array<int, 2> kSymmetryRadios{ids::kSym, ids::kAsym};
constexpr std::array<int, 2> kArcRadios{ids::kArcCw, ids::kArcCcw};
constexpr std::array<int, 3> kAxisBoxes{ids::kAxis1, ids::kAxis2, ids::kAxis3};

// The twelve parameter and point boxes with their values, in the order of the data exchange.
struct ValueBox {
    int id;
    // A pointer to member rather than an address, so the same table row works on bound_, on a
    // slot's record and on the values of a move request.
    std::int32_t InterpolationValues::*value;
};
constexpr std::array<ValueBox, 12> kValueBoxes{{
    {ids::kStartVelocity, &InterpolationValues::VSV},
    {ids::kDriveVelocity, &InterpolationValues::VV},
    {ids::kAcceleration, &InterpolationValues::VA},
    {ids::kDeceleration, &InterpolationValues::VD},
    {ids::kJerk, &InterpolationValues::VK},
    {ids::kDeceleratingRate, &InterpolationValues::VL},
    {ids::kOffsetPulse, &InterpolationValues::VAO},
    {ids::kFinishPoint1, &InterpolationValues::FP1},
    {ids::kFinishPoint2, &InterpolationValues::FP2},
    {ids::kFinishPoint3, &InterpolationValues::FP3},
    {ids::kCenterPoint1, &InterpolationValues::CP1},
    {ids::kCenterPoint2, &InterpolationValues::CP2},
}};

constexpr std::array<int, 3> kLogicPositionBoxes{ids::kLogicPosition1, ids::kLogicPosition2,
                                                 ids::kLogicPosition3};
constexpr std::array<int, 3> kEncoderPositionBoxes{ids::kEncoderPosition1, ids::kEncoderPosition2,
                                                   ids::kEncoderPosition3};

template <std::size_t N>
void checkOne(ui::Dialog& d, const std::array<int, N>& group, std::size_t on) {
    for (std::size_t i = 0; i < N; ++i) d.control(group[i]).setChecked(i == on);
}

template <std::size_t N>
void enableAll(ui::Dialog& d, const std::array<int, N>& group, bool on) {
    for (int id : group) d.control(id).setEnabled(on);
}

} // namespace

AdvancedFeatureDialog::AdvancedFeatureDialog(ui::EventLoop& loop, modules::ProgramServices& services)
    : ui::Dialog(loop, ids::dialogTemplate()), services_(services),
      commandList_(*this, ids::kCommandList, modules::CommandListVariant::AdvancedFeature) {
    on(ids::kTree, ui::Notify::TreeSelChanged, [this] { onTreeSelectionChanged(); });

    on(ids::kLinear2D, ui::Notify::Clicked, [this] { onModeChanged(InterpolationMode::Linear2D); });
    on(ids::kLinear3D, ui::Notify::Clicked, [this] { onModeChanged(InterpolationMode::Linear3D); });
    on(ids::kCircular, ui::Notify::Clicked, [this] { onModeChanged(InterpolationMode::Circular); });
    on(ids::kConst, ui::Notify::Clicked, [this] { onAccModeChanged(AccMode::Const); });
    on(ids::kTCurve, ui::Notify::Clicked, [this] { onAccModeChanged(AccMode::TCurve); });
    on(ids::kSCurve, ui::Notify::Clicked, [this] { onAccModeChanged(AccMode::SCurve); });
    on(ids::kSym, ui::Notify::Clicked, [this] { onSymmetryChanged(AccSymmetry::Sym); });
    on(ids::kAsym, ui::Notify::Clicked, [this] { onSymmetryChanged(AccSymmetry::Asym); });
    on(ids::kArcCw, ui::Notify::Clicked, [this] { onArcModeChanged(ArcMode::CW); });
    on(ids::kArcCcw, ui::Notify::Clicked, [this] { onArcModeChanged(ArcMode::CCW); });

    // The box number is captured by value because the handler runs after the loop variable is
    // gone; box 3 is wired to kAxisBoxes[2].
    for (int box = 1; box <= 3; ++box)
        on(kAxisBoxes[static_cast<std::size_t>(box - 1)], ui::Notify::SelChange, [this, box] { readAxisBox(box); });
    for (const ValueBox& b : kValueBoxes)
        on(b.id, ui::Notify::Change, [this, b] { onValueChanged(b.id, b.value); });

    on({ids::kForward, ids::kForwardIcon}, ui::Notify::Clicked, [this] { onMove(MoveDirection::Forward); });
    on({ids::kBackward, ids::kBackwardIcon}, ui::Notify::Clicked, [this] { onMove(MoveDirection::Backward); });
    on({ids::kStop, ids::kStopIcon}, ui::Notify::Clicked, [this] { onStop(); });
    on({ids::kServo, ids::kServoIcon}, ui::Notify::Clicked, [this] { onServoToggle(); });
    on(ids::kClearPositions, ui::Notify::Clicked, [this] { onClearPositions(); });
    on({ids::kReturn, ids::kReturnIcon}, ui::Notify::Clicked, [this] { onReturn(); });
}

InterpolationSettings& AdvancedFeatureDialog::current() {
    // Looked up anew on each call, so a handler edits the record of the slot selected at that
    // moment; a reference held across a slot change would still point at the former slot's record.
    return settings_.record(services_.state.currentSlot);
}

void AdvancedFeatureDialog::doDataExchange(ui::DataExchange& dx) {
    for (const ValueBox& b : kValueBoxes) dx.integer(b.id, bound_.*b.value);
    for (std::size_t i = 0; i < 3; ++i) dx.integer(kLogicPositionBoxes[i], logicPositions_[i]);
    for (std::size_t i = 0; i < 3; ++i) dx.integer(kEncoderPositionBoxes[i], encoderPositions_[i]);
}

void AdvancedFeatureDialog::onInitDialog() {
    commandList_.setupCommandList();
    // Top left corner of the screen, 800 x 600 pixels.
    moveWindow(0, 0, 800, 600);
    ui::Control& tree = control(ids::kTree);
    tree.setImageList(ui::ImageList{16, {ids::kModuleIcon, ids::kAxisIcon}, ui::rgb(255, 255, 255)});
    modules::fillModuleTree(services_.state, tree, modules::TreeAxes::Without);
    control(ids::kServo).setText("      Servo ON");
    control(ids::kBackward).setText("      Backward");
    control(ids::kForward).setText("      Forward");
    // The tree starts on the module of the shared selection, whichever sync tick would come first.
    followSharedSelection();
    // With nothing selected, no selection handler can be counted on to load the settings, so they
    // are loaded here for whatever slot is current.
    if (tree.selectedItem() == ui::kNoItem) ShowModuleSettings();
    setTimer(kSyncTimer, kSyncPeriodMs);
}

void AdvancedFeatureDialog::onTimer(int timerId) {
    if (timerId == kPositionTimer) {
        readPositions();
        return;
    }
    if (timerId != kSyncTimer) return;
    // Following takes nothing and is a no-op while the tree is in step, so it runs on every tick:
    // a flag taken first by another tick of the same moment cannot leave this tree behind.
    followSharedSelection();
    services_.state.configSelectionChanged = false;
    services_.state.basicSelectionChanged = false;
}

// The operator's own selection takes it: slot, whole-module mask and this dialog's flag. A resync
// only follows the other dialogs: it shows the module's settings and writes nothing shared, so an
// axis picked in another tree stays picked.
void AdvancedFeatureDialog::onTreeSelectionChanged() {
    if (following_) {
        ShowModuleSettings();
        return;
    }
    modules::applySelection(services_.state, control(ids::kTree), modules::SelectionOwner::AdvancedFeature,
                            [this] { ShowModuleSettings(); });
}

void AdvancedFeatureDialog::followSharedSelection() {
    // The flag covers exactly the resync: a selection change raised inside resyncTree reaches
    // onTreeSelectionChanged while it is set and is not taken as the operator's. It must be down
    // again before the next click, or that click would not reach the shared state.
    following_ = true;
    modules::resyncTree(services_.state, control(ids::kTree), modules::SelectionOwner::AdvancedFeature);
    following_ = false;
}

void AdvancedFeatureDialog::ShowModuleSettings() {
    const std::uint8_t slot = services_.state.currentSlot;
    // Has to come before the record is read: when a module is first shown its record is blank, and
    // this fills in the defaults, such as axis indexes 0, 1 and 2.
    settings_.PrepareSettings(slot);
    const InterpolationSettings& s = settings_.record(slot);

    checkOne(*this, kModeRadios, static_cast<std::size_t>(s.mode));
    checkOne(*this, kAccModeRadios, static_cast<std::size_t>(s.accMode));
    checkOne(*this, kSymmetryRadios, static_cast<std::size_t>(s.symmetry));
    checkOne(*this, kArcRadios, static_cast<std::size_t>(s.arcMode));
    control(ids::kAxis1).setSelection(s.axis1Index);
    control(ids::kAxis2).setSelection(s.axis2Index);
    control(ids::kAxis3).setSelection(s.axis3Index);
    // onValueChanged records the content of bound_ even when a text is rejected, so bound_ must
    // hold this slot's values and not those of the slot shown before.
    bound_ = s.values;

    // Taken from the record without the duplicate test, so this step brings up no message; the
    // default indexes 0, 1, 2 give the masks 1, 2, 4.
    axes_ = axisDispositionOf(s);
    showCaptionsByMode(s.mode);
    applyParameterEnabling();
    readPositions();
}

// Only the faces of the two buttons change: the one captioned CW still sends
// MoveDirection::Forward, and the arc direction of the move comes from the arc radios.
void AdvancedFeatureDialog::showCaptionsByMode(InterpolationMode mode) {
    const bool circular = mode == InterpolationMode::Circular;
    control(ids::kBackward).setText(circular ? "CCW" : "      Backward");
    control(ids::kForward).setText(circular ? "CW" : "      Forward");
    control(ids::kForwardIcon).setImage(control(circular ? ids::kClockwiseStore : ids::kForwardStore).image());
    control(ids::kBackwardIcon)
        .setImage(control(circular ? ids::kCounterClockwiseStore : ids::kBackwardStore).image());
}

// Reads the current record, not the radios, so a handler has to store its choice before calling
// this. The arc direction has no part in the result.
void AdvancedFeatureDialog::applyParameterEnabling() {
    const InterpolationSettings& s = current();
    const ParameterEnabling e = parameterEnabling(s.mode, s.accMode, s.symmetry);
    control(ids::kStartVelocity).setEnabled(e.VSV);
    control(ids::kDriveVelocity).setEnabled(e.VV);
    control(ids::kAcceleration).setEnabled(e.VA);
    control(ids::kDeceleration).setEnabled(e.VD);
    control(ids::kJerk).setEnabled(e.VK);
    control(ids::kDeceleratingRate).setEnabled(e.VL);
    control(ids::kOffsetPulse).setEnabled(e.VAO);
    enableAll(*this, kModeRadios, e.modeRadios);
    enableAll(*this, kAccModeRadios, e.accModeRadios);
    enableAll(*this, kSymmetryRadios, e.symmetryRadios);
    enableAll(*this, kArcRadios, e.arcRadios);
    control(ids::kAxis1).setEnabled(e.axis1);
    control(ids::kAxis2).setEnabled(e.axis2);
    control(ids::kAxis3).setEnabled(e.axis3);
    control(ids::kFinishPoint1).setEnabled(e.FP1);
    control(ids::kFinishPoint2).setEnabled(e.FP2);
    control(ids::kFinishPoint3).setEnabled(e.FP3);
    control(ids::kCenterPoint1).setEnabled(e.CP1);
    control(ids::kCenterPoint2).setEnabled(e.CP2);
}

void AdvancedFeatureDialog::showDuplicateAxesMessage() {
    messageBox(kDuplicateAxesMessage, kDuplicateAxesCaption, ui::MessageButtons::Ok, ui::MessageIcon::Error);
}

void AdvancedFeatureDialog::readAxisBox(int box) {
    const int index = control(kAxisBoxes[static_cast<std::size_t>(box - 1)]).selection();
    // The choice is stored even when it duplicates another axis; the message only informs, and it
    // is the later move that gets refused, through AxisDisposition::anyEqual.
    if (ReadAxisBox(current(), axes_, box, index)) showDuplicateAxesMessage();
}

void AdvancedFeatureDialog::readAllAxisBoxes() {
    // Rising order matters: box 2 is tested against box 1 and box 3 against both, so the earlier
    // masks must be fresh. With X, Y, Y the third box gives 2, which equals a2, and the message
    // appears.
    for (int box = 1; box <= 3; ++box) readAxisBox(box);
}

void AdvancedFeatureDialog::onModeChanged(InterpolationMode mode) {
    InterpolationSettings& s = current();
    chooseMode(s, mode);
    // chooseMode has put Z, index 2, into the record only. The box is set to match, then
    // readAxisBox brings axes_.a3 to 4 and tells the operator if box 1 or 2 already holds Z.
    if (mode == InterpolationMode::Linear3D) {
        control(ids::kAxis3).setSelection(s.axis3Index);
        readAxisBox(3);
    }
    showCaptionsByMode(mode);
    // The record already holds TCurve through chooseMode; the radios are made to agree here, since
    // the enabling that follows locks them in circular mode.
    if (mode == InterpolationMode::Circular) checkOne(*this, kAccModeRadios, static_cast<std::size_t>(AccMode::TCurve));
    applyParameterEnabling();
    // 15 is 1 + 2 + 4 + 8, the four axes of the module. The other modes pass the chosen axes, for
    // example 7 for X, Y and Z, so this comes after box 3 has been read again.
    switchServoOff(mode == InterpolationMode::Linear2D ? 15 : axes_.all());
}

void AdvancedFeatureDialog::onAccModeChanged(AccMode acc) {
    chooseAccMode(current(), acc);
    applyParameterEnabling();
}

void AdvancedFeatureDialog::onSymmetryChanged(AccSymmetry sym) {
    chooseSymmetry(current(), sym);
    applyParameterEnabling();
}

void AdvancedFeatureDialog::onArcModeChanged(ArcMode arc) {
    chooseArcMode(current(), arc);
    applyParameterEnabling();
}

// The changed box alone goes through the data exchange, so a bad text in one box neither prompts
// for nor holds back another. Text that is not an integer: the prompt, and the bound value, which
// is what gets recorded, keeps its previous content.
void AdvancedFeatureDialog::onValueChanged(int boxId, std::int32_t InterpolationValues::*value) {
    ui::DataExchange dx(*this, true);
    dx.integer(boxId, bound_.*value);
    current().values.*value = bound_.*value;
}

void AdvancedFeatureDialog::onMove(MoveDirection direction) {
    updateData(true);
    // The boxes are read again before the request copies axes_, so the move uses the axes shown at
    // the press.
    readAllAxisBoxes();
    const InterpolationSettings& s = current();
    InterpolationMoveRequest request;
    request.direction = direction;
    request.mode = s.mode;
    request.accMode = s.accMode;
    request.symmetry = s.symmetry;
    request.arcMode = s.arcMode;
    request.axes = axes_;
    // At the press each box reads as it stands; text that is not an integer reads as 0.
    for (const ValueBox& b : kValueBoxes) request.values.*b.value = ui::textToInt(control(b.id).text());
    // These conditions mirror the two early returns of RunInterpolationMove, for equal axes and
    // for a slot without a four-axis module; if one side changes, the other must follow, or the
    // observer is told of moves that make no calls. It gets the points as typed, since Backward
    // negates them only inside the move.
    if (moveObserver_ && !axes_.anyEqual() && interpolationFamily(services_.state)) moveObserver_(request);
    const MoveOutcome outcome = RunInterpolationMove(
        request, services_.modules, [this](int n, std::optional<std::string> text) { commandList_.addRow(n, std::move(text)); });
    if (outcome == MoveOutcome::Refused) showDuplicateAxesMessage();
    // The position refresh restarts after every press, also after a refusal.
    killTimer(kPositionTimer);
    setTimer(kPositionTimer, kPositionPeriodMs);
}

void AdvancedFeatureDialog::onReturn() {
    // One call covers the chosen axes through their combined mask: X, Y and Z give 1 | 2 | 4 = 7.
    callModule(motion::Op::SERVO_OFF, {axes_.all()});
    hide();
}

modules::CallResult AdvancedFeatureDialog::callModule(motion::Op op, std::initializer_list<std::int64_t> rest) {
    // The family is checked at each call, so with another kind of module selected nothing is sent
    // and the caller gets a default CallResult.
    if (!interpolationFamily(services_.state)) return {};
    return services_.modules.call(op, rest);
}

} // namespace tarvo::interpolation
