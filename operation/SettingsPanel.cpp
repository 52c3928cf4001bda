// The settings panel of the Basic Operation dialog: profile, driving mode and symmetry buttons, the
// parameter fields and home settings, their enabling, and the memory per slot and selection.
#include "operation/BasicOperationDialog.h"

#include "resources/BasicOperationLayout.h"

namespace tarvo::operation {

namespace ids = layout::basic_operation;

SelectionRecord& BasicOperationDialog::currentRecord() {
    return memory_.record(services_.state.currentSlot, services_.state.axisMask);
}

void BasicOperationDialog::restoreSelection() {
    SelectionRecord& r = currentRecord();
    for (int id : {ids::kTCurve, ids::kSCurve, ids::kPointToPoint, ids::kContinuous, ids::kManualPulser,
                   ids::kHome, ids::kSym, ids::kAsym})
        control(id).setChecked(false);
    if (r.visited()) {
        control(ids::kTCurve).setChecked(r.tCurve == 1);
        control(ids::kSCurve).setChecked(r.sCurve == 1);
        if (r.tCurve == 1) accMode_ = AccMode::TCurve;
        else if (r.sCurve == 1) accMode_ = AccMode::SCurve;

        control(ids::kPointToPoint).setChecked(r.pointToPoint == 1);
        control(ids::kContinuous).setChecked(r.continuousOutput == 1);
        control(ids::kManualPulser).setChecked(r.manualPulser == 1);
        control(ids::kHome).setChecked(r.home == 1);
        if (r.pointToPoint == 1) drivingMode_ = DrivingMode::PointToPoint;
        else if (r.continuousOutput == 1) drivingMode_ = DrivingMode::ContinuousOutput;
        else if (r.manualPulser == 1) drivingMode_ = DrivingMode::ManualPulser;
        else if (r.home == 1) drivingMode_ = DrivingMode::Home;

        control(ids::kSym).setChecked(r.sym == 1);
        control(ids::kAsym).setChecked(r.asym == 1);
        if (r.sym == 1) accSymmetry_ = AccSymmetry::Sym;
        else if (r.asym == 1) accSymmetry_ = AccSymmetry::Asym;

        params_ = r.parameters();
        control(ids::kHomeMode).setSelection(r.homeModeIndex);
    } else {
        r.setParameters(kDefaultParameters);
        r.homeModeIndex = kDefaultHomeModeIndex;
        params_ = kDefaultParameters;
        control(ids::kHomeMode).setSelection(kDefaultHomeModeIndex);
        control(ids::kTCurve).setChecked(true);
        control(ids::kPointToPoint).setChecked(true);
        control(ids::kSym).setChecked(true);
        r.tCurve = 1;
        r.sCurve = 0;
        r.pointToPoint = 1;
        r.continuousOutput = r.manualPulser = r.home = 0;
        r.sym = 1;
        r.asym = 0;
        accMode_ = AccMode::TCurve;
        drivingMode_ = DrivingMode::PointToPoint;
    }
    updateData(false);
    if (control(ids::kSym).checked()) onSymmetry(AccSymmetry::Sym);
    else if (control(ids::kAsym).checked()) onSymmetry(AccSymmetry::Asym);
}

void BasicOperationDialog::applyCheckedSymmetryRule() {
    if (control(ids::kSym).checked()) applySymmetryRule(AccSymmetry::Sym);
    else if (control(ids::kAsym).checked()) applySymmetryRule(AccSymmetry::Asym);
}

void BasicOperationDialog::applySymmetryRule(AccSymmetry rule) {
    std::optional<AccMode> checked;
    if (control(ids::kTCurve).checked()) checked = AccMode::TCurve;
    else if (control(ids::kSCurve).checked()) checked = AccMode::SCurve;
    // A slot without a module follows the four-axis rule: it gets no call either way.
    const auto e = fieldEnabling(rule, checked, family().value_or(modules::ModuleFamily::mcx4MF));
    if (!e) return;
    control(ids::kStartVelocity).setEnabled(e->sv);
    control(ids::kDriveVelocity).setEnabled(e->v);
    control(ids::kAcceleration).setEnabled(e->a);
    control(ids::kDeceleration).setEnabled(e->d);
    control(ids::kJerk).setEnabled(e->k);
    control(ids::kDeceleratingRate).setEnabled(e->l);
    control(ids::kOutputPulse).setEnabled(e->p);
    control(ids::kOffsetPulse).setEnabled(e->ao);
    control(ids::kOnFlyVelocity).setEnabled(e->onFlyV);
    control(ids::kOnFlyAcceleration).setEnabled(e->onFlyA);
    control(ids::kOnFlyPulse).setEnabled(e->onFlyP);
}

void BasicOperationDialog::onProfile(AccMode mode) {
    accMode_ = mode;
    SelectionRecord& r = currentRecord();
    r.tCurve = mode == AccMode::TCurve ? 1 : 0;
    r.sCurve = mode == AccMode::SCurve ? 1 : 0;
    applyCheckedSymmetryRule();
}

void BasicOperationDialog::onSymmetry(AccSymmetry symmetry) {
    accSymmetry_ = symmetry;
    applySymmetryRule(symmetry);
    SelectionRecord& r = currentRecord();
    r.sym = symmetry == AccSymmetry::Sym ? 1 : 0;
    r.asym = symmetry == AccSymmetry::Asym ? 1 : 0;
}

// The external drive off for every axis of the module; not echoed.
void BasicOperationDialog::switchExternalDriveOff() {
    const AppState& s = services_.state;
    const modules::ModuleCode code = s.currentSlot < s.moduleCodes.size() ? s.moduleCodes[s.currentSlot] : 0;
    services_.modules.call(motion::Op::EXD_DISABLE, {modules::wholeModuleMask(code)});
}

void BasicOperationDialog::onDrivingMode(DrivingMode mode) {
    drivingMode_ = mode;
    const bool module = moduleNodeSelected();
    const bool home = mode == DrivingMode::Home;
    if (home) {
        control(ids::kStop).setText("       HOME");
        showImageOf(ids::kStopPicture, module ? ids::kHomeGreyStore : ids::kHomeLiveStore);
        control(ids::kBackward).setEnabled(false);
        control(ids::kForward).setEnabled(false);
    } else {
        control(ids::kStop).setText("       STOP");
        showImageOf(ids::kStopPicture, module ? ids::kStopGreyStore : ids::kStopLiveStore);
        control(ids::kBackward).setEnabled(!module);
        control(ids::kForward).setEnabled(!module);
    }
    control(ids::kHomeSpeed).setEnabled(home);
    control(ids::kHomeMode).setEnabled(home);
    switchExternalDriveOff();
    SelectionRecord& r = currentRecord();
    r.pointToPoint = mode == DrivingMode::PointToPoint ? 1 : 0;
    r.continuousOutput = mode == DrivingMode::ContinuousOutput ? 1 : 0;
    r.manualPulser = mode == DrivingMode::ManualPulser ? 1 : 0;
    r.home = home ? 1 : 0;
}

// Reads every field, then remembers the changed one. The reading stops at the first field that
// holds no integer, after the framework's prompt: that field and the ones after it keep their values,
// and so does the changed field's remembered copy unless the reading got past it (a bad text in a
// later field, such as a status field, does not lose the change).
void BasicOperationDialog::onParameterChanged(const ParameterField& field) {
    if (!updateData(true) && !exchangeReads(field.id)) return;
    currentRecord().*field.remembered = params_.*field.value;
}

// Whether the data exchange reads the field: every field up to it, in exchange order, holds an integer.
bool BasicOperationDialog::exchangeReads(int fieldId) const {
    for (const ParameterField& f : kParameterFields) {
        std::int32_t v = 0;
        if (!ui::parseInt32(control(f.id).text(), v)) return false;
        if (f.id == fieldId) return true;
    }
    return false;
}

void BasicOperationDialog::onHomeModeChanged() {
    updateData(true);
    const int index = control(ids::kHomeMode).selection();
    if (index >= 0) currentRecord().homeModeIndex = index;
}

} // namespace tarvo::operation
