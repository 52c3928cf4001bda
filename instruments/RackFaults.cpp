// The Rack window's axis faults: the operator gives the machine of the axis picked a fault, one
// kind at a time, and clears one kind or all. They go to the rack inspection, as the scenario's
// `axis-fault` lines do: nothing here is a library call or a command-list row. Each axis row
// shows its faults, so that a fault set from anywhere is not missed.
#include "instruments/RackDialog.h"

#include <charconv>

namespace tarvo::instruments {

namespace ids = rack_layout;
using motion::sim::AxisFault;
using motion::sim::AxisFaults;
using motion::sim::FaultKind;

namespace {

constexpr const char* kCaption = "Rack";
// Each refusal adds this to its reason, so the leading line break puts it on a line of its own.
constexpr const char* kNothingSet = "\nNo fault was set.";

// What the value fields mean for a kind: the labels of N and M; null: that field is not used.
struct KindFields {
    const char* n;
    const char* m;
};
// The kinds without values leave the switch and share the pair of nulls; showFaultFields hides a
// field whose label is null.
KindFields fieldsOf(FaultKind kind) {
    switch (kind) {
    case FaultKind::Slip: return {"Loses N pulses:", "of M:"};
    case FaultKind::Alarm: return {"After N pulses:", nullptr};
    case FaultKind::Chatter: return {"Chatters (ms):", nullptr};
    case FaultKind::DeadEncoder:
    case FaultKind::Stuck: break;
    }
    return {nullptr, nullptr};
}

// A whole number from lo to hi typed by the operator (blanks around it allowed), or nothing.
std::optional<std::int64_t> countIn(const std::string& text, std::int64_t lo, std::int64_t hi) {
    // Only spaces are trimmed: a tab stays in and gets the text refused. For an empty or blank
    // text both searches give npos, so the return below must come before e + 1 is used.
    const std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    std::int64_t v = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // The whole trimmed text has to be consumed: "12x" and "1 2" stop short of last and are
    // refused. A number too big for 64 bits comes back as an error in ec, before the range is
    // looked at.
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || v < lo || v > hi) return std::nullopt;
    return v;
}

std::string quoted(const std::string& text) { return text.empty() ? "an empty field" : "\"" + text + "\""; }

} // namespace

// Joins the parts in a fixed order with a comma only between them: a slip of 2 in 100 on a stuck
// axis gives "slip 2/100, stuck". No fault gives an empty text, which showFaultNote tests for.
std::string faultsShortText(const AxisFaults& f) {
    std::string out;
    auto add = [&out](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
    if (f.slip) add("slip " + std::to_string(f.slip->lost) + "/" + std::to_string(f.slip->every));
    if (f.deadEncoder) add("dead encoder");
    if (f.stuck) add("stuck");
    if (f.alarmAfter) add(*f.alarmAfter == 0 ? std::string("alarm") : "alarm after " + std::to_string(*f.alarmAfter));
    if (f.chatterMs) add("chatter " + std::to_string(*f.chatterMs) + " ms");
    return out;
}

// The list position is used as an index into wheelAxes_, so the list must keep that order. Without
// a usable selection the axis is -1, and the handlers test for it before they use the slot or
// axis.
RackDialog::AxisRef RackDialog::faultAxis() const {
    const int i = control(ids::kFaultAxis).selection();
    if (i < 0 || i >= static_cast<int>(wheelAxes_.size())) return {0, -1};
    return wheelAxes_[static_cast<std::size_t>(i)];
}

void RackDialog::showFaults(int slot, int axis, const AxisFaults& faults) {
    AxisFaults& shown = shownFaults_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(axis)];
    if (faults == shown) return;  // a refresh that changes nothing makes no text
    shown = faults;
    at(slot, axis, rack_layout::AxisField::Faults).setText(faultsShortText(faults));
    // The note describes the picked axis, so a change on another axis leaves it alone.
    const AxisRef picked = faultAxis();
    if (picked.slot == slot && picked.axis == axis) showFaultNote();
}

void RackDialog::showFaultNote() {
    if (readCalls_) return;  // faults need the simulator: the note says so
    const AxisRef w = faultAxis();
    if (w.axis < 0) {
        control(ids::kFaultNote).setText("No motion module: no axis to give a fault.");
        return;
    }
    const motion::sim::ModuleView& v = inspection_.look(w.slot);
    const AxisFaults none;
    const AxisFaults& f = v.present ? v.axes[static_cast<std::size_t>(w.axis)].faults : none;
    const std::string text = faultsShortText(f);
    control(ids::kFaultNote).setText("Slot " + std::to_string(w.slot) + " " +
                                     std::string(ids::kAxisNames[static_cast<std::size_t>(w.axis)]) +
                                     (text.empty() ? ": no fault." : ": " + text + "."));
}

void RackDialog::showFaultFields() {
    const KindFields k = fieldsOf(static_cast<FaultKind>(faultKindShown_));
    const auto& values = faultValues_[static_cast<std::size_t>(faultKindShown_)];
    control(ids::kFaultNLabel).setText(k.n ? k.n : "(no values)");
    control(ids::kFaultMLabel).setText(k.m ? k.m : "");
    control(ids::kFaultN).setVisible(k.n != nullptr);
    control(ids::kFaultM).setVisible(k.m != nullptr);
    // Hidden fields get their text too: onFaultKind and onFaultSet read both fields back into
    // faultValues_ for the kind shown, and text left over from another kind would be stored under
    // this one.
    control(ids::kFaultN).setText(values[0]);
    control(ids::kFaultM).setText(values[1]);
}

void RackDialog::onFaultAxis() { showFaultNote(); }

void RackDialog::onFaultKind() {
    const int kind = control(ids::kFaultKind).selection();
    // The bounds protect later uses of faultKindShown_, both as an index into faultValues_ and as
    // a FaultKind.
    if (kind < 0 || kind >= motion::sim::kFaultKindCount || kind == faultKindShown_) return;
    // What was typed for the kind shown stays for it.
    faultValues_[static_cast<std::size_t>(faultKindShown_)] = {control(ids::kFaultN).text(), control(ids::kFaultM).text()};
    // The kind changes after the store above, which needs the old one as its index, and before
    // showFaultFields, which reads the new one.
    faultKindShown_ = kind;
    showFaultFields();
}

void RackDialog::onFaultSet() {
    const AxisRef w = faultAxis();
    if (w.axis < 0) return;
    const auto kind = static_cast<FaultKind>(faultKindShown_);
    const std::string n = control(ids::kFaultN).text(), m = control(ids::kFaultM).text();
    // Stored before the checks, so an entry that is refused is still remembered for its kind.
    faultValues_[static_cast<std::size_t>(faultKindShown_)] = {n, m};
    auto refuse = [this](const std::string& why) {
        messageBox(why + kNothingSet, kCaption, ui::MessageButtons::Ok, ui::MessageIcon::Error);
    };
    // The refusal texts spell out their limits in digits, so a change to kMaxFaultCount or
    // kMaxChatterMs has to be carried into them by hand.
    constexpr std::int64_t kMax = motion::sim::kMaxFaultCount;
    AxisFault fault;
    switch (kind) {
    case FaultKind::Slip: {
        const auto lost = countIn(n, 1, kMax);
        if (!lost) return refuse("N, the pulses the encoder loses, is a whole number from 1 to 2147483647, not " + quoted(n) + ".");
        const auto every = countIn(m, 1, kMax);
        if (!every) return refuse("M, the pulses N are lost of, is a whole number from 1 to 2147483647, not " + quoted(m) + ".");
        // Equal counts pass: 5 of 5 is a slip that loses every pulse, while 7 of 5 is refused.
        if (*lost > *every)
            return refuse("A slip cannot lose more pulses (" + std::to_string(*lost) + ") than it counts (" +
                          std::to_string(*every) + ").");
        fault = AxisFault::slip(*lost, *every);
        break;
    }
    case FaultKind::DeadEncoder: fault = AxisFault::deadEncoder(); break;
    case FaultKind::Stuck: fault = AxisFault::stuck(); break;
    case FaultKind::Alarm: {
        const auto after = countIn(n, 0, kMax);
        if (!after) return refuse("N, the pulses before the alarm comes, is a whole number from 0 (at once) to 2147483647, not " + quoted(n) + ".");
        fault = AxisFault::alarm(*after);
        break;
    }
    case FaultKind::Chatter: {
        const auto ms = countIn(n, 1, motion::sim::kMaxChatterMs);
        if (!ms) return refuse("The time the switch chatters is a whole number of ms from 1 to 60000, not " + quoted(n) + ".");
        fault = AxisFault::chatter(*ms);
        break;
    }
    }
    // The inspection is first touched here, after every value has passed, so a refusal above
    // leaves the axis's faults as they were.
    if (!inspection_.setFault(w.slot, w.axis, fault))
        return refuse("Slot " + std::to_string(w.slot) + " cannot be given faults: only a simulated module can.");
    refresh();
}

void RackDialog::onFaultClear(bool all) {
    const AxisRef w = faultAxis();
    if (w.axis < 0) return;
    // Clearing one kind takes the kind whose fields are shown; the typed values stay in the fields
    // either way.
    if (all) inspection_.clearFaults(w.slot, w.axis);
    else inspection_.clearFault(w.slot, w.axis, static_cast<FaultKind>(faultKindShown_));
    refresh();
}

} // namespace tarvo::instruments
