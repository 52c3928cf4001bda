/*
 * Reads plotted series for drawing, scaling, cursor lookup and CSV export. The range queries start
 * from a binary search and walk forward until x leaves the range, so a series must hold its points
 * in ascending x. valueExtent and plotCsv combine the traces of a plot and skip the data of a
 * trace without a series.
 */
#include "platform/ui/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tarvo::ui {

// Index of the first point with x not below from, or size() when there is none.
std::size_t PlotSeries::lowerBound(double from) const {
    std::size_t lo = 0, hi = size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (point(mid).x < from) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void PlotSeries::columns(double from, double to, int n, std::vector<PlotColumn>& out) const {
    out.assign(static_cast<std::size_t>(std::max(n, 0)), PlotColumn{});
    // The negated test also rejects NaN bounds; out then holds n empty columns.
    if (n <= 0 || !(to > from)) return;
    const double perColumn = (to - from) / n;
    for (std::size_t i = lowerBound(from); i < size(); ++i) {
        const PlotPoint p = point(i);
        if (p.x >= to) break;
        // From 0 to 100 in 4 columns, each is 25 wide and x = 60 lands in column 2. The clamp
        // catches a quotient that rounds up to n.
        const auto c = std::min(static_cast<std::size_t>((p.x - from) / perColumn), out.size() - 1);
        PlotColumn& col = out[c];
        if (col.empty) {
            col = {false, p.y, p.y, p.y, p.y};
        } else {
            col.min = std::min(col.min, p.y);
            col.max = std::max(col.max, p.y);
            col.last = p.y;
        }
    }
}

// Unlike columns, this includes a point exactly at to, and it appends to out without clearing it.
void PlotSeries::pointsIn(double from, double to, std::vector<PlotPoint>& out) const {
    for (std::size_t i = lowerBound(from); i < size(); ++i) {
        const PlotPoint p = point(i);
        if (p.x > to) break;
        out.push_back(p);
    }
}

std::optional<PlotRange> valueExtent(const PlotState& plot, PlotRange x) {
    std::optional<PlotRange> r;
    auto take = [&r](double y) {
        if (!std::isfinite(y)) return;
        if (!r) r = PlotRange{y, y};
        r->from = std::min(r->from, y);
        r->to = std::max(r->to, y);
    };
    std::vector<PlotColumn> cols;
    for (const PlotTrace& t : plot.traces) {
        if (!t.series) continue;
        if (plot.xy) {
            // An XY plot takes every point, whatever range x is given.
            for (std::size_t i = 0; i < t.series->size(); ++i) take(t.series->point(i).y);
            continue;
        }
        // One column: the series may answer from a coarser history than its points.
        t.series->columns(x.from, std::nextafter(x.to, std::numeric_limits<double>::infinity()), 1, cols);
        if (!cols.empty() && !cols[0].empty) {
            take(cols[0].min);
            take(cols[0].max);
        }
    }
    return r;
}

// Holds the last value: with points at 10 and 20, x = 15 gives the value at 10, and x = 5 gives
// nothing.
std::optional<double> valueAt(const PlotSeries& series, double x) {
    const std::size_t i = series.lowerBound(x);
    if (i < series.size() && series.point(i).x == x) return series.point(i).y;
    if (i == 0) return std::nullopt;
    return series.point(i - 1).y;
}

namespace {
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

std::string number(double v) {
    // The size limit keeps the cast within long long; NaN fails the first comparison and goes to
    // snprintf.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
} // namespace

std::string plotCsv(const PlotState& plot, PlotRange x) {
    std::string out = "time_ms";
    std::vector<std::vector<PlotPoint>> points(plot.traces.size());
    for (std::size_t i = 0; i < plot.traces.size(); ++i) {
        out += ',' + csvField(plot.traces[i].name);
        if (plot.traces[i].series) plot.traces[i].series->pointsIn(x.from, x.to, points[i]);
    }
    out += '\n';
    // One read position per trace: each row takes the smallest time still unread, and traces
    // without a point at that time get an empty cell.
    std::vector<std::size_t> at(points.size(), 0);
    for (;;) {
        double t = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (at[i] < points[i].size()) t = std::min(t, points[i][at[i]].x);
        if (t == std::numeric_limits<double>::infinity()) break;
        out += number(t);
        for (std::size_t i = 0; i < points.size(); ++i) {
            out += ',';
            // Comparing exactly is sound because t was copied from one of these points; at least
            // one position advances per row, so the loop ends.
            if (at[i] < points[i].size() && points[i][at[i]].x == t) out += number(points[i][at[i]++].y);
        }
        out += '\n';
    }
    return out;
}

} // namespace tarvo::ui
