// The lines `print scope` writes: the view, then each trace's samples in it, the cursors' read-out
// and the planned move with its phases.
#include "instruments/ScopeDialog.h"

#include "resources/ScopeLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvo::instruments {

namespace ids = layout::scope;

namespace {
// Whole values print without decimals, 12 as "12" and 12.5 as "12.500"; an infinite one, such as
// the total of an endless move, prints as "forever".
std::string num(double v) {
    if (!std::isfinite(v)) return "forever";
    char buf[40];
    std::snprintf(buf, sizeof buf, std::fabs(v - std::round(v)) < 1e-9 ? "%.0f" : "%.3f", v);
    return buf;
}

// The switch has no default; a value that matches no case drops out to "?".
const char* modeName(ScopeDialog::Mode m) {
    switch (m) {
    case ScopeDialog::Mode::Rolling: return "rolling";
    case ScopeDialog::Mode::Paused: return "paused";
    case ScopeDialog::Mode::Armed: return "armed";
    case ScopeDialog::Mode::Capturing: return "capturing";
    case ScopeDialog::Mode::Held: return "held";
    }
    return "?";
}
} // namespace

std::vector<std::string> ScopeDialog::report() const {
    std::vector<std::string> lines;
    const ui::PlotState& p = plot();
    const bool shown = created() && visible();
    if (const std::string note = sourceNote(); !note.empty()) lines.push_back("scope-note " + quotedName(note));
    lines.push_back("scope shown=" + std::string(shown ? "yes" : "no") + " mode=" + modeName(mode_) +
                    " span=" + std::to_string(spanMs()) + " from=" + num(p.view.x.from) + " to=" +
                    num(p.view.x.to) + " traces=" + std::to_string(p.traces.size()) +
                    " legend=" + (p.legend ? "on" : "off"));
    std::vector<ui::PlotPoint> pts;
    for (const ui::PlotTrace& t : p.traces) {
        pts.clear();
        t.series->pointsIn(p.view.x.from, p.view.x.to, pts);
        std::string line = "scope-trace " + quotedName(t.name) + " samples=" + std::to_string(pts.size());
        if (!pts.empty()) {
            const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(),
                                                      [](const auto& a, const auto& b) { return a.y < b.y; });
            line += " first=" + num(pts.front().x) + ':' + num(pts.front().y) + " last=" + num(pts.back().x) + ':' +
                    num(pts.back().y) + " min=" + num(lo->y) + " max=" + num(hi->y);
        }
        lines.push_back(line);
    }
    if (p.cursors[0] && p.cursors[1]) {
        lines.push_back("scope-cursors t1=" + num(*p.cursors[0]) + " t2=" + num(*p.cursors[1]) +
                        " dt=" + num(*p.cursors[1] - *p.cursors[0]));
        for (const ui::PlotTrace& t : p.traces) {
            const auto a = ui::valueAt(*t.series, *p.cursors[0]);
            const auto b = ui::valueAt(*t.series, *p.cursors[1]);
            lines.push_back("scope-cursor " + quotedName(t.name) + " c1=" + (a ? num(*a) : "none") +
                            " c2=" + (b ? num(*b) : "none") + " diff=" + (a && b ? num(*b - *a) : "none"));
        }
    }
    if (plan_ && planAxis_) {
        lines.push_back("scope-plan axis=" + axisName(*planAxis_) + " state=" +
                        (planRunning_ ? "running" : "planned") + " start=" + std::to_string(planStartMs_) +
                        " from=" + num(planBase_) + " pulses=" +
                        (plan_->continuous ? std::string("forever") : std::to_string(plan_->pulses)) +
                        " peak=" + num(plan_->peakSpeed) + " total_ms=" + num(plan_->totalMs));
        for (const motion::sim::MovePhase& ph : plan_->phases)
            lines.push_back(std::string("scope-phase ") + motion::sim::phaseName(ph.kind) + " start_ms=" +
                            num(ph.startMs) + " ms=" + num(ph.durationMs) + " pulses=" + num(ph.distance) +
                            " speed=" + num(ph.startSpeed) + ".." + num(ph.endSpeed));
    }
    for (std::string& line : pathReport()) lines.push_back(std::move(line));
    return lines;
}

} // namespace tarvo::instruments
