// A capture of the Motion scope drawn as an SVG picture for the commissioning record: plain
// elements only (lines, paths, text), sized for the width of an A4 page, numbers written without
// regard to the locale.
#include "instruments/ScopeCaptures.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarvo::instruments {

namespace {

constexpr double kWidth = 680;  // CSS pixels: the text width of an A4 page with its margins
constexpr double kLeft = 64;    // room for the value labels
constexpr double kRight = 10;
constexpr double kLegendRow = 14;
constexpr double kTickLabel = 13;
constexpr const char* kColours[] = {"#1f5fa8", "#c8372d", "#2e8b3a", "#7b4bb0", "#d17a00", "#138a8a", "#8a5a2b", "#c2418f"};
constexpr const char* kPlanColour = "#444";
constexpr std::size_t kPlanPoints = 600;

std::string fixed(double v, int decimals) {
    if (!std::isfinite(v)) return "0";
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;  // no "-0.0"
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string px(double v) { return fixed(v, 1); }

std::string escaped(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
    // Padded by 5 %, at least one unit either side of a flat line.
    Range padded() const {
        if (empty()) return {-1, 1};
        const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::fabs(hi) * 0.05);
        return {lo - pad, hi + pad};
    }
};

// Tick marks at 1, 2 or 5 times a power of ten, about `want` of them over the range.
struct Ticks {
    double first = 0, step = 1;
    int decimals = 0;
};
Ticks ticksFor(Range r, int want) {
    const double span = r.hi - r.lo;
    const double raw = span > 0 ? span / want : 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) {
            step = m * power;
            break;
        }
    Ticks t;
    t.step = step;
    t.first = std::ceil(r.lo / step) * step;
    t.decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return t;
}

// One plot area: data ranges mapped onto a rectangle of the picture.
struct Area {
    double x, y, w, h;
    Range xr, yr;
    double px(double v) const { return x + (v - xr.lo) / (xr.hi - xr.lo) * w; }
    double py(double v) const { return y + h - (v - yr.lo) / (yr.hi - yr.lo) * h; }
};

struct Entry {
    std::string name;
    std::string colour;
    bool dashed = false;
    bool wide = false;  // an encoder's trace: a wide pale band under the logic one
};

constexpr double kWideStroke = 3.2;
constexpr double kWideOpacity = 0.4;

class Picture {
public:
    std::string out;

    void text(double x, double y, const std::string& s, const char* anchor = "start", int size = 10,
              const char* extra = "") {
        out += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" font-size=\"" + std::to_string(size) +
               "\" text-anchor=\"" + anchor + "\"" + extra + ">" + escaped(s) + "</text>\n";
    }
    void line(double x1, double y1, double x2, double y2, const char* colour, double width, const char* extra = "") {
        out += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) +
               "\" stroke=\"" + colour + "\" stroke-width=\"" + fixed(width, 1) + "\"" + extra + "/>\n";
    }
    void path(const std::string& d, const std::string& colour, double width, bool dashed, double opacity = 1) {
        if (d.empty()) return;
        out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + fixed(width, 1) +
               "\" stroke-linejoin=\"round\"";
        if (dashed) out += " stroke-dasharray=\"5 3\"";
        if (opacity < 1) out += " stroke-opacity=\"" + fixed(opacity, 2) + "\"";
        out += "/>\n";
    }
    // The title and the legend over a plot area, wrapped into rows; returns the height used.
    double header(double x, double y, double w, const std::string& title, const std::vector<Entry>& entries) {
        text(x, y + 10, title, "start", 11, " font-weight=\"bold\"");
        double at = x + 7.0 * static_cast<double>(title.size()) + 14, row = y;
        for (const Entry& e : entries) {
            const double need = 22 + 5.6 * static_cast<double>(e.name.size()) + 12;
            if (at + need > x + w) {
                at = x;
                row += kLegendRow;
            }
            const std::string look = e.dashed ? " stroke-dasharray=\"5 3\""
                                     : e.wide ? " stroke-opacity=\"" + fixed(kWideOpacity, 2) + "\"" : std::string();
            line(at, row + 7, at + 18, row + 7, e.colour.c_str(), e.wide ? kWideStroke : 2, look.c_str());
            text(at + 22, row + 10, e.name);
            at += need;
        }
        return row - y + kLegendRow + 2;
    }
    // The frame of an area, its grid and the tick labels of both axes.
    void frame(const Area& a, bool xLabels, double xScale, const std::string& xUnit) {
        const Ticks ty = ticksFor(a.yr, 4);
        for (double v = ty.first; v <= a.yr.hi + ty.step * 1e-9; v += ty.step) {
            const double y = a.py(v);
            line(a.x, y, a.x + a.w, y, "#ddd", 0.6);
            text(a.x - 4, y + 3.5, fixed(v, ty.decimals), "end", 9);
        }
        const Ticks tx = ticksFor({a.xr.lo / xScale, a.xr.hi / xScale}, 6);
        for (double v = tx.first; v <= a.xr.hi / xScale + tx.step * 1e-9; v += tx.step) {
            const double x = a.px(v * xScale);
            line(x, a.y, x, a.y + a.h, "#ddd", 0.6);
            if (xLabels) text(x, a.y + a.h + 11, fixed(v, tx.decimals), "middle", 9);
        }
        out += "<rect x=\"" + px(a.x) + "\" y=\"" + px(a.y) + "\" width=\"" + px(a.w) + "\" height=\"" + px(a.h) +
               "\" fill=\"none\" stroke=\"#888\" stroke-width=\"0.8\"/>\n";
        if (xLabels && !xUnit.empty()) text(a.x + a.w, a.y + a.h + kTickLabel + 11, xUnit, "end", 9);
    }
};

// The bands of a trace as one path: each band a stroke from its least to its greatest value (in
// the order the trace goes on), broken where a band holds no sample.
std::string bandsPath(const CaptureTrace& t, const Area& a) {
    std::string d;
    const double w = static_cast<double>(t.bandMs());
    bool pen = false;
    CaptureBand next = t.bandCount() ? t.band(0) : CaptureBand{};
    for (std::size_t i = 0; i < t.bandCount(); ++i) {
        const CaptureBand b = next;
        next = i + 1 < t.bandCount() ? t.band(i + 1) : CaptureBand{};
        if (b.empty()) {
            pen = false;
            continue;
        }
        const double x = a.px(static_cast<double>(i) * w + (w - 1) / 2);
        double y1 = b.min, y2 = b.max;
        // Falling: from the greatest to the least.
        if (!next.empty() && next.min + next.max < b.min + b.max) std::swap(y1, y2);
        d += (pen ? " L" : (d.empty() ? "M" : " M")) + px(x) + ' ' + px(a.py(y1));
        if (y2 != y1) d += " L" + px(x) + ' ' + px(a.py(y2));
        pen = true;
    }
    return d;
}

std::string pointsPath(const std::vector<ui::PlotPoint>& pts, const Area& a) {
    std::string d;
    for (const ui::PlotPoint& p : pts) d += (d.empty() ? "M" : " L") + px(a.px(p.x)) + ' ' + px(a.py(p.y));
    return d;
}

struct Panel {
    std::string title;
    std::vector<const CaptureTrace*> traces;
    std::vector<ui::PlotPoint> plan;  // dashed
    std::string planName;
    double height = 100;
};

// The plan's position or speed from the start over the span, at most kPlanPoints points.
std::vector<ui::PlotPoint> planPoints(const ScopeCapture::Planned& p, std::int64_t spanMs, bool speed) {
    std::vector<ui::PlotPoint> pts;
    const std::size_t n = std::min<std::size_t>(kPlanPoints, static_cast<std::size_t>(std::max<std::int64_t>(spanMs, 1)));
    for (std::size_t k = 0; k <= n; ++k) {
        const double t = std::round(static_cast<double>(spanMs) * static_cast<double>(k) / static_cast<double>(n));
        const motion::sim::MovePlan::Point at = p.plan.at(t);
        pts.push_back({t, speed ? static_cast<double>(at.speed)
                                : p.base + static_cast<double>(p.plan.direction) * static_cast<double>(at.pulses)});
    }
    return pts;
}

char letter(int axis) { return axis >= 0 && axis < 4 ? "XYZU"[axis] : '?'; }

// The path in the plane of its axes a and b (0..2 of the path), commanded dashed, travelled
// solid, both axes at one scale.
void planePanel(Picture& pic, const ScopeCapture& c, int a, int b, double x, double y, double size) {
    const ScopeCapture::Path& p = *c.path;
    std::vector<ui::PlotPoint> commanded = p.commanded ? p.commanded->outline(a, b) : std::vector<ui::PlotPoint>{};
    std::vector<ui::PlotPoint> travelled;
    for (std::size_t i = 0; i < p.trail.size(); ++i)
        travelled.push_back({static_cast<double>(p.trail[i][static_cast<std::size_t>(a)]),
                             static_cast<double>(p.trail[i][static_cast<std::size_t>(b)])});
    Range rx, ry;
    for (const auto* pts : {&commanded, &travelled})
        for (const ui::PlotPoint& q : *pts) rx.add(q.x), ry.add(q.y);
    if (rx.empty()) rx = {-1, 1}, ry = {-1, 1};
    const double half = std::max({(rx.hi - rx.lo) / 2, (ry.hi - ry.lo) / 2, 1.0}) * 1.08;
    const double mx = (rx.lo + rx.hi) / 2, my = (ry.lo + ry.hi) / 2;
    const Area area{x, y, size, size, {mx - half, mx + half}, {my - half, my + half}};
    pic.frame(area, true, 1, {});
    pic.path(pointsPath(commanded, area), kPlanColour, 1.2, true);
    pic.path(pointsPath(travelled, area), kColours[0], 1.4, false);
    const auto axisName = [&](int k) {
        return "slot" + std::to_string(c.slot) + '.' + letter(c.axes[static_cast<std::size_t>(k)]) + " (pulses)";
    };
    pic.text(x + size / 2, y + size + kTickLabel + 11, axisName(a), "middle", 9);
    const std::string rotate = " transform=\"rotate(-90 " + px(x - 48) + ' ' + px(y + size / 2) + ")\"";
    pic.text(x - 48, y + size / 2, axisName(b), "middle", 9, rotate.c_str());
}

} // namespace

std::string captureSvg(const ScopeCapture& c, const std::string& title) {
    Picture pic;
    double y = 4;
    if (c.path) {
        const ScopeCapture::Path& p = *c.path;
        const bool three = p.command.count == 3;
        const double size = three ? 160 : 250;
        y += pic.header(kLeft, y, kWidth - kLeft - kRight, three ? "Path, in its three planes" : "Path",
                        {{"commanded", kPlanColour, true}, {"travelled", kColours[0], false}});
        if (three) {
            constexpr int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
            for (int i = 0; i < 3; ++i) planePanel(pic, c, planes[i][0], planes[i][1], kLeft + i * (size + 60), y, size);
        } else {
            planePanel(pic, c, 0, 1, kLeft, y, size);
            const double tx = kLeft + size + 24;
            pic.text(tx, y + 14, "Largest distance from the commanded path:");
            pic.text(tx, y + 28, fixed(p.deviation, 3) + " pulses, over " + std::to_string(p.points) + " points");
        }
        y += size + kTickLabel + 22;
        if (three) {
            pic.text(kLeft, y, "Largest distance from the commanded path: " + fixed(p.deviation, 3) + " pulses, over " +
                                   std::to_string(p.points) + " points");
            y += 10;
        }
    }

    // The panels over time, those of the quantities held.
    std::vector<Panel> panels;
    auto tracesOf = [&](std::initializer_list<Quantity> qs) {
        std::vector<const CaptureTrace*> out;
        for (const CaptureTrace& t : c.traces)
            if (std::find(qs.begin(), qs.end(), t.quantity) != qs.end()) out.push_back(&t);
        return out;
    };
    const std::int64_t span = std::max<std::int64_t>(c.sampledMs, 1);
    if (auto pos = tracesOf({Quantity::Encoder, Quantity::Logic}); !pos.empty()) {
        Panel p{"Position (pulses)", pos, {}, {}, 150};
        if (c.plan) p.plan = planPoints(*c.plan, span, false), p.planName = "plan position";
        panels.push_back(std::move(p));
    }
    if (auto speed = tracesOf({Quantity::Speed}); !speed.empty()) {
        Panel p{"Speed (pps)", speed, {}, {}, 100};
        if (c.plan) p.plan = planPoints(*c.plan, span, true), p.planName = "plan speed";
        panels.push_back(std::move(p));
    }
    if (auto error = tracesOf({Quantity::Error}); !error.empty())
        panels.push_back({"Error LP \u2212 EP (pulses)", error, {}, {}, 80});

    const bool seconds = span >= 10'000;
    const double xScale = seconds ? 1000 : 1;
    const std::string xUnit = seconds ? "time from the start (s)" : "time from the start (ms)";
    const bool anySample =
        std::any_of(c.traces.begin(), c.traces.end(), [](const CaptureTrace& t) { return t.samples() > 0; });
    if (!anySample) {
        pic.text(kLeft, y + 14, "No sample was taken of this run.");
        y += 24;
        panels.clear();
    }
    // Each axis has its colour in every panel; its encoder's trace is the pale band under its logic one.
    auto colourOf = [&](const CaptureTrace& t) {
        const auto at = std::find(c.axes.begin(), c.axes.end(), t.axis.axis);
        return kColours[static_cast<std::size_t>(at - c.axes.begin()) % 8];
    };
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        std::vector<Entry> entries;
        if (!p.plan.empty()) entries.push_back({p.planName, kPlanColour, true});
        for (std::size_t k = 0; k < p.traces.size(); ++k)
            entries.push_back(
                {p.traces[k]->name, colourOf(*p.traces[k]), false, p.traces[k]->quantity == Quantity::Encoder});
        y += pic.header(kLeft, y, kWidth - kLeft - kRight, p.title, entries);
        Range vr;
        for (const CaptureTrace* t : p.traces)
            if (t->samples()) vr.add(t->min()), vr.add(t->max());
        for (const ui::PlotPoint& q : p.plan) vr.add(q.y);
        const Area area{kLeft, y, kWidth - kLeft - kRight, p.height, {0, static_cast<double>(span)}, vr.padded()};
        const bool last = i + 1 == panels.size();
        pic.frame(area, true, xScale, last ? xUnit : std::string());
        pic.path(pointsPath(p.plan, area), kPlanColour, 1.2, true);
        // The encoders' bands first, so that the logic traces drawn over them leave them seen.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t k = 0; k < p.traces.size(); ++k) {
                const bool encoder = p.traces[k]->quantity == Quantity::Encoder;
                if (encoder != (pass == 0)) continue;
                pic.path(bandsPath(*p.traces[k], area), colourOf(*p.traces[k]), encoder ? kWideStroke : 1.3, false,
                         encoder ? kWideOpacity : 1);
            }
        y += p.height + kTickLabel + (last ? 14 : 6);
    }
    if (c.unsampledMs > 0) {
        pic.text(kLeft, y + 8,
                 std::to_string(c.unsampledMs) +
                     " ms of the run passed inside a call that changed the module (a two-axis home search): not sampled.");
        y += 14;
    }
    const std::string height = px(std::ceil(y + 4));
    return "<svg viewBox=\"0 0 " + px(kWidth) + ' ' + height + "\" width=\"" +
           px(kWidth) + "\" height=\"" + height + "\" role=\"img\" aria-label=\"" + escaped(title) +
           "\" font-family=\"sans-serif\">\n<title>" + escaped(title) + "</title>\n" + pic.out + "</svg>";
}

} // namespace tarvo::instruments
