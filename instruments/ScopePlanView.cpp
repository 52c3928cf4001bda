// The planned move of the Motion scope: while Basic Operation shows an axis, the move Forward or
// Backward would start now, drawn from the present time and position; once that axis starts a
// move, the plan of that move from its start, under its trace.
#include "instruments/ScopeDialog.h"

#include "resources/ScopeLayout.h"

#include <cmath>
#include <cstdio>

namespace tarvo::instruments {

namespace ids = layout::scope;

void ScopeDialog::clearPlan() {
    const bool had = plan_ || planPosition_ || planSpeed_;
    plan_.reset();
    planRequest_.reset();
    planPosition_.reset();
    planSpeed_.reset();
    planRunning_ = false;
    if (planAxis_) {
        planAxis_.reset();
        planAxisSpeed_.reset();
        planAxisLogic_.reset();
        watchAxes();
    }
    if (had) {
        publishTraces();
        showPhases();
    }
}

void ScopeDialog::updatePlan(bool) {
    std::optional<MoveRequest> req;
    if (control(ids::kShowPlan).checked() && sources_.pendingMove && sources_.axisSettings)
        req = sources_.pendingMove();
    if (!req) {
        clearPlan();
        return;
    }
    const motion::AxisRef axis{req->card, req->axis};
    if (!planAxis_ || !(*planAxis_ == axis)) {
        clearPlan();
        planAxis_ = axis;
        watchAxes();
        return;  // planned once the axis's position is known
    }
    if (!planAxisLogic_) return;
    if (planRunning_) {
        // Kept until the move has ended and the operator asks for another.
        const bool ended = planAxisSpeed_ && *planAxisSpeed_ == 0 && plan_ &&
                           static_cast<double>(newestMs_ - planStartMs_) > plan_->totalMs;
        if (planRequest_ && !(ended && !(*planRequest_ == *req))) return;
        if (ended && planRequest_) planRunning_ = false;
    }
    if (!planRunning_) {
        if (planRequest_ && *planRequest_ == *req && planBase_ == static_cast<double>(*planAxisLogic_)) return;
        planStartMs_ = std::max<std::int64_t>(newestMs_, 0);
        planBase_ = *planAxisLogic_;
    }
    planRequest_ = req;
    const auto settings = sources_.axisSettings(axis.card, axis.axis);
    plan_ = settings ? planFor(*settings, *req) : std::nullopt;
    planPosition_.reset();
    planSpeed_.reset();
    if (plan_) {
        const std::int64_t length = TraceHistory::kLongestMs;
        planPosition_ = std::make_shared<PlanCurve>(*plan_, planStartMs_, planBase_, PlanCurve::Quantity::Position, length);
        planSpeed_ = std::make_shared<PlanCurve>(*plan_, planStartMs_, planBase_, PlanCurve::Quantity::Speed, length);
    }
    anyChange_ = true;  // the view shows the new plan
    publishTraces();
    showPhases();
}

namespace {
std::string shown(double v) {
    if (!std::isfinite(v)) return "forever";
    char buf[32];
    std::snprintf(buf, sizeof buf, std::fabs(v - std::round(v)) < 1e-9 ? "%.0f" : "%.3f", v);
    return buf;
}
} // namespace

void ScopeDialog::showPhases() {
    ui::Control& list = control(ids::kPhases);
    list.deleteAllRows();
    if (!plan_) return;
    int row = 0;
    for (const motion::sim::MovePhase& ph : plan_->phases) {
        list.insertRow(row, motion::sim::phaseName(ph.kind));
        list.setRowText(row, 1, shown(ph.durationMs));
        list.setRowText(row, 2, shown(ph.distance));
        ++row;
    }
    list.insertRow(row, "peak pps");
    list.setRowText(row, 2, shown(plan_->peakSpeed));
    ++row;
    list.insertRow(row, "total");
    list.setRowText(row, 1, shown(plan_->totalMs));
    list.setRowText(row, 2, plan_->continuous ? "forever" : std::to_string(plan_->pulses < 0 ? -plan_->pulses : plan_->pulses));
}

} // namespace tarvo::instruments
