// The Motion scope's shell (showing, hiding, the axes and their traces) and its view (rolling,
// paused, captured; autoscale, cursors, legend). The planned move is in ScopePlanView.cpp, the
// lines of `print scope` in ScopeReport.cpp.
#include "instruments/ScopeDialog.h"

#include "instruments/ScopeCaptures.h"
#include "modules/ModuleCode.h"
#include "resources/ScopeLayout.h"

#include <algorithm>
#include <cmath>

namespace tarvo::instruments {

namespace ids = layout::scope;

const char* quantityName(Quantity q) {
    switch (q) {
    case Quantity::Logic: return "logic";
    case Quantity::Encoder: return "encoder";
    case Quantity::Speed: return "speed";
    case Quantity::Error: return "error";
    }
    return "?";
}

namespace {
constexpr std::int64_t kSpans[] = {10'000, 60'000, 600'000};
// A capture opens this long before the move's start, so that the picture first shows the axis at
// rest.
constexpr std::int64_t kPreTriggerMs = 500;
constexpr const char* kAxisLetters = "XYZU";

double valueOf(const motion::AxisSample& s, Quantity q) {
    switch (q) {
    case Quantity::Logic: return s.logic;
    case Quantity::Encoder: return s.encoder;
    case Quantity::Speed: return s.speed;
    case Quantity::Error: return static_cast<double>(s.error());
    }
    return 0;
}
} // namespace

std::string ScopeDialog::axisName(const motion::AxisRef& a) {
    std::string n = "slot" + std::to_string(a.card) + '.';
    n += a.axis >= 0 && a.axis < 4 ? kAxisLetters[a.axis] : '?';
    return n;
}

ScopeDialog::ScopeDialog(ui::EventLoop& loop, const AppState& state, ScopeSources sources)
    : Dialog(loop, ids::dialogTemplate()), state_(state), sources_(std::move(sources)) {
    on(ids::kClose, ui::Notify::Clicked, [this] { close(); });
    on(ids::kSpan, ui::Notify::SelChange, [this] { onSpan(); });
    on(ids::kPause, ui::Notify::Clicked, [this] { onPause(); });
    // The trigger's box and its axis list share one handler, which reads both controls afresh.
    on(ids::kTrigger, ui::Notify::Clicked, [this] { onTrigger(); });
    on(ids::kTriggerAxis, ui::Notify::SelChange, [this] { onTrigger(); });
    on(ids::kAutoscale, ui::Notify::Clicked, [this] { onAutoscale(); });
    on(ids::kLegend, ui::Notify::Clicked, [this] { onLegend(); });
    on(ids::kCursors, ui::Notify::Clicked, [this] { onCursors(); });
    on(ids::kShowPlan, ui::Notify::Clicked, [this] { updatePlan(true); });
    on(ids::kTracePlot, ui::Notify::PlotView, [this] { onPlotView(); });
    on(ids::kTracePlot, ui::Notify::PlotCursor, [this] { onPlotCursor(); });
    on(ids::kViewKind, ui::Notify::SelChange, [this] { onViewKind(); });
    on({ids::kPathPlot, ids::kPathPlotXY, ids::kPathPlotXZ, ids::kPathPlotYZ}, ui::Notify::PlotView,
       [this] { onPathPlotView(); });
    on(ids::kAddAxis, ui::Notify::Clicked, [this] { onAddAxis(); });
    on(ids::kDefaultAxes, ui::Notify::Clicked, [this] { onDefaultAxes(); });
    on({ids::kShowLogic, ids::kShowEncoder, ids::kShowSpeed, ids::kShowError}, ui::Notify::Clicked,
       [this] { onQuantity(); });
}

void ScopeDialog::onInitDialog() {
    for (int id : {ids::kShowLogic, ids::kShowEncoder, ids::kShowSpeed, ids::kShowError, ids::kLegend,
                   ids::kShowPlan})
        control(id).setChecked(true);
    control(ids::kSpan).setSelection(0);
    control(ids::kViewKind).setSelection(0);
    control(ids::kTracePlot).setPlotLabels("time (ms)", "pulses, pps", false);
    // The path's two curves lie within a pulse of each other: a legend would only hide them.
    for (int id : {ids::kPathPlot, ids::kPathPlotXY, ids::kPathPlotXZ, ids::kPathPlotYZ})
        control(id).setPlotLegend(false);
    ui::Control& readout = control(ids::kReadout);
    readout.insertColumn(0, "Trace", 130);
    readout.insertColumn(1, "Cursor 1", 100);
    readout.insertColumn(2, "Cursor 2", 100);
    readout.insertColumn(3, "Difference", 100);
    ui::Control& phases = control(ids::kPhases);
    phases.insertColumn(0, "Phase", 70);
    phases.insertColumn(1, "ms", 60);
    phases.insertColumn(2, "pulses", 70);
    if (const std::string note = sourceNote(); !note.empty()) {
        control(ids::kSourceNote).setText(note);
        control(ids::kSourceNote).setVisible(true);
        // A plan comes from the simulated axis's settings.
        control(ids::kShowPlan).setChecked(false);
        control(ids::kShowPlan).setEnabled(false);
    }
}

std::string ScopeDialog::sourceNote() const {
    if (sources_.readCallBackend.empty()) return {};
    return "Backend " + sources_.readCallBackend + " is not the simulator: traces of its read calls every " +
           std::to_string(sources_.samples ? sources_.samples->periodMs() : 0) + " ms; a planned move needs the simulator.";
}

void ScopeDialog::toggle(ui::Dialog* owner) {
    if (created() && visible()) close();
    else open(owner);
}

void ScopeDialog::open(ui::Dialog* owner) {
    if (destroyed()) return;
    if (!created()) create(owner);
    fillAxisLists();
    // Shown before rebuildTraces, because watchAxes asks for no axes while the window is hidden.
    // After a close the traces begin with empty histories.
    show();
    setTimer(kFrameTimer, kFramePeriodMs);
    rebuildTraces();
    onViewKind();
    frame();
}

void ScopeDialog::close() {
    if (!created()) return;
    hide();
    killTimer(kFrameTimer);
    killTimer(kPollTimer);
    // Hidden, it reads nothing and keeps nothing.
    if (sources_.samples) sources_.samples->watch({});
    watched_.clear();
    traces_.clear();
    clearPlan();
    publishTraces();
    lastSamples_ = {};
    if (pathState_ != PathState::None) {
        pathState_ = PathState::Unwatched;
        trail_ = std::make_shared<PathTrail>();
        commanded_.reset();
        pathPoints_ = 0;
        pathChanged_ = true;
        publishPath();
    }
    newestMs_ = -1;
    anyChange_ = true;
}

void ScopeDialog::onTimer(int timerId) {
    if (timerId == kFrameTimer && visible()) frame();
    if (timerId == kPollTimer && sources_.samples) sources_.samples->poll();
}

std::int64_t ScopeDialog::spanMs() const {
    const int i = control(ids::kSpan).selection();
    // With no selection the first span, 10 s, is taken.
    return kSpans[i >= 0 && i < 3 ? i : 0];
}

const ui::PlotState& ScopeDialog::plot() const { return control(ids::kTracePlot).plot(); }

std::string ScopeDialog::csv() const { return ui::plotCsv(plot(), plot().view.x); }

// --- axes and traces

std::optional<motion::AxisRef> ScopeDialog::basicAxis() const {
    const int slot = state_.currentSlot;
    // The range test comes first because slot indexes moduleCodes below. A selected module, as
    // opposed to one of its axes, counts as no axis.
    if (slot < 1 || slot > 7 || state_.selectionIsModule) return std::nullopt;
    const modules::ModuleCode code = state_.moduleCodes[static_cast<std::size_t>(slot)];
    if (!modules::isMotionModule(code)) return std::nullopt;
    if (state_.axisIndex < 0 || state_.axisIndex >= modules::axisCount(code)) return std::nullopt;
    return motion::AxisRef{slot, state_.axisIndex};
}

std::vector<motion::AxisRef> ScopeDialog::shownAxes() const {
    // Axes picked here take precedence, so emptying picked_ is enough to follow Basic Operation
    // again.
    if (!picked_.empty()) return picked_;
    if (auto a = basicAxis()) return {*a};
    return {};
}

void ScopeDialog::fillAxisLists() {
    std::vector<motion::AxisRef> axes;
    for (int slot = 1; slot <= 7; ++slot) {
        const modules::ModuleCode code = state_.moduleCodes[static_cast<std::size_t>(slot)];
        if (!modules::isMotionModule(code)) continue;
        for (int axis = 0; axis < modules::axisCount(code); ++axis) axes.push_back({slot, axis});
    }
    if (axes == choices_) return;
    choices_ = axes;
    for (int id : {ids::kAxisChoice, ids::kTriggerAxis}) {
        ui::Control& c = control(id);
        // A drop-down list has no removal; the modules are found once, so this fills it once.
        if (!c.items().empty()) continue;
        for (const auto& a : choices_) c.addItem(axisName(a));
        c.setSelection(choices_.empty() ? -1 : 0);
    }
}

void ScopeDialog::rebuildTraces() {
    std::vector<Quantity> quantities;
    const std::pair<int, Quantity> boxes[] = {{ids::kShowLogic, Quantity::Logic},
                                              {ids::kShowEncoder, Quantity::Encoder},
                                              {ids::kShowSpeed, Quantity::Speed},
                                              {ids::kShowError, Quantity::Error}};
    for (const auto& [id, q] : boxes)
        if (control(id).checked()) quantities.push_back(q);
    if (sources_.captures) sources_.captures->setQuantities(quantities);
    std::vector<Trace> next;
    for (const motion::AxisRef& a : shownAxes()) {
        for (Quantity q : quantities) {
            auto same = std::find_if(traces_.begin(), traces_.end(),
                                     [&](const Trace& t) { return t.axis == a && t.quantity == q; });
            if (same != traces_.end()) {
                next.push_back(*same);
                continue;
            }
            next.push_back({a, q, axisName(a) + ' ' + quantityName(q), std::make_shared<TraceHistory>()});
        }
    }
    traces_ = std::move(next);
    watchAxes();
    publishTraces();
}

void ScopeDialog::watchAxes() {
    std::vector<motion::AxisRef> axes = shownAxes();
    auto add = [&axes](const std::optional<motion::AxisRef>& a) {
        if (a && std::find(axes.begin(), axes.end(), *a) == axes.end()) axes.push_back(*a);
    };
    if (mode_ == Mode::Armed) add(triggerAxis_);
    add(planAxis_);
    for (const motion::AxisRef& a : pathAxes()) add(a);
    if (!visible()) axes.clear();
    if (axes == watched_) return;
    watched_ = axes;
    if (!sources_.samples) return;
    sources_.samples->watch(watched_);
    if (!sources_.samples->polled()) return;
    if (watched_.empty()) killTimer(kPollTimer);
    else if (!loop().hasTimer(*this, kPollTimer)) setTimer(kPollTimer, sources_.samples->periodMs());
}

void ScopeDialog::publishTraces() {
    std::vector<ui::PlotTrace> shown;
    if (planPosition_) shown.push_back({"plan position", planPosition_, true});
    if (planSpeed_) shown.push_back({"plan speed", planSpeed_, true});
    for (const Trace& t : traces_) shown.push_back({t.name, t.history, false});
    control(ids::kTracePlot).setPlotTraces(std::move(shown));
}

void ScopeDialog::takeSamples() {
    if (!sources_.samples) return;
    taken_.clear();
    sources_.samples->take(taken_);
    const std::int64_t span = spanMs();
    for (const motion::AxisSample& s : taken_) {
        // The path, the trigger and the plan are served before the Held test below, so a held
        // picture does not stop them.
        noteSample(s);
        takePathSample(s);
        if (mode_ == Mode::Armed && triggerAxis_ && s.axis == *triggerAxis_) {
            // A move starts where the speed leaves 0: the sample before is the call's millisecond.
            if (triggerSpeed_ && *triggerSpeed_ == 0 && s.speed != 0) {
                // With the first moving sample at 2001 ms the move starts at 2000 and the capture
                // at 1500. The speed before must be a known 0: triggerSpeed_ is empty after
                // arming, so an axis already moving has to come to rest first.
                captureFrom_ = s.tMs - 1 - kPreTriggerMs;
                mode_ = Mode::Capturing;
            }
            triggerSpeed_ = s.speed;
        }
        if (planAxis_ && s.axis == *planAxis_) {
            if (planAxisSpeed_ && *planAxisSpeed_ == 0 && s.speed != 0) {
                planStartMs_ = s.tMs - 1;
                // Takes the logic position of the sample before, since the first moving sample may
                // already include pulses of the move.
                planBase_ = planAxisLogic_.value_or(s.logic);
                planRunning_ = true;
                planRequest_.reset();  // planned again from the request at the start
            }
            planAxisSpeed_ = s.speed;
            planAxisLogic_ = s.logic;
        }
        // Held stores nothing more, so the captured samples stay as they are. Paused goes on
        // storing, and just its view stands still.
        if (mode_ == Mode::Held) continue;
        // With captureFrom_ at 1500 and a span of 10000, the first sample after 11500 ends the
        // capture and is itself not stored. Unchecking the trigger makes Resume go on rolling
        // instead of arming again.
        if (mode_ == Mode::Capturing && s.tMs > captureFrom_ + span) {
            mode_ = Mode::Held;
            control(ids::kTrigger).setChecked(false);
            control(ids::kPause).setText("Resume");
            continue;
        }
        newestMs_ = std::max(newestMs_, s.tMs);
        for (Trace& t : traces_) {
            if (!(t.axis == s.axis)) continue;
            const double v = valueOf(s, t.quantity);
            // Compared before the push, since afterwards newestValue() would be v itself. Equal
            // values are stored too but leave anyChange_ alone, so axes at rest do not roll the
            // view.
            if (t.history->empty() || t.history->newestValue() != v) anyChange_ = true;
            t.history->push(s.tMs, v);
        }
    }
    if (mode_ == Mode::Armed || mode_ == Mode::Capturing || planAxis_ || pathState_ == PathState::Running) watchAxes();
}

// --- the view

void ScopeDialog::frame() {
    // Basic Operation's axis, followed while no axis is picked here.
    if (picked_.empty()) {
        std::vector<motion::AxisRef> axes;
        // traces_ has an entry for each quantity, so the axes are gathered without repeats before
        // they are compared with shownAxes().
        for (const Trace& t : traces_)
            if (std::find(axes.begin(), axes.end(), t.axis) == axes.end()) axes.push_back(t.axis);
        if (axes != shownAxes()) rebuildTraces();
    }
    takeSamples();
    // updatePlan is given anyChange_ before updateView clears it, and both come after the samples
    // of this frame are in.
    updatePlan(anyChange_);
    updateView(anyChange_);
    updatePathView();
}

void ScopeDialog::fitValues(ui::PlotView& v) const {
    std::optional<ui::PlotRange> r = ui::valueExtent(plot(), v.x);
    if (!r) r = ui::PlotRange{-1, 1};
    double lo = r->from, hi = r->to;
    // A twentieth of the range is left free above and below: 0..200 becomes -10..210. A flat trace
    // has no range, so its margin comes from its value and is at least 1: 1000 gives 950..1050,
    // and 0 gives -1..1.
    const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::fabs(hi) * 0.05);
    v.y = {lo - pad, hi + pad};
}

void ScopeDialog::updateView(bool dataChanged) {
    ui::Control& p = control(ids::kTracePlot);
    ui::PlotView v = p.plot().view;
    const std::int64_t span = spanMs();
    bool samplesInView = false;
    switch (mode_) {
    case Mode::Rolling:
    case Mode::Armed:
        // With nothing moving the picture stands still: it rolls on when a value changes.
        if (!anyChange_) return;
        anyChange_ = false;
        // New values to draw, also where the view stays (a planned move holds it).
        samplesInView = true;
        v.x = {static_cast<double>(std::max<std::int64_t>(newestMs_, 0) - span),
               static_cast<double>(std::max<std::int64_t>(newestMs_, 0))};
        // A planned move is shown whole from a tenth of the span before its start, until the
        // time reaches the right edge.
        if (plan_ && newestMs_ < planStartMs_ + span - span / 10)
            v.x = {static_cast<double>(planStartMs_ - span / 10), static_cast<double>(planStartMs_ - span / 10 + span)};
        break;
    case Mode::Capturing:
        v.x = {static_cast<double>(captureFrom_), static_cast<double>(captureFrom_ + span)};
        samplesInView = dataChanged || !taken_.empty();
        anyChange_ = false;
        break;
    case Mode::Paused:
    case Mode::Held:
        anyChange_ = false;
        break;
    }
    if (v.autoY) fitValues(v);
    const std::uint64_t revision = p.plot().revision;
    p.setPlotView(v);
    if (samplesInView && p.plot().revision == revision) p.plotSamplesChanged();
    updateReadout();
}

void ScopeDialog::updateReadout() {
    ui::Control& list = control(ids::kReadout);
    const auto& cursors = plot().cursors;
    if (!control(ids::kCursors).checked() || !cursors[0] || !cursors[1]) {
        list.deleteAllRows();
        return;
    }
    auto text = [](std::optional<double> v) {
        if (!v) return std::string("-");
        char buf[32];
        // Whole values are printed without decimals and others with three, so 12 stays 12 and 12.5
        // becomes 12.500.
        std::snprintf(buf, sizeof buf, std::fabs(*v - std::round(*v)) < 1e-9 ? "%.0f" : "%.3f", *v);
        return std::string(buf);
    };
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"time (ms)", text(cursors[0]), text(cursors[1]), text(*cursors[1] - *cursors[0])});
    for (const ui::PlotTrace& t : plot().traces) {
        const auto a = ui::valueAt(*t.series, *cursors[0]);
        const auto b = ui::valueAt(*t.series, *cursors[1]);
        rows.push_back({t.name, text(a), text(b), a && b ? text(*b - *a) : "-"});
    }
    // Rows are rebuilt when their number changes; otherwise just the cells that differ are
    // written, as this runs each time the view is updated.
    if (list.rows().size() != rows.size()) {
        list.deleteAllRows();
        for (std::size_t i = 0; i < rows.size(); ++i) list.insertRow(static_cast<int>(i), rows[i][0]);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t c = 0; c < 4; ++c)
            if (list.rows()[i].cells.size() <= c || list.rows()[i].cells[c] != rows[i][c])
                list.setRowText(static_cast<int>(i), static_cast<int>(c), rows[i][c]);
}

void ScopeDialog::onSpan() {
    // Without this a rolling view at rest would return early from updateView, and the new span
    // would not show until a value changed.
    anyChange_ = true;
    if (mode_ == Mode::Paused || mode_ == Mode::Held) {
        // A held view keeps its start and shows the new span from there.
        ui::PlotView v = plot().view;
        v.x.to = v.x.from + static_cast<double>(spanMs());
        if (v.autoY) fitValues(v);
        control(ids::kTracePlot).setPlotView(v);
    }
    updateView(true);
}

void ScopeDialog::onPause() {
    if (mode_ == Mode::Paused || mode_ == Mode::Held) {
        // A checked trigger arms again on resuming, even when the pause broke off a capture. A
        // finished capture has unchecked its box, so the view then rolls.
        mode_ = control(ids::kTrigger).checked() ? Mode::Armed : Mode::Rolling;
        control(ids::kPause).setText("Pause");
        anyChange_ = true;
    } else {
        mode_ = Mode::Paused;
        control(ids::kPause).setText("Resume");
    }
    updateView(true);
}

void ScopeDialog::onTrigger() {
    const bool on = control(ids::kTrigger).checked();
    const int i = control(ids::kTriggerAxis).selection();
    // The selection indexes choices_, which has the order of the list; without a valid one Basic
    // Operation's axis is taken.
    triggerAxis_ = i >= 0 && i < static_cast<int>(choices_.size()) ? std::optional(choices_[static_cast<std::size_t>(i)])
                                                                  : basicAxis();
    // The last speed may belong to another axis or an earlier arming; if kept, it could pass for
    // the standstill before a move.
    triggerSpeed_.reset();
    // A capture under way runs to its end, whatever the box or the list now says.
    if (on && triggerAxis_ && mode_ != Mode::Capturing) {
        mode_ = Mode::Armed;
        control(ids::kPause).setText("Pause");
    } else if (!on && mode_ == Mode::Armed) {
        mode_ = Mode::Rolling;
    }
    watchAxes();
}

void ScopeDialog::onAutoscale() {
    ui::PlotView v = plot().view;
    v.autoY = true;
    // A standing view is also widened in time to the samples kept, from the oldest to the newest
    // of the traces; a rolling one gets its time range from updateView. A single sample spans no
    // time and leaves v.x alone.
    if (mode_ == Mode::Paused || mode_ == Mode::Held) {
        std::optional<ui::PlotRange> x;
        for (const Trace& t : traces_) {
            if (t.history->empty()) continue;
            const auto from = static_cast<double>(t.history->oldestMs());
            const auto to = static_cast<double>(t.history->newestMs());
            if (!x) x = ui::PlotRange{from, to};
            x->from = std::min(x->from, from);
            x->to = std::max(x->to, to);
        }
        if (x && x->to > x->from) v.x = *x;
    }
    fitValues(v);
    control(ids::kTracePlot).setPlotView(v);
    updateReadout();
}

void ScopeDialog::onLegend() { control(ids::kTracePlot).setPlotLegend(control(ids::kLegend).checked()); }

void ScopeDialog::onCursors() {
    ui::Control& p = control(ids::kTracePlot);
    if (control(ids::kCursors).checked()) {
        const ui::PlotRange x = p.plot().view.x;
        const double third = (x.to - x.from) / 3;
        // A view of 0..9000 ms gets its cursors at 3000 and 6000, rounded to whole milliseconds.
        p.setPlotCursors({std::round(x.from + third), std::round(x.from + 2 * third)});
    } else {
        p.setPlotCursors({});
    }
    updateReadout();
}

void ScopeDialog::onPlotView() {
    // The operator's zoom or pan holds the view where it was put.
    if (mode_ == Mode::Rolling || mode_ == Mode::Armed) {
        // The trigger's box stays as it is, so Resume arms again if it was armed. A capture keeps
        // its mode, and the next frame sets its time range back.
        mode_ = Mode::Paused;
        control(ids::kPause).setText("Resume");
    }
    ui::Control& p = control(ids::kTracePlot);
    ui::PlotView v = p.plot().view;
    // Another time range holds other values, so an automatic y range is fitted again to what is
    // now in view.
    if (v.autoY) {
        fitValues(v);
        p.setPlotView(v);
    }
    updateReadout();
}

void ScopeDialog::onPlotCursor() {
    // A cursor moved in the plot turns the box on, because updateReadout empties the table while
    // it is off.
    if (!control(ids::kCursors).checked()) control(ids::kCursors).setChecked(true);
    updateReadout();
}

void ScopeDialog::onAddAxis() {
    const int i = control(ids::kAxisChoice).selection();
    if (i < 0 || i >= static_cast<int>(choices_.size())) return;
    const motion::AxisRef a = choices_[static_cast<std::size_t>(i)];
    // The first pick ends the following of Basic Operation's axis; an axis already picked is not
    // added twice.
    if (std::find(picked_.begin(), picked_.end(), a) == picked_.end()) picked_.push_back(a);
    rebuildTraces();
}

void ScopeDialog::onDefaultAxes() {
    picked_.clear();
    rebuildTraces();
}

void ScopeDialog::onQuantity() { rebuildTraces(); }

} // namespace tarvo::instruments
