// The path view of the Motion scope: the last interpolation started, its commanded path drawn
// beside the logic positions its axes travelled, in the plane of its two axes (a three-axis line:
// in its three planes), and the largest distance between them.
#include "instruments/ScopeDialog.h"

#include "resources/ScopeLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tarvo::instruments {

namespace ids = layout::scope;

namespace {
// Indexed by the same i as kPlanes, so the two tables must keep one order: plane 1 is the path's
// first and third axes and goes to kPathPlotXZ, whichever axes of the card those are.
constexpr int kPlanePlots[] = {ids::kPathPlotXY, ids::kPathPlotXZ, ids::kPathPlotYZ};
// The axes (of the path's 0..2) of each plane.
constexpr std::array<std::array<int, 2>, 3> kPlanes = {{{0, 1}, {0, 2}, {1, 2}}};
constexpr const char* kAxisLetters = "XYZU";

// Takes the card's axis number, not the position in the path; a number outside 0..3 gives '?'
// rather than a read beyond the string.
char letter(int axis) { return axis >= 0 && axis < 4 ? kAxisLetters[axis] : '?'; }

std::string deviationText(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", d);
    return buf;
}

// Also the bound of every loop over kPlanes and planeDev_: a two-axis path uses row 0 alone, {0,
// 1}, so its third coordinate is never compared or drawn.
int planeCount(const PathCommand& c) { return c.count == 3 ? 3 : 1; }
// The plot of plane i: a two-axis path has one large plot, a three-axis line three small ones.
int plotOf(const std::optional<PathCommand>& c, int i) { return c && c->count == 3 ? kPlanePlots[i] : ids::kPathPlot; }
constexpr int kAllPathPlots[] = {ids::kPathPlot, ids::kPathPlotXY, ids::kPathPlotXZ, ids::kPathPlotYZ};
} // namespace

// Tests created() first, so before the dialog exists the answer is false without asking a control.
bool ScopeDialog::pathView() const { return created() && control(ids::kViewKind).selection() == 1; }

// Empty in every state but Running, so a change of pathState_ has to come before the call of
// watchAxes() that should act on it.
std::vector<motion::AxisRef> ScopeDialog::pathAxes() const {
    std::vector<motion::AxisRef> axes;
    if (!pathCommand_ || pathState_ != PathState::Running) return axes;
    for (int k = 0; k < pathCommand_->count; ++k) axes.push_back({pathCommand_->card, pathCommand_->axes[static_cast<std::size_t>(k)]});
    return axes;
}

// Replaces whatever path was shown, even one still running. commanded_ stays empty until the first
// complete point gives the start position, and the time -1 marks that no sample has been taken
// yet.
void ScopeDialog::pathStarting(const PathCommand& command) {
    pathCommand_ = command;
    pathStartMs_ = loop().now();
    trail_ = std::make_shared<PathTrail>();  // the plots may still hold the last one
    commanded_.reset();
    pathTime_ = -1;
    pathHave_ = 0;
    pathMoved_ = false;
    pathDev_ = 0;
    planeDev_ = {};
    pathPoints_ = 0;
    pathViewHeld_ = false;
    pathChanged_ = true;
    // Watched from now: the sample of this millisecond is where the axes start.
    pathState_ = created() && visible() ? PathState::Running : PathState::Unwatched;
    if (pathState_ == PathState::Running) {
        // Axes watched already may have given this millisecond's sample before the press.
        for (const std::optional<motion::AxisSample>& s : lastSamples_)
            if (s && s->tMs == pathStartMs_) takePathSample(*s);
        watchAxes();
    }
    // The traces are published first because updatePathView() fits each view to the traces the
    // plot then holds.
    if (created()) {
        publishPath();
        updatePathView();
    }
}

// Keeps the latest sample of each axis for pathStarting() to replay. Cards 1..7 and axes 0..3 map
// to entries 4..31: card 2, axis 3 is entry 11. Anything else is dropped before it can index the
// array.
void ScopeDialog::noteSample(const motion::AxisSample& s) {
    if (s.axis.card < 1 || s.axis.card > 7 || s.axis.axis < 0 || s.axis.axis > 3) return;
    lastSamples_[static_cast<std::size_t>(s.axis.card * 4 + s.axis.axis)] = s;
}

// Gathers the samples of single axes into one point per millisecond. k is the axis's place in the
// path, not its number: with axes {1, 3}, a sample of axis 3 fills place 1 and sets bit 2, and the
// point is complete at mask 3.
void ScopeDialog::takePathSample(const motion::AxisSample& s) {
    if (pathState_ != PathState::Running || s.tMs < pathStartMs_ || s.axis.card != pathCommand_->card) return;
    int k = 0;
    while (k < pathCommand_->count && pathCommand_->axes[static_cast<std::size_t>(k)] != s.axis.axis) ++k;
    if (k == pathCommand_->count) return;
    // A new time starts a new point. If an axis gave no sample for the old millisecond, that
    // partial set is discarded, so positions of different times are never mixed.
    if (s.tMs != pathTime_) {
        addPathPoint();
        pathTime_ = s.tMs;
        pathHave_ = 0;
        if (pathState_ != PathState::Running) return;
    }
    pathAt_[static_cast<std::size_t>(k)] = s.logic;
    pathSpeeds_[static_cast<std::size_t>(k)] = s.speed;
    pathHave_ |= 1u << k;
    if (pathHave_ == (1u << pathCommand_->count) - 1) addPathPoint();
}

// Takes the point only when every axis has reported: the full mask is 3 for two axes and 7 for
// three. The first point places the commanded path; every point, the first included, is then
// measured against it.
void ScopeDialog::addPathPoint() {
    const unsigned all = (1u << pathCommand_->count) - 1;
    if (pathHave_ != all) return;
    pathHave_ = 0;
    if (!commanded_) {
        // The first millisecond sampled is the one of the calls: the axes have not moved yet.
        if (pathTime_ != pathStartMs_) {
            pathState_ = PathState::Unwatched;
            pathChanged_ = true;
            return;
        }
        pathStart_ = pathAt_;
        commanded_.emplace(*pathCommand_, PathPoint{static_cast<double>(pathAt_[0]), static_cast<double>(pathAt_[1]),
                                                    static_cast<double>(pathAt_[2])});
        // Published a second time because the commanded trace could not be made before the start
        // was known; pathStarting() gave the plots the travelled trace only.
        publishPath();
    }
    const PathPoint p{static_cast<double>(pathAt_[0]), static_cast<double>(pathAt_[1]), static_cast<double>(pathAt_[2])};
    // Measured before the trail sees the point, so the largest distance covers points the trail
    // later drops to save memory.
    pathDev_ = std::max(pathDev_, commanded_->distance(p));
    for (int i = 0; i < planeCount(*pathCommand_); ++i)
        planeDev_[static_cast<std::size_t>(i)] =
            std::max(planeDev_[static_cast<std::size_t>(i)], commanded_->planeDistance(p, kPlanes[i][0], kPlanes[i][1]));
    // Counts every point measured, while the trail skips repeats and thins itself, so this can
    // exceed the number of points drawn.
    ++pathPoints_;
    trail_->push(pathAt_);
    pathChanged_ = true;
    // Only the first count speeds are looked at; for a two-axis path the third may be left from an
    // earlier three-axis line.
    const bool moving = std::any_of(pathSpeeds_.begin(), pathSpeeds_.begin() + pathCommand_->count, [](std::int32_t v) { return v != 0; });
    // Stays set once true. Without it the path would end at its first point, where the axes still
    // stand; and a full circle, which finishes where it began, could not be told from one not yet
    // started.
    if (moving || pathAt_ != pathStart_) pathMoved_ = true;
    // Once it has moved and every axis stands, the path is over: its axes are watched no longer.
    if (pathMoved_ && !moving) {
        pathState_ = PathState::Done;
        watchAxes();
    }
}

// Sets the traces of all four plots, giving an empty list to those the path does not use. The
// travelled trace reads the live trail_, so later points need no new call; the commanded outline
// is worked out here once.
void ScopeDialog::publishPath() {
    const int planes = pathCommand_ ? planeCount(*pathCommand_) : 0;
    for (int id : kAllPathPlots) {
        int i = 0;
        while (i < planes && plotOf(pathCommand_, i) != id) ++i;
        ui::Control& p = control(id);
        std::vector<ui::PlotTrace> traces;
        if (i < planes) {
            const int a = kPlanes[i][0], b = kPlanes[i][1];
            if (commanded_)
                traces.push_back({"commanded", std::make_shared<ui::PointSeries>(commanded_->outline(a, b)), true});
            traces.push_back({"travelled", std::make_shared<TrailPlane>(trail_, a, b), false});
            const auto name = [&](int k) {
                return axisName({pathCommand_->card, pathCommand_->axes[static_cast<std::size_t>(k)]}) + " (pulses)";
            };
            p.setPlotLabels(name(a), name(b), true);
        }
        p.setPlotTraces(std::move(traces));
    }
}

// Marks the path as changed because updatePathView() draws nothing otherwise, and points may have
// come while the traces were shown.
void ScopeDialog::onViewKind() {
    const bool path = pathView();
    control(ids::kTracePlot).setVisible(!path);
    control(ids::kReadout).setVisible(!path);
    control(ids::kPathDeviation).setVisible(path);
    pathChanged_ = true;
    updatePathView();
}

// From here the operator's zoom or pan is left alone until pathStarting() clears the flag for the
// next path.
void ScopeDialog::onPathPlotView() {
    pathViewHeld_ = true;
    updatePathView();
}

void ScopeDialog::updatePathView() {
    const bool path = pathView();
    // With no path yet, one plane is assumed, so the large plot is shown empty beside the text
    // that says how to start one.
    const int planes = pathCommand_ ? planeCount(*pathCommand_) : 1;
    for (int id : kAllPathPlots) {
        bool used = false;
        for (int i = 0; i < planes; ++i) used = used || plotOf(pathCommand_, i) == id;
        control(id).setVisible(path && used);
    }
    // Drawn only while shown; the view kind's change draws what came meanwhile.
    if (!pathChanged_ || !path) return;
    // Cleared only past the return above, so a change that comes while the view is hidden stays
    // pending.
    pathChanged_ = false;
    std::string text;
    if (!pathCommand_) {
        text = "No interpolation has run yet: start one in Advanced Feature.";
    } else {
        text = "Slot " + std::to_string(pathCommand_->card) + ' ' + pathKindName(*pathCommand_) + ' ';
        for (int k = 0; k < pathCommand_->count; ++k) text += letter(pathCommand_->axes[static_cast<std::size_t>(k)]);
        if (pathCommand_->kind != PathCommand::Kind::Line) text += pathCommand_->ccw ? " CCW" : " CW";
        if (pathState_ == PathState::Unwatched)
            text += ": it started while the scope was not watching; start it again to see it.";
        else
            text += ": largest distance from the commanded path " + deviationText(pathDev_) + " pulses (" +
                    std::to_string(pathPoints_) + (pathState_ == PathState::Running ? " points, running)" : " points)");
    }
    if (control(ids::kPathDeviation).text() != text) control(ids::kPathDeviation).setText(text);
    // Each plane fitted to what it shows, unless the operator zoomed or panned it.
    for (int id : kAllPathPlots) {
        ui::Control& p = control(id);
        if (p.plot().traces.empty()) continue;
        p.plotSamplesChanged();
        if (pathViewHeld_) continue;
        // Starts as an inverted range, so that any point replaces both ends; if no trace has a
        // point, lo stays above hi and the plot keeps its view.
        double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
        double hi[2] = {-lo[0], -lo[1]};
        for (const ui::PlotTrace& t : p.plot().traces)
            for (std::size_t k = 0; k < t.series->size(); ++k) {
                const ui::PlotPoint q = t.series->point(k);
                lo[0] = std::min(lo[0], q.x), hi[0] = std::max(hi[0], q.x);
                lo[1] = std::min(lo[1], q.y), hi[1] = std::max(hi[1], q.y);
            }
        if (!(lo[0] <= hi[0])) continue;
        // Both axes at one scale, so that a circle looks round: the wider extent sets both.
        const double half = std::max({(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, 1.0}) * 1.08;
        // With extents of 1000 by 400 the half width is 500 * 1.08 = 540, applied around the
        // middle of each axis. The floor of 1 pulse gives a path that has not moved a range of
        // 1.08 either way instead of an empty one.
        const double mx = (lo[0] + hi[0]) / 2, my = (lo[1] + hi[1]) / 2;
        ui::PlotView v;
        v.x = {mx - half, mx + half};
        v.y = {my - half, my + half};
        v.autoY = false;
        if (!(p.plot().view == v)) p.setPlotView(v);
    }
}

// One line for the path and one for each plane; nothing before the first path. Positions read '?'
// until the first complete point has fixed the start, for example axes=X,Y from=?:?.
std::vector<std::string> ScopeDialog::pathReport() const {
    std::vector<std::string> lines;
    if (!pathCommand_) return lines;
    const char* state = pathState_ == PathState::Running ? "running" : pathState_ == PathState::Done ? "done" : "unwatched";
    std::string axes, from;
    for (int k = 0; k < pathCommand_->count; ++k) {
        if (k) axes += ',', from += ':';
        axes += letter(pathCommand_->axes[static_cast<std::size_t>(k)]);
        from += commanded_ ? std::to_string(pathStart_[static_cast<std::size_t>(k)]) : "?";
    }
    lines.push_back("scope-path view=" + std::string(pathView() ? "path" : "traces") + " kind=" + pathKindName(*pathCommand_) +
                    " slot=" + std::to_string(pathCommand_->card) + " axes=" + axes + " start=" +
                    std::to_string(pathStartMs_) + " from=" + from + " state=" + state +
                    " points=" + std::to_string(pathPoints_) + " max_dev=" + deviationText(pathDev_));
    for (int i = 0; i < planeCount(*pathCommand_); ++i) {
        std::string plane;
        plane += letter(pathCommand_->axes[static_cast<std::size_t>(kPlanes[i][0])]);
        plane += letter(pathCommand_->axes[static_cast<std::size_t>(kPlanes[i][1])]);
        // Here points is what the trail holds for drawing, unlike the count of points measured in
        // the first line.
        lines.push_back("scope-path-plane plane=" + plane + " points=" +
                        std::to_string(control(plotOf(pathCommand_, i)).plot().traces.empty() ? 0 : trail_->size()) +
                        " max_dev=" + deviationText(planeDev_[static_cast<std::size_t>(i)]));
    }
    return lines;
}

} // namespace tarvo::instruments
