#include "tools/soak/Invariants.h"

#include "app/Session.h"
#include "modules/ModuleCode.h"
#include "operation/BasicOperationDialog.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "state/ConfigTable.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvo::soak {

namespace {

constexpr const char* kAxisLabels[] = {"Axis_X", "Axis_Y", "Axis_Z", "Axis_U"};
constexpr const char* kConfigFiles[] = {"mcx4H_Config.ini", "mcx4_Config.ini", "mcx2_Config.ini"};
constexpr std::size_t kTopRows = 64;        // rows are only ever inserted this near the top
constexpr std::size_t kMaxUnmatched = 4096;

[[noreturn]] void breach(const std::string& invariant, const std::string& what) {
    throw InvariantBreach(invariant, what);
}

std::string rowKey(const ui::ListRow& r) {
    std::string k = r.cells.empty() ? "" : r.cells[0];
    k += '\x1f';
    if (r.cells.size() > 1) k += r.cells[1];
    k += '\x1f';
    k += std::to_string(r.image);
    k += r.selected ? "\x1f" "1" : "\x1f" "0";
    return k;
}

ui::Dialog& listDialog(app::Program& p, int dialog) {
    if (dialog == 1) return p.configurationDialog();
    if (dialog == 2) return p.basicOperationDialog();
    return p.advancedFeatureDialog();
}

int waitMs(const tools::ScenarioStep& step) {
    const auto& w = *step.words;
    if (w.size() != 2 || w[0].text != "wait") return -1;
    int ms = -1;
    std::from_chars(w[1].text.data(), w[1].text.data() + w[1].text.size(), ms);
    return ms;
}

} // namespace

void Invariants::beginRun() {
    known_ = false;
    saved_ = false;
    lastIndex_ = -1;
    lists_ = {};
    lists_[0].dialog = 1;
    lists_[0].id = layout::configuration::kCommandList;
    lists_[1].dialog = 2;
    lists_[1].id = layout::basic_operation::kCommandList;
    lists_[2].dialog = 3;
    lists_[2].id = layout::advanced_feature::kCommandList;
    unmatchedCalls_.clear();
    carried_ = 0;
    writeFailsAfter_.reset();
    readFailsAfter_.reset();
    syncFails_ = false;
    countersSet_ = {};
    axes_ = {};
    speedBound_ = {};
}

void Invariants::check(const tools::ScenarioStep& step) {
    ++steps_;
    if (!step.session || !step.session->program()) return;
    app::Session& s = *step.session;
    const auto& words = *step.words;
    const std::string& cmd = words[0].text;
    if (!known_) {
        const AppState& st = s.program()->state();
        codes_ = st.moduleCodes;
        labels_ = st.moduleLabels;
        known_ = true;
        folder_ = s.files().programFolder();
        const auto& t = s.program()->configTable().bytes;
        table_.assign(t.begin(), t.end());
        if (!filesKnown_) {
            for (std::size_t i = 0; i < files_.size(); ++i) files_[i] = look(folder_ + kConfigFiles[i]);
            filesKnown_ = true;
        }
    }
    checkSelection(s);
    checkEchoes(s);
    if (cmd == "fault" || cmd == "put") {
        // The operator's own doing to the folder: what is there now is the file's previous state.
        for (std::size_t i = 0; i < files_.size(); ++i) files_[i] = look(folder_ + kConfigFiles[i]);
        noteFault(words);
    } else {
        checkSaveOutcome(s, step);
        checkLoadOutcome(s, step);
        const bool configClick = cmd == "click" && words.size() > 1 && words[1].text == "config";
        if (configClick || steps_ % 64 == 0) checkFiles(s, configClick);
    }
    checkTable(s, words);
    checkAxes(s);
    checkMonitor(s, step);
    countersSet_ = {};
    if (options_.treeSync && waitMs(step) >= 250) checkBasicTree(s);
}

void Invariants::checkSelection(app::Session& s) {
    const AppState& st = s.program()->state();
    if (st.moduleCodes != codes_ || st.moduleLabels != labels_)
        breach("shared state", "the module table changed after discovery");
    for (int slot = 1; slot <= 7; ++slot)
        if (st.moduleLabels[slot] != modules::moduleLabel(st.moduleCodes[slot], slot))
            breach("shared state", "slot " + std::to_string(slot) + " is labelled \"" + st.moduleLabels[slot] + '"');
    if (saved_ && !st.settingsSaved) breach("shared state", "settingsSaved went back to false");
    saved_ = st.settingsSaved;

    const std::string where = " (currentSlot " + std::to_string(st.currentSlot) + ", axisMask " +
                              std::to_string(st.axisMask) + ", axisIndex " + std::to_string(st.axisIndex) + ")";
    if (st.selectedModuleText.empty()) {
        if (st.axisMask != 0 || st.axisIndex != 0) breach("shared state", "a selection without a module" + where);
        return;
    }
    if (st.currentSlot < 1 || st.currentSlot > 7 || st.selectedModuleText != st.moduleLabels[st.currentSlot])
        breach("shared state", "selectedModuleText \"" + st.selectedModuleText + "\" is not the module of" + where);
    const auto code = st.moduleCodes[st.currentSlot];
    const int axes = modules::axisCount(code);
    const int mask = st.axisMask;
    const bool single = mask == 1 || mask == 2 || mask == 4 || mask == 8;
    if (single) {
        const int index = mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : 3;
        if (index >= axes || st.axisIndex != index) breach("shared state", "no such axis node" + where);
        if (st.selectionIsModule || st.selectedAxisText != kAxisLabels[index])
            breach("shared state", "an axis selection recorded as \"" + st.selectedAxisText + "\"" +
                                       (st.selectionIsModule ? " of a module node" : "") + where);
        lastIndex_ = st.axisIndex;
        return;
    }
    if (mask != modules::wholeModuleMask(code)) breach("shared state", "not one node" + where);
    if (!st.selectionIsModule) breach("shared state", "a whole-module mask for an axis node" + where);
    // The whole module, or the Advanced Feature dialog's selection, which leaves axisIndex as the
    // last selection in another dialog set it.
    const bool whole = st.axisIndex == axes;
    const bool advanced = axes == 4 && st.axisIndex >= 0 && st.axisIndex < 4 && st.axisIndex == lastIndex_;
    if (!whole && !advanced)
        breach("shared state", "axisIndex of no node" + where + " (before: " + std::to_string(lastIndex_) + ")");
    if (whole) lastIndex_ = st.axisIndex;
}

void Invariants::checkEchoes(app::Session& s) {
    // The calls of the last step that no row named stay candidates for one more step: a row may
    // come a moment after its call.
    drain(s);
    const std::size_t carried = carried_;
    std::vector<std::string> texts;
    for (auto& t : lists_) {
        texts.clear();
        checkList(s, t, texts);
        for (const auto& text : texts) {
            auto it = std::find(unmatchedCalls_.begin(), unmatchedCalls_.end(), text);
            if (it == unmatchedCalls_.end())
                breach("echo", "row \"" + text + "\" of list " + std::to_string(t.id) +
                                   " is not the echo of a call that was made");
            unmatchedCalls_.erase(it);
        }
    }
    const std::size_t drop = std::min(carried, unmatchedCalls_.size());
    unmatchedCalls_.erase(unmatchedCalls_.begin(), unmatchedCalls_.begin() + static_cast<std::ptrdiff_t>(drop));
    carried_ = unmatchedCalls_.size();
}

void Invariants::drain(app::Session& s) {
    auto& recorder = s.recorder();
    for (const auto& c : recorder.lines()) {
        noteCall(c);
        unmatchedCalls_.push_back(c);
    }
    recorder.clear();
    while (unmatchedCalls_.size() > kMaxUnmatched) {
        unmatchedCalls_.pop_front();
        if (carried_) --carried_;
    }
}

void Invariants::checkList(app::Session& s, ListTrack& t, std::vector<std::string>& newTexts) {
    const ui::Control& c = listDialog(*s.program(), t.dialog).control(t.id);
    const auto& rows = c.rows();
    const std::size_t n = rows.size();
    const std::string name = "list " + std::to_string(t.id);
    if (n < t.rows) breach("echo", name + " lost rows");
    const std::size_t k = n - t.rows;
    if (k == 0) {
        if (n > 0 && rowKey(rows[0]) != t.top[0]) breach("echo", name + ": the top row changed");
        return;
    }
    // A run's row n goes in at index n: while the list is shorter (a home search's last rows, after
    // its wait, in a list that holds only that run) it lands at the bottom. Such a list is short,
    // and its rows are all in `top`, which the check below follows.
    if (t.rows > 0 && rowKey(rows[n - 1]) != t.bottom && (t.dialog == 1 || t.rows > kTopRows))
        breach("echo", name + ": the oldest row changed");
    const std::size_t window = std::min(n, t.top.size() + k);
    std::vector<std::size_t> added;
    std::size_t j = 0;
    for (std::size_t i = 0; i < window; ++i) {
        if (j < t.top.size() && rowKey(rows[i]) == t.top[j]) ++j;
        else added.push_back(i);
    }
    if (j != t.top.size() || added.size() != k) breach("echo", name + ": rows changed or moved");

    if (t.dialog == 1) {
        // Every new row at the top, numbered on from the last one, newest first.
        for (std::size_t r = 0; r < k; ++r) {
            const auto& row = rows[r];
            const std::string tag = "Fun " + std::to_string(t.nextFun + static_cast<std::int64_t>(k - 1 - r));
            if (added[r] != r || row.cells.empty() || row.cells[0] != tag || row.image != 0 || row.selected)
                breach("echo", name + ": row " + std::to_string(r) + " is not \"" + tag + "\" at the top with image 0");
        }
        t.nextFun += static_cast<std::int64_t>(k);
        for (std::size_t r = k; r-- > 0;)
            newTexts.push_back(rows[r].cells.size() > 1 ? rows[r].cells[1] : std::string());
    } else {
        for (std::size_t i : added) {
            const auto& row = rows[i];
            int number = -1;
            const std::string tag = row.cells.empty() ? "" : row.cells[0];
            if (tag.size() > 1 && tag[0] == ' ') std::from_chars(tag.data() + 1, tag.data() + tag.size(), number);
            const std::string text = row.cells.size() > 1 ? row.cells[1] : "";
            if (number < 0 || tag != ' ' + std::to_string(number) || (number == 0) != text.empty() ||
                row.selected != (number % 2 == 0) || row.image != ui::kNoImage)
                breach("echo", name + ": row \"" + tag + "\" \"" + text + "\" is not a numbered row of a run");
            if (!text.empty()) newTexts.push_back(text);
        }
    }
    t.rows = n;
    t.top.clear();
    for (std::size_t i = 0; i < std::min(n, kTopRows); ++i) t.top.push_back(rowKey(rows[i]));
    t.bottom = rowKey(rows[n - 1]);
}

Invariants::FileTrack Invariants::look(const std::string& path) {
    FileTrack f;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return f;
    if (status.type() != std::filesystem::file_type::regular) {
        f.kind = FileTrack::Folder;
        return f;
    }
    std::ifstream in(path, std::ios::binary);
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f.kind = FileTrack::Whole;
    return f;
}

void Invariants::checkFiles(app::Session& s, bool mayHaveSaved) {
    const auto& table = s.program()->configTable().bytes;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        FileTrack now = look(folder_ + kConfigFiles[i]);
        FileTrack& before = files_[i];
        if (now.kind == before.kind && now.bytes == before.bytes) continue;
        const std::string name = kConfigFiles[i];
        if (!mayHaveSaved) breach("files", name + " changed without a save");
        if (now.kind != FileTrack::Whole) breach("files", name + " is gone after a save");
        if (now.bytes.size() != config::kConfigTableSize)
            breach("files", name + " holds " + std::to_string(now.bytes.size()) + " bytes, not a whole table");
        if (!std::equal(now.bytes.begin(), now.bytes.end(), table.begin()))
            breach("files", name + " is neither the previous file nor the table that was saved");
        before = std::move(now);
    }
}

// Saving changes nothing of the table, also when it fails; a load changes it only to a whole file.
void Invariants::checkTable(app::Session& s, const std::vector<tools::Word>& words) {
    namespace lc = layout::configuration;
    const auto& table = s.program()->configTable().bytes;
    const bool same = std::equal(table.begin(), table.end(), table_.begin(), table_.end());
    if (!same && words.size() == 3 && words[0].text == "click" && words[1].text == "config") {
        const std::string& id = words[2].text;
        const auto is = [&](int control) { return id == std::to_string(control); };
        if (is(lc::kSaveConfig) || is(lc::kSaveConfigIcon) || is(lc::kSwitchToTest) || is(lc::kSwitchToTestIcon))
            breach("files", "a save changed the table in memory");
        if (is(lc::kLoadConfig) || is(lc::kLoadConfigIcon)) {
            const AppState& st = s.program()->state();
            bool whole = false;
            for (const char* name : kConfigFiles) {
                const FileTrack f = look(folder_ + name);
                // Bytes past the table's size are not read.
                whole = whole || (f.kind == FileTrack::Whole && f.bytes.size() >= table.size() &&
                                  std::equal(table.begin(), table.end(), f.bytes.begin()));
            }
            if (!whole)
                breach("files", "a load of slot " + std::to_string(st.currentSlot) +
                                    " left the table neither as it was nor as a whole file");
        }
    }
    if (!same) table_.assign(table.begin(), table.end());
}

// What a call means for the axis checks: the counters or the servo set, a speed given.
void Invariants::noteCall(const std::string& call) {
    const auto open = call.find('(');
    const auto under = call.find('_');
    if (open == std::string::npos || under == std::string::npos || under > open) return;
    const std::string op = call.substr(under + 1, open - under - 1);
    std::vector<std::int64_t> args;
    for (std::size_t at = open + 1; at < call.size();) {
        std::int64_t v = 0;
        const auto [p, ec] = std::from_chars(call.data() + at, call.data() + call.size(), v);
        if (ec != std::errc()) break;
        args.push_back(v);
        at = static_cast<std::size_t>(p - call.data()) + 1;
    }
    if (args.empty() || args[0] < 1 || args[0] > 7) return;
    const auto card = static_cast<std::size_t>(args[0]);
    if (op == "REGISTRATION" || op == "RESET_CARD") countersSet_[card] = 0xf;
    if (op == "SET_LP" && args.size() > 1)
        countersSet_[card] |= static_cast<std::uint8_t>(args[1] & 0xf);
    // A ring counter turned on or off changes what the logic counter shows.
    if ((op == "VRING_ENABLE" || op == "VRING_DISABLE") && args.size() > 1)
        countersSet_[card] |= static_cast<std::uint8_t>(args[1] & 0xf);
    if (op == "SET_V" || op == "SET_HV" || op == "SET_MAX_V" || op == "SET_SV" || op == "SET_VV" ||
        op == "SET_VSV" || op == "AUTO_HOME" || op == "SET_HOME_MODE" || op == "CONTINUE_MOVE")
        for (std::size_t i = 1; i < args.size(); ++i)
            speedBound_[card] = std::max(speedBound_[card], args[i] < 0 ? -args[i] : args[i]);
}

// Every simulated axis: the logic counter counts the pulses the axis put out, no speed is above
// the speed range or above what the calls and the module's settings gave, none at rest, and
// nothing moves while EMG is active.
void Invariants::checkAxes(app::Session& s) {
    // The readout brings the card to the present time; the simulator is the session's own.
    auto& sim = const_cast<motion::sim::SimulatedModules&>(s.modules());
    for (int card = 1; card <= 7; ++card) {
        const motion::sim::SimModule* module = sim.module(card);
        for (int axis = 0; axis < 4; ++axis) {
            AxisTrack& before = axes_[static_cast<std::size_t>(card)][static_cast<std::size_t>(axis)];
            const auto r = sim.readout(card, axis);
            if (!r || !module) {
                before.known = false;
                continue;
            }
            const motion::sim::Axis& x = module->axes[static_cast<std::size_t>(axis)];
            const motion::sim::AxisSettings& set = x.settings();
            AxisTrack now;
            now.known = true;
            now.lp = r->logicPosition;
            now.pulses = x.pulsePosition();
            now.ring = set.ring.has_value();
            now.emg = sim.signals(card, axis)[motion::sim::Input::Emg];
            now.busy = r->busy;
            now.wasBusy = !before.known || before.busy;
            now.lpBefore = before.known ? before.lp : now.lp;
            // A move keeps the range it started with when the range changes under it.
            now.range = before.known && before.busy && now.busy ? std::max(before.range, set.speedRange) : set.speedRange;
            const std::string where = "card " + std::to_string(card) + " axis " + std::to_string(axis);
            const bool counterSet = countersSet_[static_cast<std::size_t>(card)] & (1u << axis);
            if (before.known && !counterSet) {
                // 32-bit counter: it wraps as the pulses go on.
                const auto gap = [](const AxisTrack& t) {
                    return static_cast<std::uint32_t>(t.lp) - static_cast<std::uint32_t>(t.pulses);
                };
                if (!before.ring && !now.ring && gap(now) != gap(before))
                    breach("axes", where + ": logic counter " + std::to_string(before.lp) + " -> " +
                                       std::to_string(now.lp) + " for the pulses " + std::to_string(before.pulses) +
                                       " -> " + std::to_string(now.pulses));
                if (options_.emgHolds && before.emg && now.emg && now.pulses != before.pulses)
                    breach("axes", where + " put out pulses " + std::to_string(before.pulses) + " -> " +
                                       std::to_string(now.pulses) + " while EMG is active");
            }
            // The module's own speeds count as given too: those it holds after a reset or got since.
            const std::int64_t given = std::max({speedBound_[static_cast<std::size_t>(card)], set.startSpeed,
                                                 set.driveSpeed, set.homeSpeed, module->vector.startSpeed,
                                                 module->vector.driveSpeed});
            const std::int64_t speed = r->speed < 0 ? -static_cast<std::int64_t>(r->speed) : r->speed;
            // An axis of an interpolation runs at its share of the vector speed, which the first
            // axis's range bounds when the line starts; a home search runs at its own speeds (the
            // four-axis search sends the stored maximum speed first, 0 when none was ever set).
            const bool overRange = !x.external() && !x.searching() && speed > now.range;
            if (overRange || speed > given || (speed && !r->busy))
                breach("axes", where + ": speed " + std::to_string(r->speed) + (r->busy ? "" : " at rest") +
                                   ", speed range " + std::to_string(now.range) + ", highest speed given " +
                                   std::to_string(given));
            before = now;
        }
    }
}

void Invariants::noteFault(const std::vector<tools::Word>& words) {
    if (words.size() != 3) return;
    const std::string& what = words[1].text;
    const std::string& arg = words[2].text;
    if (what == "write" || what == "read") {
        std::size_t n = 0;
        std::from_chars(arg.data(), arg.data() + arg.size(), n);
        (what == "write" ? writeFailsAfter_ : readFailsAfter_) = n;
    } else if (what == "disk") {
        if (arg == "full") writeFailsAfter_ = 0;
        if (arg == "sync") syncFails_ = true;
        if (arg == "ok") {
            writeFailsAfter_.reset();
            readFailsAfter_.reset();
            syncFails_ = false;
        }
    }
}

// Whether the step was an operator click on the Configuration dialog's `button` or its `picture`
// that reached its handler (the dialog shown, the control enabled and visible), with the message
// boxes it brought recorded.
bool Invariants::clickReached(app::Session& s, const tools::ScenarioStep& step, int button, int picture) {
    const auto& w = *step.words;
    if (w.size() != 3 || w[0].text != "click" || w[1].text != "config" || !step.boxes) return false;
    ui::Dialog& d = s.program()->configurationDialog();
    int id = 0;
    std::from_chars(w[2].text.data(), w[2].text.data() + w[2].text.size(), id);
    if ((id != button && id != picture) || !d.visible()) return false;
    const ui::Control* c = d.findControl(id);
    return c && c->enabled() && c->visible();
}

// A save the operator asked for is reported: "Error" when the file cannot be written whole (a
// write that fails part-way, a full disk, a flush that fails, a folder in its place, no module),
// and then the file is as it was; otherwise the file is the table and the saved message comes.
void Invariants::checkSaveOutcome(app::Session& s, const tools::ScenarioStep& step) {
    namespace lc = layout::configuration;
    if (!clickReached(s, step, lc::kSaveConfig, lc::kSaveConfigIcon)) return;
    const auto& boxes = *step.boxes;
    const bool error = std::find(boxes.begin(), boxes.end(), "Error") != boxes.end();
    const std::size_t file = fileOf(s.program()->state());
    const bool mustFail = file == files_.size() || files_[file].kind == FileTrack::Folder || syncFails_ ||
                          (writeFailsAfter_ && *writeFailsAfter_ < config::kConfigTableSize);
    const std::string name = file < files_.size() ? kConfigFiles[file] : "no file";
    if (mustFail) {
        if (!error) breach("files", "a save to " + name + " that cannot succeed was not reported as an error");
        if (file < files_.size()) {
            const FileTrack now = look(folder_ + kConfigFiles[file]);
            if (now.kind != files_[file].kind || now.bytes != files_[file].bytes)
                breach("files", "a save to " + name + " that failed changed the file");
        }
        return;
    }
    if (error || boxes.empty()) breach("files", "a save to " + name + " on a sound disk was not reported as done");
    const FileTrack now = look(folder_ + kConfigFiles[file]);
    const auto& table = s.program()->configTable().bytes;
    if (now.kind != FileTrack::Whole || now.bytes.size() != table.size() ||
        !std::equal(table.begin(), table.end(), now.bytes.begin()))
        breach("files", "a save reported as done did not leave the table in " + name);
}

// The configuration file of currentSlot's family (index into kConfigFiles); past the end: none.
std::size_t Invariants::fileOf(const AppState& st) {
    const auto family = modules::moduleFamily(st.moduleCodes[st.currentSlot]);
    if (family == modules::ModuleFamily::mcx4H) return 0;
    if (family == modules::ModuleFamily::mcx4MF) return 1;
    if (family == modules::ModuleFamily::mcx2MF) return 2;
    return std::size(kConfigFiles);
}

// A load the operator asked for takes a whole file, or says "Error" (no file, a folder in its
// place, a file shorter than the table, a read that fails part-way) and keeps the table.
void Invariants::checkLoadOutcome(app::Session& s, const tools::ScenarioStep& step) {
    namespace lc = layout::configuration;
    if (!clickReached(s, step, lc::kLoadConfig, lc::kLoadConfigIcon)) return;
    const std::size_t file = fileOf(s.program()->state());
    if (file >= files_.size()) return;  // no module, no file
    const auto& boxes = *step.boxes;
    const bool error = std::find(boxes.begin(), boxes.end(), "Error") != boxes.end();
    const FileTrack& f = files_[file];  // the file as it was before the load
    const std::size_t size = config::kConfigTableSize;
    const bool mustFail = f.kind != FileTrack::Whole || f.bytes.size() < size ||
                          (readFailsAfter_ && *readFailsAfter_ < size);
    const auto& table = s.program()->configTable().bytes;
    const std::string name = kConfigFiles[file];
    if (mustFail) {
        if (!error) breach("files", "a load of " + name + " that cannot succeed was not reported as an error");
        if (!std::equal(table.begin(), table.end(), table_.begin(), table_.end()))
            breach("files", "a load of " + name + " that failed changed the table");
        return;
    }
    if (error) breach("files", "a load of a whole " + name + " was reported as an error");
    if (!std::equal(table.begin(), table.end(), f.bytes.begin()))
        breach("files", "a load of " + name + " left the table unlike the file");
}

// The Basic Operation dialog's position display, once it runs: after a wait with the selected axis
// standing still the whole time, it shows that axis's counters and no speed.
void Invariants::checkMonitor(app::Session& s, const tools::ScenarioStep& step) {
    namespace lb = layout::basic_operation;
    if (waitMs(step) < 100) return;
    ui::Dialog& d = s.program()->basicOperationDialog();
    if (!s.loop().hasTimer(d, operation::BasicOperationDialog::kPositionsTimer)) return;
    const AppState& st = s.program()->state();
    const int mask = st.axisMask;
    const int axis = mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : mask == 8 ? 3 : -1;
    if (axis < 0 || st.currentSlot < 1 || st.currentSlot > 7) return;
    const AxisTrack& a = axes_[st.currentSlot][static_cast<std::size_t>(axis)];
    if (!a.known || a.busy || a.wasBusy || a.lp != a.lpBefore) return;
    auto& sim = const_cast<motion::sim::SimulatedModules&>(s.modules());
    const auto r = sim.readout(st.currentSlot, axis);
    if (!r) return;
    const std::string shown = d.control(lb::kLogicPosition).text();
    const std::string encoder = d.control(lb::kEncoderPosition).text();
    if (shown != std::to_string(r->logicPosition) || encoder != std::to_string(r->encoderPosition))
        breach("monitor", "the Basic Operation dialog shows LP " + shown + ", EP " + encoder + " for card " +
                              std::to_string(st.currentSlot) + " axis " + std::to_string(axis) + " at lp=" +
                              std::to_string(r->logicPosition) + " ep=" + std::to_string(r->encoderPosition));
}

void Invariants::checkBasicTree(app::Session& s) {
    const AppState& st = s.program()->state();
    if (st.selectedModuleText.empty()) return;
    const ui::Control& tree = s.program()->basicOperationDialog().control(layout::basic_operation::kTree);
    const ui::TreeNode* n = tree.node(tree.selectedItem());
    std::string module, axis;
    if (n && n->parent == ui::kNoItem) module = n->text;
    if (n && n->parent != ui::kNoItem) {
        axis = n->text;
        if (const ui::TreeNode* p = tree.node(n->parent)) module = p->text;
    }
    const bool ok = module == st.selectedModuleText && (st.selectionIsModule ? axis.empty() : axis == st.selectedAxisText);
    if (!ok)
        breach("tree sync", "the Basic Operation tree shows \"" + module + "\" \"" + axis + "\", the shared selection is \"" +
                                st.selectedModuleText + "\" " + (st.selectionIsModule ? "(module)" : '"' + st.selectedAxisText + '"'));
}

} // namespace tarvo::soak
