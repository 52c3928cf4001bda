// The Motion scope's captures of the runs of a session: what each holds and how it is sampled.
#include "instruments/ScopeCaptures.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tarvo::instruments {

using motion::Op;
using motion::sim::SimulatedModules;

namespace {

bool isPath(Op op) {
    return op == Op::LINE_2D || op == Op::LINE_3D || op == Op::ARC_CW || op == Op::ARC_CCW || op == Op::CIRCLE_CW ||
           op == Op::CIRCLE_CCW;
}

std::string traceName(int slot, int axis, Quantity q) {
    std::string n = "slot" + std::to_string(slot) + '.';
    n += axis >= 0 && axis < 4 ? "XYZU"[axis] : '?';
    return n + ' ' + quantityName(q);
}

double valueOf(const SimulatedModules::Readout& r, Quantity q) {
    switch (q) {
    case Quantity::Logic: return r.logicPosition;
    case Quantity::Encoder: return r.encoderPosition;
    case Quantity::Speed: return r.speed;
    case Quantity::Error: return static_cast<double>(std::int64_t{r.logicPosition} - r.encoderPosition);
    }
    return 0;
}

// The path a start call carries (its values relative to where the axes stand), on the axes
// assigned to the module's interpolation.
PathCommand pathOf(Op op, int slot, const std::vector<int>& axes, const motion::CallArgs& a) {
    PathCommand c;
    c.card = slot;
    c.count = static_cast<int>(axes.size());
    for (std::size_t k = 0; k < axes.size() && k < 3; ++k) c.axes[k] = axes[k];
    switch (op) {
    case Op::LINE_2D:
    case Op::LINE_3D:
        c.kind = PathCommand::Kind::Line;
        for (int k = 0; k < c.count; ++k) c.end[static_cast<std::size_t>(k)] = a[k + 1];
        break;
    case Op::ARC_CW:
    case Op::ARC_CCW:
        c.kind = PathCommand::Kind::Arc;
        c.cx = a[1];
        c.cy = a[2];
        c.end = {a[3], a[4], 0};
        c.ccw = op == Op::ARC_CCW;
        break;
    default:
        c.kind = PathCommand::Kind::Circle;
        c.cx = a[1];
        c.cy = a[2];
        c.ccw = op == Op::CIRCLE_CCW;
        break;
    }
    return c;
}

// A value as `print` writes it: whole, or with three decimals.
std::string num(double v) {
    char buf[48];
    const bool whole = std::fabs(v - std::round(v)) < 1e-9;
    const auto r = whole ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(std::llround(v)))
                         : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return std::string(buf, r.ptr);
}

std::string fixed3(double v) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return std::string(buf, r.ptr);
}

std::string axesText(const std::vector<int>& axes) {
    std::string out;
    for (int a : axes) {
        if (!out.empty()) out += ',';
        out += a >= 0 && a < 4 ? "XYZU"[a] : '?';
    }
    return out.empty() ? "-" : out;
}

} // namespace

std::vector<std::string> captureReport(const std::deque<ScopeCapture>& captures) {
    std::vector<std::string> lines;
    std::size_t n = 0;
    for (const ScopeCapture& c : captures) {
        std::string plan = "none";
        if (c.plan) plan = c.plan->plan.continuous ? "continuous" : "fixed";
        lines.push_back("capture " + std::to_string(++n) + " move=" + std::to_string(c.run + 1) + " kind=" +
                        quotedName(c.kind) + " slot=" + std::to_string(c.slot) + " axes=" + axesText(c.axes) +
                        " start=" + std::to_string(c.startedAt) +
                        " end=" + (c.endedAt ? std::to_string(*c.endedAt) : std::string("running")) +
                        " span_ms=" + std::to_string(std::max<std::int64_t>(c.sampledMs, 0)) + " unsampled_ms=" +
                        std::to_string(c.unsampledMs) + " call=" + (c.refused ? "refused" : "ok") + " plan=" + plan);
        for (const CaptureTrace& t : c.traces) {
            std::string line = "capture-trace " + quotedName(t.name) + " samples=" + std::to_string(t.samples()) +
                               " band_ms=" + std::to_string(t.bandMs()) + " bands=" + std::to_string(t.bandCount());
            if (t.samples())
                line += " first=" + num(*t.first()) + " last=" + num(*t.last()) + " min=" + num(t.min()) +
                        " max=" + num(t.max());
            lines.push_back(line);
        }
        if (c.path)
            lines.push_back("capture-path kind=" + pathKindName(c.path->command) + " points=" +
                            std::to_string(c.path->points) + " kept=" + std::to_string(c.path->trail.size()) +
                            " max_dev=" + fixed3(c.path->deviation));
    }
    return lines;
}

void CaptureTrace::add(std::int64_t atMs, double value) {
    if (atMs < 0) return;
    auto index = static_cast<std::size_t>(atMs / bandMs_);
    while (index >= kMaxBands) {
        // Full: neighbours merge into bands of twice the width.
        std::size_t w = 0;
        for (std::size_t r = 0; r < bands_.size(); r += 2) {
            Kept b = bands_[r];
            if (r + 1 < bands_.size()) {
                b.min = std::min(b.min, bands_[r + 1].min);
                b.max = std::max(b.max, bands_[r + 1].max);
            }
            bands_[w++] = b;
        }
        bands_.resize(w);
        bandMs_ *= 2;
        index = static_cast<std::size_t>(atMs / bandMs_);
    }
    if (bands_.size() <= index) bands_.resize(index + 1);
    if (samples_++ == 0) {
        first_ = min_ = max_ = value;
    } else {
        min_ = std::min(min_, value);
        max_ = std::max(max_, value);
    }
    last_ = value;
    Kept& b = bands_[index];
    const auto v = static_cast<float>(value - first_);
    b.min = std::min(b.min, v);
    b.max = std::max(b.max, v);
}

CaptureBand CaptureTrace::band(std::size_t i) const {
    const Kept& k = bands_[i];
    if (k.min > k.max) return {};
    return {first_ + static_cast<double>(k.min), first_ + static_cast<double>(k.max)};
}

std::size_t ScopeCapture::maxBytes() const {
    std::size_t n = sizeof(ScopeCapture) + traces.size() * (sizeof(CaptureTrace) + CaptureTrace::kMaxBytes);
    if (path) n += kMaxPathPoints * sizeof(std::array<std::int32_t, 3>);
    return n;
}

ScopeCaptures::ScopeCaptures(SimulatedModules& modules, const ui::Clock& clock) : modules_(modules), clock_(clock) {}

ScopeCaptures::~ScopeCaptures() {
    if (observing_) modules_.removeObserver(this);
}

ScopeCapture* ScopeCaptures::find(std::size_t run) {
    for (ScopeCapture& c : captures_)
        if (c.run == run) return &c;
    return nullptr;
}

void ScopeCaptures::runStarting(std::size_t run, const std::string& kind, int slot, std::int64_t startedAt, Op op,
                                const motion::CallArgs& args) {
    motion::sim::SimModule before;
    if (!modules_.copyAtNow(slot, before) || !before.registered) return;
    const std::int64_t now = clock_.nowMs();
    const int count = SimulatedModules::axisCount(before.family);
    ScopeCapture c;
    c.run = run;
    c.kind = kind;
    c.slot = slot;
    c.startedAt = startedAt;
    c.startMs = now;
    if (isPath(op)) {
        const int n = op == Op::LINE_3D ? 3 : 2;
        for (int k = 0; k < n; ++k) {
            const int a = before.assigned[static_cast<std::size_t>(k)];
            if (a >= 0 && a < count && std::find(c.axes.begin(), c.axes.end(), a) == c.axes.end()) c.axes.push_back(a);
        }
        if (static_cast<int>(c.axes.size()) == n) {
            ScopeCapture::Path p;
            p.command = pathOf(op, slot, c.axes, args);
            for (int k = 0; k < n; ++k)
                p.start[static_cast<std::size_t>(k)] =
                    before.axes[static_cast<std::size_t>(c.axes[static_cast<std::size_t>(k)])].logicPosition();
            p.commanded.emplace(p.command, p.start);
            c.path = std::move(p);
        }
    } else {
        const std::int64_t mask = args.count > 1 ? args[1] : 0;
        for (int a = 0; a < count; ++a)
            if (mask & (std::int64_t{1} << a)) c.axes.push_back(a);
    }
    if ((op == Op::FIXED_MOVE || op == Op::CONTINUE_MOVE) && c.axes.size() == 1 && args.count > 2 && args[2] != 0) {
        // Planned from rest only: a move changed on the fly runs another profile.
        const motion::sim::Axis& x = before.axes[static_cast<std::size_t>(c.axes[0])];
        if (!x.busy() && !x.searching()) {
            c.plan = ScopeCapture::Planned{op == Op::FIXED_MOVE ? motion::sim::planFixedMove(x.settings(), args[2])
                                                                : motion::sim::planContinuousMove(x.settings(), args[2]),
                                           c.axes[0], static_cast<double>(x.logicPosition())};
        }
    }
    for (int a : c.axes)
        for (Quantity q : quantities_) c.traces.emplace_back(motion::AxisRef{slot, a}, q, traceName(slot, a, q));

    // The runs open so far are brought to now from the copy as it was (unless a change is under
    // way: then that time is lost to them); then it is made anew.
    if (changing()) skipTo(now);
    else sampleTo(now);
    captures_.push_back(std::move(c));
    ++made_;
    ++open_;
    // The oldest go once there are too many, or once all could hold more than the bound.
    std::size_t bytes = 0;
    for (const ScopeCapture& k : captures_) bytes += k.maxBytes();
    while (captures_.size() > 1 && (captures_.size() > kMaxCaptures || bytes > kMaxBytes)) {
        bytes -= captures_.front().maxBytes();
        if (captures_.front().running()) --open_;
        captures_.pop_front();
    }
    if (!observing_) {
        modules_.addObserver(this);
        observing_ = true;
    }
    renewCopy();
    changing_ = {};  // the copy is of the modules as they are now
    // The sample of the call's millisecond: where the axes stand before it.
    sampleAt(captures_.back(), now);
    sampledTo_ = now;
}

void ScopeCaptures::runStartReturned(std::size_t run, std::int32_t result) {
    ScopeCapture* c = find(run);
    if (!c || result != 0) return;
    c->refused = true;
    c->plan.reset();
}

void ScopeCaptures::update() {
    if (open_) sampleTo(clock_.nowMs());
}

void ScopeCaptures::runEnded(std::size_t run, std::int64_t endedAt) {
    ScopeCapture* c = find(run);
    if (!c || !c->running()) return;
    sampleTo(clock_.nowMs());
    c->endedAt = endedAt;
    --open_;
    stopWhenNoneOpen();
}

const std::deque<ScopeCapture>& ScopeCaptures::captures() {
    update();
    return captures_;
}

void ScopeCaptures::stopWhenNoneOpen() {
    if (open_ || !observing_) return;
    // Nothing runs: no copy, no observer, no cost to the calls.
    modules_.removeObserver(this);
    observing_ = false;
    copy_.reset();
    changing_ = {};
}

void ScopeCaptures::renewCopy() {
    copyClock_.advanceTo(clock_.nowMs());
    copy_ = std::make_unique<SimulatedModules>(modules_, copyClock_);
}

bool ScopeCaptures::runsOn(int card) const {
    return std::any_of(captures_.begin(), captures_.end(),
                       [card](const ScopeCapture& c) { return c.running() && c.slot == card; });
}

void ScopeCaptures::skipTo(std::int64_t t) {
    if (t <= sampledTo_) return;
    for (ScopeCapture& c : captures_)
        if (c.running()) c.unsampledMs += t - sampledTo_;
    sampledTo_ = t;
}

void ScopeCaptures::beforeChange(int card) {
    if (!open_) return;
    // What the modules did up to now follows from the copy; once a module a run is on changes, it
    // no longer does until the change is over (a call may let time pass, and the desktop's polls
    // come meanwhile).
    sampleTo(clock_.nowMs());
    if (card >= 1 && card <= 7 && runsOn(card)) ++changing_[static_cast<std::size_t>(card)];
}

void ScopeCaptures::afterChange(int card) {
    if (card >= 1 && card <= 7 && changing_[static_cast<std::size_t>(card)] > 0) --changing_[static_cast<std::size_t>(card)];
    if (!open_ || !runsOn(card)) return;  // the others are not read: their copy may stay as it was
    const std::int64_t now = clock_.nowMs();
    // A call that crossed a millisecond or a few (the desktop's real clock): the module as it was
    // before it. One that let more time pass (AUTO_HOME) left no copy of that time: sampling goes
    // on from its end.
    if (now - 1 - sampledTo_ <= kFillGapMs) sampleTo(now - 1);
    else skipTo(now - 1);
    renewCopy();
}

void ScopeCaptures::sampleTo(std::int64_t upto) {
    if (!open_ || !copy_ || changing() || upto <= sampledTo_) return;
    const std::int64_t gap = upto - sampledTo_;
    const std::int64_t step = gap > kMaxStepsPerLook ? (gap + kMaxStepsPerLook - 1) / kMaxStepsPerLook : 1;
    for (std::int64_t t = sampledTo_; t < upto;) {
        t = std::min(t + step, upto);
        copyClock_.advanceTo(t);
        for (ScopeCapture& c : captures_)
            if (c.running() && t >= c.startMs) sampleAt(c, t);
    }
    sampledTo_ = upto;
}

void ScopeCaptures::sampleAt(ScopeCapture& c, std::int64_t t) {
    if (!copy_) return;
    std::array<std::optional<SimulatedModules::Readout>, 4> at{};
    for (int a : c.axes) at[static_cast<std::size_t>(a)] = copy_->readout(c.slot, a);
    const std::int64_t offset = t - c.startMs;
    for (CaptureTrace& trace : c.traces)
        if (const auto& r = at[static_cast<std::size_t>(trace.axis.axis)]) trace.add(offset, valueOf(*r, trace.quantity));
    c.sampledMs = offset;
    if (!c.path || !c.path->commanded) return;
    std::array<std::int32_t, 3> p{};
    for (std::size_t k = 0; k < c.axes.size() && k < 3; ++k) {
        const auto& r = at[static_cast<std::size_t>(c.axes[k])];
        if (!r) return;
        p[k] = r->logicPosition;
    }
    ScopeCapture::Path& path = *c.path;
    path.trail.push(p);
    path.deviation = std::max(path.deviation, path.commanded->distance({static_cast<double>(p[0]), static_cast<double>(p[1]),
                                                                         static_cast<double>(p[2])}));
    ++path.points;
}

} // namespace tarvo::instruments
