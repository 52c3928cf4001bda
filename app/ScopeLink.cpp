/*
 * Translates what is set in the two motion dialogs into the plain requests the scope works from.
 * One function reads the live Basic Operation dialog and gives nothing as soon as a condition for
 * a planned move is not met; the other works from an interpolation request already filled in, and
 * takes nothing but the slot from the state.
 */
#include "app/ScopeLink.h"

#include "app/Application.h"
#include "resources/BasicOperationLayout.h"

namespace tarvo::app {

namespace ids = layout::basic_operation;

std::optional<instruments::MoveRequest> pendingBasicMove(Program& program) {
    operation::BasicOperationDialog& d = program.basicOperationDialog();
    const AppState& s = program.state();
    if (!d.created() || !d.visible() || s.selectionIsModule) return std::nullopt;
    // Has to come before the next line, which uses the slot as an index into moduleCodes.
    if (s.currentSlot < 1 || s.currentSlot > 7) return std::nullopt;
    const auto family = modules::moduleFamily(s.moduleCodes[s.currentSlot]);
    // The axis is held against the count of this module's family, so the axisRecord lookup below
    // gets an axis the module has.
    if (!family || s.axisIndex < 0 || s.axisIndex >= modules::axisCount(*family)) return std::nullopt;
    const operation::DrivingMode mode = d.drivingMode();
    if (mode != operation::DrivingMode::PointToPoint && mode != operation::DrivingMode::ContinuousOutput)
        return std::nullopt;
    auto field = [&d](int id) -> std::int64_t { return ui::textToInt(d.control(id).text()); };
    instruments::MoveRequest r;
    r.family = *family;
    r.card = s.currentSlot;
    r.axis = s.axisIndex;
    r.maxV = program.configTable().axisRecord(s.currentSlot, s.axisIndex).maxV;
    r.sv = field(ids::kStartVelocity);
    r.v = field(ids::kDriveVelocity);
    r.a = field(ids::kAcceleration);
    r.d = field(ids::kDeceleration);
    r.k = field(ids::kJerk);
    // For mcx2MF the field is not read and the rate stays 0.
    r.l = *family != modules::ModuleFamily::mcx2MF ? field(ids::kDeceleratingRate) : 0;
    r.p = field(ids::kOutputPulse);
    r.ao = field(ids::kOffsetPulse);
    r.sCurve = d.accMode() == AccMode::SCurve;
    r.asymmetric = d.accSymmetry() == AccSymmetry::Asym;
    r.continuous = mode == operation::DrivingMode::ContinuousOutput;
    r.backward = d.moveDirection() == MoveDirection::Backward;
    return r;
}

std::optional<instruments::PathCommand> pathCommandOf(const AppState& state,
                                                      const interpolation::InterpolationMoveRequest& r) {
    using Kind = instruments::PathCommand::Kind;
    using interpolation::InterpolationMode;
    instruments::PathCommand c;
    c.card = state.currentSlot;
    c.count = r.mode == InterpolationMode::Linear3D ? 3 : 2;
    const std::int32_t masks[] = {r.axes.a1, r.axes.a2, r.axes.a3};
    for (int k = 0; k < c.count; ++k) {
        // Each selection is a bit mask: 4 (binary 100) gives axis 2, and 6 (binary 110) gives axis
        // 1. Zero has no bit for the search below to stop at, so it is turned away first.
        const std::int32_t m = masks[k];
        if (m <= 0) return std::nullopt;
        int axis = 0;
        while (!(m & (1 << axis))) ++axis;  // the lowest bit names the axis
        c.axes[static_cast<std::size_t>(k)] = axis;
    }
    // A copy, because the request is const. Backward turns the centre along with the finish
    // points, which keeps the arc's shape: finish (100, 50) with centre (100, 0) becomes (-100,
    // -50) with (-100, 0).
    interpolation::InterpolationValues v = r.values;
    if (r.direction == MoveDirection::Backward)
        for (std::int32_t* p : {&v.FP1, &v.FP2, &v.FP3, &v.CP1, &v.CP2}) *p = negated(*p);
    // FP3 may hold a value in a two-axis mode too; it is dropped here.
    c.end = {v.FP1, v.FP2, c.count == 3 ? v.FP3 : 0};
    c.cx = v.CP1;
    c.cy = v.CP2;
    c.ccw = r.arcMode == interpolation::ArcMode::CCW;
    if (r.mode == InterpolationMode::Circular) {
        // Symmetric: an arc to the finish point; asymmetric: a full circle around the centre.
        c.kind = r.symmetry == AccSymmetry::Sym ? Kind::Arc : Kind::Circle;
        // A full circle has no finish point of its own, so whatever FP1 and FP2 held is cleared.
        if (c.kind == Kind::Circle) c.end = {};
    }
    return c;
}

} // namespace tarvo::app
