#pragma once
// The Motion scope: traces over time of the axes picked in the window (logic and encoder
// position, speed, their error), rolling or held, captured from a move's start, with cursors; the
// move Basic Operation would start now, planned, with its phases. With no axis picked it shows
// Basic Operation's axis. It reads samples from a source beside the calls, so nothing it does is
// a library call, and it reads nothing while it is hidden.
#include "instruments/ScopePath.h"
#include "instruments/ScopePlan.h"
#include "instruments/ScopeTraces.h"
#include "platform/motion/Sampling.h"
#include "platform/motion/sim/Axis.h"
#include "platform/ui/Dialog.h"
#include "state/AppState.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::instruments {

class ScopeCaptures;

// Where the scope's readings come from.
struct ScopeSources {
    motion::SampleSource* samples = nullptr;  // none: the scope shows nothing
    // The settings an axis holds now (card 1..7, axis 0..3); none for an axis of no module.
    std::function<std::optional<motion::sim::AxisSettings>(int card, int axis)> axisSettings;
    // The move Forward or Backward would start now while Basic Operation shows an axis; none
    // otherwise (not shown, a module selected, a mode that starts no planned move).
    std::function<std::optional<MoveRequest>()> pendingMove;
    // The backend whose read calls the samples come from (a polled source); empty: the simulator.
    std::string readCallBackend;
    // The captures of the session's runs, told which quantities the scope shows; none: not kept.
    ScopeCaptures* captures = nullptr;
};

class ScopeDialog final : public ui::Dialog {
public:
    ScopeDialog(ui::EventLoop& loop, const AppState& state, ScopeSources sources);

    static constexpr int kFrameTimer = 1;
    static constexpr int kFramePeriodMs = 33;  // 30 frames a second
    static constexpr int kPollTimer = 2;       // a polled source's period, while it watches an axis

    // F3: shows the scope (created on first use, owned by `owner`) or hides it.
    void toggle(ui::Dialog* owner);
    void open(ui::Dialog* owner);
    void close();

    enum class Mode { Rolling, Paused, Armed, Capturing, Held };
    Mode mode() const { return mode_; }
    std::int64_t spanMs() const;
    // The traces as plotted, and the samples of the view.
    const ui::PlotState& plot() const;
    // The traces of the view as CSV (time in ms, one column a trace).
    std::string csv() const;
    // The output lines of `print scope`.
    std::vector<std::string> report() const;
    // Off the simulator: that the samples are the read calls', and what needs the simulator.
    std::string sourceNote() const;

    struct Trace {
        motion::AxisRef axis;
        Quantity quantity = Quantity::Logic;
        std::string name;
        std::shared_ptr<TraceHistory> history;
    };
    const std::vector<Trace>& traces() const { return traces_; }
    // The plan drawn (none when none is drawn), its start and whether the move has started.
    const std::optional<motion::sim::MovePlan>& plan() const { return plan_; }

    static std::string axisName(const motion::AxisRef& a);

    // An interpolation about to make its calls (told before them, so that its start is sampled).
    // The scope shows the path beside the commanded one from then on; hidden, it only notes it.
    void pathStarting(const PathCommand& command);
    enum class PathState { None, Unwatched, Running, Done };
    PathState pathState() const { return pathState_; }
    // The largest distance of a travelled point from the commanded path (all axes), in pulses.
    double pathDeviation() const { return pathDev_; }
    // The same in a plane shown (0: the first two axes; 1, 2: a three-axis line's others).
    double planeDeviation(int plane) const { return planeDev_[static_cast<std::size_t>(plane)]; }
    std::size_t pathPoints() const { return pathPoints_; }
    bool pathView() const;

protected:
    void onInitDialog() override;
    void onTimer(int timerId) override;

private:
    // Traces.
    std::vector<motion::AxisRef> shownAxes() const;
    std::optional<motion::AxisRef> basicAxis() const;
    void fillAxisLists();
    void rebuildTraces();
    void watchAxes();
    void takeSamples();
    // View.
    void frame();
    void updateView(bool dataChanged);
    void fitValues(ui::PlotView& v) const;
    void updateReadout();
    void publishTraces();
    void onSpan();
    void onPause();
    void onTrigger();
    void onAutoscale();
    void onLegend();
    void onCursors();
    void onPlotView();
    void onPlotCursor();
    void onAddAxis();
    void onDefaultAxes();
    void onQuantity();
    // Planned move (ScopePlanView.cpp).
    void updatePlan(bool dataChanged);
    void showPhases();
    void clearPlan();
    // The path view (ScopePathView.cpp).
    void onViewKind();
    void takePathSample(const motion::AxisSample& s);
    void noteSample(const motion::AxisSample& s);
    void addPathPoint();
    void updatePathView();
    void publishPath();
    void onPathPlotView();
    std::vector<motion::AxisRef> pathAxes() const;
    std::vector<std::string> pathReport() const;

    const AppState& state_;
    ScopeSources sources_;
    std::vector<motion::AxisRef> choices_;  // the axes of the lists, in their order
    std::vector<motion::AxisRef> picked_;
    std::vector<motion::AxisRef> watched_;
    std::vector<Trace> traces_;
    std::vector<motion::AxisSample> taken_;
    Mode mode_ = Mode::Rolling;
    std::optional<motion::AxisRef> triggerAxis_;
    std::int64_t captureFrom_ = 0;
    std::int64_t newestMs_ = -1;
    bool anyChange_ = true;  // since the view last rolled
    std::optional<std::int32_t> triggerSpeed_;  // the trigger axis's last speed

    // The plan and the move it is for.
    std::optional<MoveRequest> planRequest_;
    std::optional<motion::sim::MovePlan> plan_;
    std::optional<motion::AxisRef> planAxis_;
    std::int64_t planStartMs_ = 0;
    double planBase_ = 0;
    bool planRunning_ = false;
    std::optional<std::int32_t> planAxisSpeed_;
    std::optional<std::int32_t> planAxisLogic_;
    std::shared_ptr<const ui::PlotSeries> planPosition_, planSpeed_;

    // The last interpolation started and what the scope saw of it.
    std::array<std::optional<motion::AxisSample>, 32> lastSamples_{};  // each axis's latest (card * 4 + axis)
    std::optional<PathCommand> pathCommand_;
    PathState pathState_ = PathState::None;
    std::int64_t pathStartMs_ = 0;
    std::optional<CommandedPath> commanded_;
    std::shared_ptr<PathTrail> trail_ = std::make_shared<PathTrail>();
    std::array<std::int32_t, 3> pathAt_{};     // the axes' logic positions at pathTime_
    std::array<std::int32_t, 3> pathSpeeds_{};
    std::array<std::int32_t, 3> pathStart_{};
    std::int64_t pathTime_ = -1;               // the millisecond being gathered
    unsigned pathHave_ = 0;                    // which axes pathTime_ has
    bool pathMoved_ = false;
    bool pathChanged_ = false;                 // since the path plots were last drawn
    bool pathViewHeld_ = false;                // zoomed or panned by the operator
    double pathDev_ = 0;
    std::array<double, 3> planeDev_{};
    std::size_t pathPoints_ = 0;
};

} // namespace tarvo::instruments
