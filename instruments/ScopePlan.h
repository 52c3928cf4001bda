#pragma once
// The move that Basic Operation's Forward or Backward would start now, planned by the same
// planner the simulated axis runs: the axis's present settings with the move's calls laid over
// them (an S-curve move sends no SET_A or SET_D, yet A and D still limit its ramps).
#include "platform/motion/Operations.h"
#include "platform/motion/sim/MovePlan.h"
#include "platform/ui/Plot.h"

#include <cstdint>
#include <optional>

namespace tarvo::instruments {

// What the move's calls would carry, as typed (before conversion to the library's widths).
struct MoveRequest {
    motion::Family family = motion::Family::mcx4MF;
    int card = 0;
    int axis = 0;
    std::int64_t maxV = 0, sv = 0, v = 0, a = 0, d = 0, k = 0, l = 0, p = 0, ao = 0;
    bool sCurve = false;
    bool asymmetric = false;
    bool continuous = false;  // CONTINUE_MOVE at V, else FIXED_MOVE of P
    bool backward = false;
    friend bool operator==(const MoveRequest&, const MoveRequest&) = default;
};

// The settings the move would run with.
motion::sim::AxisSettings settingsFor(const motion::sim::AxisSettings& present, const MoveRequest& r);
// The plan of the move; none when it would start nothing (zero pulses).
std::optional<motion::sim::MovePlan> planFor(const motion::sim::AxisSettings& present, const MoveRequest& r);

// One curve of a plan placed in time: its position (from `basePosition`, signed) or its speed at
// every millisecond from `startMs` to its end (a continuous move: `lengthMs`). Worked out point by
// point when read: nothing is stored.
class PlanCurve final : public ui::PlotSeries {
public:
    enum class Quantity { Position, Speed };
    PlanCurve(motion::sim::MovePlan plan, std::int64_t startMs, double basePosition, Quantity q,
              std::int64_t lengthMs);
    std::size_t size() const override { return points_; }
    ui::PlotPoint point(std::size_t i) const override;
    std::size_t lowerBound(double from) const override;

private:
    motion::sim::MovePlan plan_;
    std::int64_t startMs_;
    double base_;
    Quantity q_;
    std::size_t points_;
};

} // namespace tarvo::instruments
