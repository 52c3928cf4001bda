#pragma once
// The state of a plot control: traces by name, each a view of samples kept elsewhere, the range
// shown, two cursors and the legend. State only; the desktop front end draws it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::ui {

struct PlotPoint {
    double x = 0, y = 0;
};

// The least and greatest value of the points of one pixel column; empty when none fell in it.
struct PlotColumn {
    bool empty = true;
    double min = 0, max = 0;
    double first = 0, last = 0;  // the values of its first and last point, for joining columns
};

// A view of the samples of one trace. For a trace over time the points are in rising x;
// for a path (an XY plot) in the order travelled.
class PlotSeries {
public:
    virtual ~PlotSeries() = default;
    virtual std::size_t size() const = 0;
    virtual PlotPoint point(std::size_t i) const = 0;
    // The index of the first point with x >= from (size() when none); time traces only.
    virtual std::size_t lowerBound(double from) const;
    // Min and max of each of `n` equal columns of [from, to): what a drawing of that range at
    // n pixel columns needs, whatever the number of points in it. Time traces only.
    virtual void columns(double from, double to, int n, std::vector<PlotColumn>& out) const;
    // The points of [from, to] (inclusive) at the finest spacing kept there, appended to `out`.
    virtual void pointsIn(double from, double to, std::vector<PlotPoint>& out) const;
};

// Points held by the series itself (a planned curve, a commanded path).
class PointSeries final : public PlotSeries {
public:
    explicit PointSeries(std::vector<PlotPoint> points = {}) : points_(std::move(points)) {}
    std::size_t size() const override { return points_.size(); }
    PlotPoint point(std::size_t i) const override { return points_[i]; }
    const std::vector<PlotPoint>& points() const { return points_; }

private:
    std::vector<PlotPoint> points_;
};

struct PlotTrace {
    std::string name;
    std::shared_ptr<const PlotSeries> series;
    bool dashed = false;  // a planned or commanded curve, drawn under the measured ones
    friend bool operator==(const PlotTrace&, const PlotTrace&) = default;
};

struct PlotRange {
    double from = 0, to = 1;
    friend bool operator==(const PlotRange&, const PlotRange&) = default;
};

struct PlotView {
    PlotRange x;
    PlotRange y;
    bool autoY = true;  // y fitted to what the x range shows; y is then only a record of that fit
    friend bool operator==(const PlotView&, const PlotView&) = default;
};

struct PlotState {
    bool xy = false;        // a path: x is a position, not time
    std::string xLabel, yLabel;
    std::vector<PlotTrace> traces;
    PlotView view;
    std::array<std::optional<double>, 2> cursors;  // x of cursor 1 and 2 (time traces)
    bool legend = true;
    // Raised by every change; the front end redraws when it differs from what it drew.
    std::uint64_t revision = 0;
};

// The least and greatest y of the points of [from, to] of every trace (xy: of every point);
// none without points.
std::optional<PlotRange> valueExtent(const PlotState& plot, PlotRange x);
// The y of a trace at x: its last point at or before x; none before its first point.
std::optional<double> valueAt(const PlotSeries& series, double x);
// The traces of [from, to] as CSV: a header "time_ms" and each trace's name, then one row per
// time at which any trace has a point, a trace without a point then left empty. Names holding a
// comma, a quote or a line break are quoted.
std::string plotCsv(const PlotState& plot, PlotRange x);

} // namespace tarvo::ui
