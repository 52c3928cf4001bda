#include "instruments/RackDialog.h"

#include "modules/ModuleCode.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cmath>

namespace tarvo::instruments {

namespace ids = rack_layout;
using ids::AxisField;
using motion::sim::Force;
using motion::sim::Input;
using motion::sim::kNoEnd;
using motion::sim::SensorSpan;

namespace {

// Fields not listed fall to InPosition, even those that are no lamp, so pass only lamp fields.
Input inputOf(AxisField f) {
    switch (f) {
    case AxisField::LmtPlus: return Input::LimitPlus;
    case AxisField::LmtMinus: return Input::LimitMinus;
    case AxisField::NearHome: return Input::NearHome;
    case AxisField::Home: return Input::Home;
    case AxisField::Index: return Input::Index;
    case AxisField::Alarm: return Input::Alarm;
    default: return Input::InPosition;
    }
}

// The edge of a sensor that faces the travel, where its mark is drawn: a dog open towards one
// end is marked at its other edge; a closed one at its low edge.
std::int64_t edgeOf(const SensorSpan& s) { return s.lo == -kNoEnd ? s.hi : s.lo; }

// The span moved so that its marked edge is at p; its length stays.
SensorSpan movedTo(const SensorSpan& s, std::int64_t p) {
    // An empty span stays empty. Otherwise the open side is kept: a span open below moves its high
    // edge to p, one open above its low edge, and a closed {100, 150} moved to 400 becomes {400,
    // 450}.
    if (s.empty()) return s;
    if (s.lo == -kNoEnd) return SensorSpan::upTo(p);
    if (s.hi == kNoEnd) return SensorSpan::from(p);
    return {p, p + (s.hi - s.lo)};
}

// Refers into the caller's sensors, so a write through it changes them. Marks without a span here,
// the software limits, would fall to limitPlus; onMarkMoved() turns them away first.
SensorSpan& spanOf(motion::sim::AxisSensors& s, Mark m) {
    switch (m) {
    case Mark::LimitMinus: return s.limitMinus;
    case Mark::NearHome: return s.nearHome;
    case Mark::Home: return s.home;
    default: return s.limitPlus;
    }
}

// Text of a number without the stream machinery; short enough to stay in a string's own buffer.
std::string number(std::int64_t v) { return std::to_string(v); }

// Sets a fixed text only when it differs: a refresh that changes nothing makes no string.
void setFixedText(ui::Control& c, const char* text) {
    if (c.text() != text) c.setText(text);
}

// A lamp shows its line and the operator's force on it. A force still waiting out the module's
// input filter shows at once: the operator's hand is on the line now, and only what the module
// reads of it lags, as when the carriage reaches a switch (its lamp lights at once, the axis
// stops a filter's delay later).
void showLine(ui::Control& lamp, const motion::sim::InputView& in) {
    const bool waiting = in.settles != in.force;
    lamp.setLit(waiting ? in.settles == Force::On || (in.settles == Force::Wired && in.sensed) : in.actuated);
    lamp.setLampState(static_cast<int>(in.settles));
}

// A `rack read` line: an axis as the read calls give it, the inputs active by their names.
std::string readLine(int slot, int axis, const motion::sim::AxisView& x) {
    std::string active;
    for (int i = 0; i < motion::sim::kInputCount; ++i) {
        const auto in = static_cast<Input>(i);
        if (x.input(in).active) active += (active.empty() ? "" : ",") + std::string(motion::sim::inputName(in));
    }
    return "rack read " + number(slot) + ' ' + std::string(ids::kAxisNames[static_cast<std::size_t>(axis)]) +
           " lp=" + number(x.logicPosition) + " ep=" + number(x.encoderPosition) + " speed=" + number(x.speed) +
           " state=" + motion::sim::activityName(x.activity) + " active=" + (active.empty() ? "none" : active);
}

constexpr const char* kWheelNeedsSimulator = "The hand wheel turns a simulated axis: it needs the simulator backend.";
constexpr const char* kFaultsNeedSimulator = "Faults are set on a simulated machine: they need the simulator backend.";

} // namespace

std::string rackBackendNote(const std::string& backend) {
    if (backend.empty()) return {};
    return "Backend " + backend + " is not the simulator: showing what the library's read calls give (positions, "
           "speed, inputs). Forcing inputs, moving switches, the hand wheel and faults need the simulator.";
}

RackDialog::RackDialog(ui::EventLoop& loop, const std::array<std::uint8_t, 8>& codes,
                       motion::sim::RackInspection& inspection, const files::FileSystem& files)
    : detail::RackTemplate(codes, rackBackendNote(inspection.readCallBackend())), ui::Dialog(loop, tpl), codes_(codes),
      inspection_(inspection), files_(files), readCalls_(!inspection.readCallBackend().empty()) {
    for (const ui::ControlTemplate& c : tpl.controls)
        if (c.kind == ui::ControlKind::CycleLamp) on(c.id, ui::Notify::Clicked, [this, id = c.id] { onLamp(id); });
    for (int slot = 1; slot <= 7; ++slot)
        for (int a = 0; a < modules::axisCount(codes_[static_cast<std::size_t>(slot)]); ++a)
            on(ids::axisId(slot, a, AxisField::Travel), ui::Notify::MarkMoved, [this, slot, a] { onMarkMoved(slot, a); });
    on(ids::kWheel, ui::Notify::Turned, [this] { onTurned(); });
    on(ids::kWheelAxis, ui::Notify::SelChange, [this] { showWheelNote(); });
    on(ids::kSaveSwitches, ui::Notify::Clicked, [this] { onSave(); });
    on(ids::kFaultAxis, ui::Notify::SelChange, [this] { onFaultAxis(); });
    on(ids::kFaultKind, ui::Notify::SelChange, [this] { onFaultKind(); });
    on(ids::kFaultSet, ui::Notify::Clicked, [this] { onFaultSet(); });
    on(ids::kFaultClear, ui::Notify::Clicked, [this] { onFaultClear(false); });
    on(ids::kFaultClearAll, ui::Notify::Clicked, [this] { onFaultClear(true); });
    on(ids::kClose, ui::Notify::Clicked, [this] { close(); });
    inspection_.setChangeObserver([this] { modulesChanged(); });
}

// The observer holds this; left in place, it would call into a destroyed dialog at the next
// change.
RackDialog::~RackDialog() { inspection_.setChangeObserver(nullptr); }

void RackDialog::onInitDialog() {
    for (int slot = 1; slot <= 7; ++slot)
        for (int a = 0; a < modules::axisCount(codes_[static_cast<std::size_t>(slot)]); ++a)
            for (int f = 0; f < static_cast<int>(AxisField::Count); ++f)
                rows_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(a)][static_cast<std::size_t>(f)] =
                    &control(ids::axisId(slot, a, static_cast<AxisField>(f)));
    for (int slot = 1; slot <= 7; ++slot)
        for (int a = 0; a < modules::axisCount(codes_[static_cast<std::size_t>(slot)]); ++a) {
            ui::Control& bar = control(ids::axisId(slot, a, AxisField::Travel));
            for (int m = 0; m < static_cast<int>(Mark::Count); ++m)
                bar.addMark(kMarkNames[static_cast<std::size_t>(m)], m <= static_cast<int>(Mark::LimitPlus));
            wheelAxes_.push_back({slot, a});
            const std::string item = "Slot " + number(slot) + " " + std::string(ids::kAxisNames[static_cast<std::size_t>(a)]);
            control(ids::kWheelAxis).addItem(item);
            control(ids::kFaultAxis).addItem(item);
            at(slot, a, AxisField::Faults).setTextColor(ui::rgb(192, 0, 0));  // a fault is not to be missed
        }
    control(ids::kStep1).setChecked(true);
    if (!wheelAxes_.empty()) control(ids::kWheelAxis).setSelection(0);
    for (int id : {ids::kWheel, ids::kWheelAxis, ids::kStep1, ids::kStep10, ids::kStep100})
        control(id).setEnabled(!wheelAxes_.empty());
    control(ids::kSaveSwitches).setEnabled(false);
    if (!wheelAxes_.empty()) control(ids::kFaultAxis).setSelection(0);
    control(ids::kFaultKind).setSelection(0);
    for (int id = ids::kFaultAxis; id <= ids::kFaultClearAll; ++id) control(id).setEnabled(!wheelAxes_.empty());
    showFaultFields();
    showFaultNote();
    if (readCalls_) {
        // Nothing here can act on a real machine: what would is disabled, and the notes say why.
        for (const ui::ControlTemplate& c : tpl.controls)
            if (c.kind == ui::ControlKind::CycleLamp || c.kind == ui::ControlKind::TravelBar) control(c.id).setEnabled(false);
        for (int id : {ids::kWheel, ids::kWheelAxis, ids::kStep1, ids::kStep10, ids::kStep100, ids::kSaveSwitches})
            control(id).setEnabled(false);
        for (int id = ids::kFaultAxis; id <= ids::kFaultClearAll; ++id) control(id).setEnabled(false);
        control(ids::kWheelNote).setText(kWheelNeedsSimulator);
        control(ids::kFaultNote).setText(kFaultsNeedSimulator);
    }
    refresh();
}

void RackDialog::toggle() {
    if (visible()) close();
    else open();
}

// Refreshes before showing, so the first picture is current, and starts the timer after it,
// because startRefresh() does nothing while the window is hidden.
void RackDialog::open() {
    if (destroyed()) return;
    leftOpen_ = true;
    refresh();
    show();
    startRefresh();
}

void RackDialog::close() {
    leftOpen_ = false;
    hide();
    setRefreshPeriod(0);
}

// Tries the right side, then the left, then moving both. With a 1440-wide screen, main at x 100
// and 800 wide and a window 600 wide, the right side would end at 1512 and the left does not fit;
// the pair needs 1412, so main goes to 14 and the window to 826. If main may not move, the window
// stays on the right even past the screen's edge.
void RackDialog::placeBeside(ui::Dialog& main, bool mayMoveMain) {
    const ui::Host& host = loop().host();
    if (host.keptPlace(dialogTemplate().id)) return;  // it opens where it was left
    // The main window stands where the front end keeps it, if it does.
    ui::PixelRect m = host.keptPlace(main.dialogTemplate().id).value_or(main.windowRect());
    const ui::PixelRect r = windowRect();
    const ui::ScreenSize screen = loop().host().screenSize();
    constexpr int kGap = 12;  // room for the window frames between them
    int x = m.x + m.w + kGap;
    if (x + r.w > screen.w) {
        if (m.x - kGap - r.w >= 0) {
            x = m.x - kGap - r.w;
        } else if (mayMoveMain) {
            const int left = std::max(0, (screen.w - (m.w + kGap + r.w)) / 2);
            main.moveWindow(left, m.y, m.w, m.h);
            m = main.windowRect();
            x = m.x + m.w + kGap;
        }
    }
    moveWindow(x, std::max(0, m.y), r.w, r.h);
}

void RackDialog::modulesChanged() {
    if (visible()) startRefresh();
}

void RackDialog::startRefresh() {
    // A frame within a frame's time, also where the timer waits longer for an input to change.
    if (visible() && (refreshPeriod_ == 0 || refreshPeriod_ > kRefreshPeriodMs)) setRefreshPeriod(kRefreshPeriodMs);
}

void RackDialog::setRefreshPeriod(int periodMs) {
    if (periodMs == refreshPeriod_) return;  // setting it again would restart its period
    refreshPeriod_ = periodMs;
    if (periodMs > 0) setTimer(kRefreshTimer, periodMs);
    else killTimer(kRefreshTimer);
}

void RackDialog::onTimer(int timerId) {
    if (timerId != kRefreshTimer) return;
    refresh();
    if (readCalls_) return;  // read while shown: nothing tells of a change
    if (moving_) return;  // the next frame in a frame's time
    // At rest nothing changes until a call, an action of the operator, or an input that changes
    // by itself: the next frame then (at most one a frame's time), else none.
    if (inputsChangeAt_ == motion::sim::kForever) return setRefreshPeriod(0);
    constexpr double kLongestWaitMs = 60'000;  // then it looks again
    const double wait = std::min(kLongestWaitMs, std::ceil(inputsChangeAt_ - static_cast<double>(loop().now())));
    setRefreshPeriod(std::max(kRefreshPeriodMs, static_cast<int>(wait)));
}

void RackDialog::refresh() {
    const ChangeBatch batch(*this);  // the view shows the whole frame at once
    moving_ = false;
    inputsChangeAt_ = motion::sim::kForever;
    for (int slot = 1; slot <= 7; ++slot) {
        if (modules::axisCount(codes_[static_cast<std::size_t>(slot)]) == 0) continue;
        const motion::sim::ModuleView& v = inspection_.look(slot);
        if (!v.present) continue;
        showLine(control(ids::slotId(slot, ids::SlotField::Emg)), v.axes[0].input(Input::Emg));
        for (int a = 0; a < v.axisCount; ++a) {
            const motion::sim::AxisView& x = v.axes[static_cast<std::size_t>(a)];
            moving_ = moving_ || x.busy;
            inputsChangeAt_ = std::min(inputsChangeAt_, x.inputsChangeAt);
            at(slot, a, AxisField::Lp).setText(number(x.logicPosition));
            at(slot, a, AxisField::Ep).setText(number(x.encoderPosition));
            at(slot, a, AxisField::Speed).setText(number(x.speed));
            setFixedText(at(slot, a, AxisField::State), motion::sim::activityName(x.activity));
            setFixedText(at(slot, a, AxisField::Servo), readCalls_ ? "-" : x.servoOn ? "on" : "off");
            for (AxisField f : ids::kLampFields) showLine(at(slot, a, f), x.input(inputOf(f)));
            if (readCalls_) {
                showTravelSeen(slot, a, x.logicPosition);
                continue;
            }
            // The travel to scale: the switches' edges, the software limits (logic positions on
            // the machine's scale) and the carriage, with a margin.
            ui::Control& bar = at(slot, a, AxisField::Travel);
            std::int64_t lo = x.machinePosition, hi = x.machinePosition;
            auto mark = [&](Mark m, std::optional<std::int64_t> p) {
                bar.setMark(static_cast<int>(m), p.value_or(0), p.has_value());
                if (p) {
                    lo = std::min(lo, *p);
                    hi = std::max(hi, *p);
                }
            };
            auto edge = [](const SensorSpan& s) -> std::optional<std::int64_t> {
                if (s.empty() || (s.lo == -kNoEnd && s.hi == kNoEnd)) return std::nullopt;
                return edgeOf(s);
            };
            mark(Mark::LimitMinus, edge(x.sensors.limitMinus));
            mark(Mark::NearHome, edge(x.sensors.nearHome));
            mark(Mark::Home, edge(x.sensors.home));
            mark(Mark::LimitPlus, edge(x.sensors.limitPlus));
            auto soft = [&](const std::optional<std::int64_t>& s) -> std::optional<std::int64_t> {
                if (!s) return std::nullopt;
                return *s - x.logicOffset;
            };
            mark(Mark::SoftMinus, soft(x.sensors.softLimitMinus));
            mark(Mark::SoftPlus, soft(x.sensors.softLimitPlus));
            const std::int64_t margin = std::max<std::int64_t>(100, (hi - lo) / 20);
            bar.setRange(lo - margin, hi + margin);
            bar.setCarriage(x.machinePosition);
            showFaults(slot, a, x.faults);
        }
    }
    showWheelNote();
}

// Axis -1 stands for no choice; callers test it before they index with the result.
RackDialog::AxisRef RackDialog::wheelAxis() const {
    const int i = control(ids::kWheelAxis).selection();
    if (i < 0 || i >= static_cast<int>(wheelAxes_.size())) return {0, -1};
    return wheelAxes_[static_cast<std::size_t>(i)];
}

int RackDialog::step() const {
    if (control(ids::kStep100).checked()) return 100;
    if (control(ids::kStep10).checked()) return 10;
    return 1;
}

void RackDialog::showTravelSeen(int slot, int axis, std::int64_t logic) {
    auto& [lo, hi] = seen_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(axis)];
    bool& any = seenAny_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(axis)];
    if (!any) lo = hi = logic;
    any = true;
    lo = std::min(lo, logic);
    hi = std::max(hi, logic);
    ui::Control& bar = at(slot, axis, AxisField::Travel);
    const std::int64_t margin = std::max<std::int64_t>(100, (hi - lo) / 20);
    bar.setRange(lo - margin, hi + margin);
    bar.setCarriage(logic);
}

void RackDialog::showWheelNote() {
    if (readCalls_) return;  // the hand wheel needs the simulator: its note says so
    const AxisRef w = wheelAxis();
    if (w.axis < 0) {
        control(ids::kWheelNote).setText("No motion module: the hand wheel drives nothing.");
        return;
    }
    const motion::sim::ModuleView& v = inspection_.look(w.slot);
    const bool under = v.present && v.axes[static_cast<std::size_t>(w.axis)].pulser.has_value();
    setFixedText(control(ids::kWheelNote), under ? "In the manual-pulser mode: each detent moves the axis."
                                                 : "Not in the manual-pulser mode: the wheel does not move the axis.");
}

void RackDialog::onLamp(int id) {
    const int lampState = control(id).lampState();
    const auto force = static_cast<Force>(lampState);
    // Takes the id apart as 1100 + slot * 100 + axis * 20 + field: 1345 leaves 245, so slot 2,
    // axis 2, field 5. Axes 0 to 3 end below 80, which leaves 90 and up for the slot's own lamp.
    const int slot = (id - 1100) / 100, rest = (id - 1100) % 100;
    if (rest == 90 + static_cast<int>(ids::SlotField::Emg)) {
        inspection_.force(slot, 0, Input::Emg, force);
    } else {
        inspection_.force(slot, rest / 20, inputOf(static_cast<AxisField>(rest % 20)), force);
    }
    refresh();
}

void RackDialog::onMarkMoved(int slot, int axis) {
    const ui::Control& bar = control(ids::axisId(slot, axis, AxisField::Travel));
    const int m = bar.draggedMark();
    const motion::sim::ModuleView& v = inspection_.look(slot);
    if (!v.present || m < 0 || m > static_cast<int>(Mark::LimitPlus)) return;
    // Copied because the view is const and moveSensors() takes the axis's whole set; the other
    // sensors go back as they were.
    motion::sim::AxisSensors sensors = v.axes[static_cast<std::size_t>(axis)].sensors;
    SensorSpan& span = spanOf(sensors, static_cast<Mark>(m));
    span = movedTo(span, bar.marks()[static_cast<std::size_t>(m)].position);
    inspection_.moveSensors(slot, axis, sensors);
    auto same = [&](const SwitchPlaces& p) { return p.slot == slot && p.axis == axis; };
    // One entry for each axis with its latest full set: dragging LMT+ and then HOME leaves one
    // entry that holds both.
    if (auto it = std::find_if(moved_.begin(), moved_.end(), same); it != moved_.end()) it->sensors = sensors;
    else moved_.push_back({slot, axis, sensors});
    control(ids::kSaveSwitches).setEnabled(true);
    control(ids::kSaveNote).setText("Switches moved: not yet in rack.txt.");
    refresh();
}

void RackDialog::onTurned() {
    const AxisRef w = wheelAxis();
    if (w.axis < 0) return;
    inspection_.turnWheel(w.slot, w.axis, control(ids::kWheel).lastTurn() * step());
    refresh();
}

// Only a successful save empties moved_ and disables the button; the other outcomes show a message
// and fall out to the note below, with the places kept for another try.
void RackDialog::onSave() {
    if (moved_.empty()) return;
    const SaveResult r = saveSwitches(files_, codes_, moved_);
    switch (r.outcome) {
    case SaveOutcome::Saved:
        control(ids::kSaveNote).setText("Saved to rack.txt: read at the next start.");
        moved_.clear();
        control(ids::kSaveSwitches).setEnabled(false);
        return;
    case SaveOutcome::Unparsable:
        messageBox("rack.txt is not a valid rack file, so it is left as it is:\n" + r.detail +
                       "\n\nCorrect it, then save the switches again.",
                   "Rack", ui::MessageButtons::Ok, ui::MessageIcon::Error);
        break;
    case SaveOutcome::Unreadable:
        messageBox("rack.txt cannot be used (" + r.detail + "), so it is left as it is.", "Rack",
                   ui::MessageButtons::Ok, ui::MessageIcon::Error);
        break;
    case SaveOutcome::NoFolder:
        messageBox(files::kNoDataFolder, "Rack", ui::MessageButtons::Ok, ui::MessageIcon::Error);
        break;
    case SaveOutcome::WriteFailed:
        messageBox("The switches could not be saved (" + r.detail + "); rack.txt is unchanged.", "Rack",
                   ui::MessageButtons::Ok, ui::MessageIcon::Error);
        break;
    }
    control(ids::kSaveNote).setText("Not saved: the switches are kept here.");
}

std::vector<std::string> rackReport(const std::array<std::uint8_t, 8>& codes, motion::sim::RackInspection& inspection) {
    std::vector<std::string> out;
    const std::string backend = inspection.readCallBackend();
    if (!backend.empty()) {
        std::string note = "rack-note \"";
        for (char c : rackBackendNote(backend)) {
            if (c == '"' || c == '\\') note += '\\';
            note += c;
        }
        out.push_back(note + '"');
    }
    for (int slot = 1; slot <= 7; ++slot) {
        const std::uint8_t code = codes[static_cast<std::size_t>(slot)];
        std::string line = "rack slot " + number(slot) + ' ';
        const std::string text = ids::slotText(slot, code);
        const motion::sim::ModuleView& v = inspection.look(slot);
        if (modules::isMotionModule(code)) {
            line += "module=" + text.substr(text.rfind(' ') + 1);
            if (v.present)
                line += std::string(" emg=") + (v.axes[0].input(Input::Emg).actuated ? "1" : "0") +
                        " emg-force=" + motion::sim::forceName(v.emgForce);
        } else if (code == 0 || code == 0xFF) {
            line += "empty";
        } else {
            line += "code=" + number(code);
        }
        out.push_back(line);
        if (!modules::isMotionModule(code) || !v.present) continue;
        for (int a = 0; a < v.axisCount; ++a) {
            const motion::sim::AxisView& x = v.axes[static_cast<std::size_t>(a)];
            if (!backend.empty()) {
                out.push_back(readLine(slot, a, x));
                continue;
            }
            std::string forced;
            for (int i = 0; i < motion::sim::kInputCount; ++i) {
                const auto in = static_cast<Input>(i);
                if (in == Input::Emg || x.input(in).force == Force::Wired) continue;
                forced += (forced.empty() ? "" : ",") + std::string(motion::sim::inputName(in)) + ':' +
                          motion::sim::forceName(x.input(in).force);
            }
            out.push_back("rack axis " + number(slot) + ' ' + std::string(ids::kAxisNames[static_cast<std::size_t>(a)]) +
                          " lp=" + number(x.logicPosition) + " ep=" + number(x.encoderPosition) +
                          " mp=" + number(x.machinePosition) + " speed=" + number(x.speed) +
                          " state=" + motion::sim::activityName(x.activity) + " servo=" + (x.servoOn ? "1" : "0") +
                          " forced=" + (forced.empty() ? "none" : forced) + " faults=" + motion::sim::faultsText(x.faults));
        }
    }
    return out;
}

} // namespace tarvo::instruments
