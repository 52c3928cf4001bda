/*
 * Turns one move request into a fixed sequence of library calls: drive velocity, axis assignment,
 * speed profile with its parameters, then the line, arc or circle. RunInterpolationMove needs no
 * dialog and reports through the row sink. At each stage a Step makes the calls and collects their
 * echoes, then hands them out as rows, so the numbering runs on from stage to stage. Equal axes or
 * a slot without a four-axis module end the run before the first call.
 */
#include "interpolation/InterpolationMove.h"

#include <limits>
#include <vector>

namespace tarvo::interpolation {

namespace {

using motion::Op;

// Calls of one step are made first; their rows follow, in call order.
class Step {
public:
    explicit Step(const modules::ModuleAccess& library) : library_(library) {}
    void call(Op op, std::initializer_list<std::int64_t> rest) {
        modules::CallResult r = library_.call(op, rest);
        // A call that was not made leaves no echo, so it takes no row number either.
        if (r.made) echoes_.push_back(r.echo());
    }
    void echo(int& row, const RowSink& rows) {
        for (auto& e : echoes_) rows(row++, std::move(e));
        // Emptied so that the same Step can serve the next stage without repeating rows.
        echoes_.clear();
    }

private:
    const modules::ModuleAccess& library_;
    std::vector<std::string> echoes_;
};

} // namespace

std::optional<motion::Family> interpolationFamily(const AppState& state) {
    // A slot past the end of the table falls back to entry 0 rather than reading outside it.
    const std::size_t slot = state.currentSlot < state.moduleCodes.size() ? state.currentSlot : 0;
    const auto family = modules::moduleFamily(state.moduleCodes[slot]);
    if (family == motion::Family::mcx4H || family == motion::Family::mcx4MF) return family;
    return std::nullopt;
}

MoveOutcome RunInterpolationMove(const InterpolationMoveRequest& request, const modules::ModuleAccess& library,
                                 const RowSink& rows) {
    const AxisDisposition& ax = request.axes;
    if (ax.anyEqual()) return MoveOutcome::Refused;

    int row = 0;
    // Row 0 goes out before the module test, which is why a NoModule run still shows it.
    rows(row++, std::nullopt);

    InterpolationValues v = request.values;
    if (request.direction == MoveDirection::Backward) {
        // Points only: the speeds and the arc direction stay as chosen.
        for (std::int32_t* p : {&v.FP1, &v.FP2, &v.FP3, &v.CP1, &v.CP2}) *p = negated(*p);
    }

    const auto family = interpolationFamily(library.state());
    if (!family) return MoveOutcome::NoModule;
    const bool hFamily = *family == motion::Family::mcx4H;

    Step step(library);
    step.call(Op::SET_VV, {v.VV});
    step.echo(row, rows);

    const bool threeAxes = request.mode == InterpolationMode::Linear3D;
    // Only Linear3D assigns a third axis: masks 1, 2, 4 go out as 1, 2, 0 in the other modes.
    step.call(Op::AXIS_ASSIGN, {ax.a1, ax.a2, threeAxes ? ax.a3 : 0});
    step.echo(row, rows);

    // The profile number picks the parameters sent below. Linear3D with an asymmetric T-curve
    // gives 7 + 3 = 10 and shares the calls of its 2D counterpart, 3.
    const int speedMode = vectorSpeedMode(request.mode, request.accMode, request.symmetry);
    step.call(Op::VECTOR_SPEED, {speedMode});
    switch (speedMode) {
    case 0:
        break;
    case 1:
        step.call(Op::SET_VSV, {v.VSV});
        step.call(Op::SET_VA, {v.VA});
        break;
    case 2:
    case 9:
        step.call(Op::SET_VSV, {v.VSV});
        step.call(Op::SET_VK, {v.VK});
        step.call(Op::SET_VAO, {v.VAO});
        break;
    case 3:
    case 10:
        step.call(Op::SET_VSV, {v.VSV});
        step.call(Op::SET_VA, {v.VA});
        step.call(Op::SET_VD, {v.VD});
        step.call(Op::SET_VAO, {v.VAO});
        break;
    case 4:
    case 11:
        step.call(Op::SET_VSV, {v.VSV});
        step.call(Op::SET_VK, {v.VK});
        step.call(Op::SET_VL, {v.VL});
        step.call(Op::SET_VAO, {v.VAO});
        break;
    case 5:
    case 6:
        // The H family sets the drive velocity again in the circular profiles.
        step.call(Op::SET_VSV, {v.VSV});
        if (hFamily) step.call(Op::SET_VV, {v.VV});
        step.call(Op::SET_VA, {v.VA});
        // Profiles 5 and 6 differ in this call alone: the asymmetric one has a deceleration of its
        // own.
        if (speedMode == 6) step.call(Op::SET_VD, {v.VD});
        step.call(Op::SET_VAO, {v.VAO});
        break;
    case 7:
        step.call(Op::SET_VSV, {v.VSV});
        break;
    case 8:
        step.call(Op::SET_VSV, {v.VSV});
        step.call(Op::SET_VA, {v.VA});
        step.call(Op::SET_VAO, {v.VAO});
        break;
    default:
        break;
    }
    step.echo(row, rows);

    switch (request.mode) {
    case InterpolationMode::Linear2D:
        step.call(Op::LINE_2D, {v.FP1, v.FP2});
        break;
    case InterpolationMode::Linear3D:
        step.call(Op::LINE_3D, {v.FP1, v.FP2, v.FP3});
        break;
    case InterpolationMode::Circular: {
        // Sym: an arc to the finish point; Asym: a full circle around the centre point.
        const bool cw = request.arcMode == ArcMode::CW;
        if (request.symmetry == AccSymmetry::Sym)
            step.call(cw ? Op::ARC_CW : Op::ARC_CCW, {v.CP1, v.CP2, v.FP1, v.FP2});
        else
            step.call(cw ? Op::CIRCLE_CW : Op::CIRCLE_CCW, {v.CP1, v.CP2});
        break;
    }
    }
    step.echo(row, rows);
    return MoveOutcome::Started;
}

} // namespace tarvo::interpolation
