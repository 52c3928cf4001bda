#include "app/ScopeLink.h"

#include "app/Application.h"
#include "resources/BasicOperationLayout.h"

namespace tarvo::app {

namespace ids = layout::basic_operation;

std::optional<instruments::MoveRequest> pendingBasicMove(Program& program) {
    operation::BasicOperationDialog& d = program.basicOperationDialog();
    const AppState& s = program.state();
    if (!d.created() || !d.visible() || s.selectionIsModule) return std::nullopt;
    if (s.currentSlot < 1 || s.currentSlot > 7) return std::nullopt;
    const auto family = modules::moduleFamily(s.moduleCodes[s.currentSlot]);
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
    r.l = *family != modules::ModuleFamily::mcx2MF ? field(ids::kDeceleratingRate) : 0;
    r.p = field(ids::kOutputPulse);
    r.ao = field(ids::kOffsetPulse);
    r.sCurve = d.accMode() == AccMode::SCurve;
    r.asymmetric = d.accSymmetry() == AccSymmetry::Asym;
    r.continuous = mode == operation::DrivingMode::ContinuousOutput;
    r.backward = d.moveDirection() == MoveDirection::Backward;
    return r;
}

} // namespace tarvo::app
