/*
 * Turns draws from a single seeded generator into tarvo-script lines, one for each call of next().
 * The constructor flattens the four dialog templates into a weighted list of targets, and
 * beginRun() rebuilds the tree nodes and axes from the rack of the coming run. next() hands out
 * lines queued by a routine or a fault before it draws anything new. The choice of dialog leans on
 * shown_ and saved_, a model of the screen that follow() updates from the clicks sent, without any
 * answer from the program. Since every choice takes from random_, one draw added, removed or moved
 * changes everything that a seed produces after it.
 */
#include "tools/soak/Operator.h"

#include "modules/ModuleCode.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"
#include "tools/ScenarioDriver.h"

#include <algorithm>

namespace tarvo::soak {

namespace lm = layout::main_window;
namespace lc = layout::configuration;
namespace lb = layout::basic_operation;
namespace la = layout::advanced_feature;

// These words go straight into the script lines as the dialog argument, so they have to stay the
// ones the script commands accept.
const char* dialogWord(Dlg d) {
    switch (d) {
    case Dlg::Main: return "main";
    case Dlg::Config: return "config";
    case Dlg::Basic: return "basic";
    case Dlg::Advanced: return "advanced";
    }
    return "main";
}

namespace {

constexpr const char* kAxisLabels[] = {"Axis_X", "Axis_Y", "Axis_Z", "Axis_U"};
constexpr const char* kConfigFiles[] = {"mcx4H_Config.ini", "mcx4_Config.ini", "mcx2_Config.ini"};

// The main window has no tree and gives -1. Callers have to keep Dlg::Main away before they put
// the number into a line, as printAction() does with its own test.
int treeOf(Dlg d) {
    switch (d) {
    case Dlg::Config: return lc::kTree;
    case Dlg::Basic: return lb::kTree;
    case Dlg::Advanced: return la::kTree;
    case Dlg::Main: break;
    }
    return -1;
}

// How often the operator goes for a control of each kind; buttons that lead somewhere else and
// the file buttons come up as often as any other.
int weightOf(const ui::ControlTemplate& c) {
    using K = ui::ControlKind;
    // Weights count against the sum for the dialog: in a dialog whose weights add up to 100, a
    // tree of weight 12 gets 12 of 100 control actions. A weight of 0 keeps the control out of
    // targets_ altogether, as happens to a picture without the Notify style. Read-only edits and
    // hidden pictures stay in with weight 1, so they are still tried now and then.
    switch (c.kind) {
    case K::PushButton:
    case K::RadioButton:
    case K::CheckBox: return 4;
    case K::ComboBox: return 4;
    case K::Edit: return c.styles & ui::style::ReadOnly ? 1 : 4;
    case K::Picture:
    case K::Icon:
        if (!(c.styles & ui::style::Notify)) return 0;
        return c.styles & ui::style::Hidden ? 1 : 2;
    case K::TreeView: return 12;
    default: return 0;
    }
}

} // namespace

// Static controls share one id that names none of them, so they are skipped. dialogWeight_ must
// stay the exact sum of the weights listed in byDialog_ for that dialog, because controlAction()
// draws below that sum and expects to land on a target.
RandomOperator::RandomOperator(std::uint64_t seed, OperatorOptions options)
    : random_(seed), options_(options) {
    const std::pair<Dlg, const ui::DialogTemplate*> dialogs[] = {
        {Dlg::Main, &lm::dialogTemplate()},
        {Dlg::Config, &lc::dialogTemplate()},
        {Dlg::Basic, &lb::dialogTemplate()},
        {Dlg::Advanced, &la::dialogTemplate()},
    };
    for (const auto& [d, tpl] : dialogs) {
        for (const auto& c : tpl->controls) {
            if (c.id == ui::kStaticId) continue;
            const int w = weightOf(c);
            if (w == 0) continue;
            // The index is taken before the push_back below and so names the element about to be
            // added. Indexes stay valid while targets_ grows, which pointers into it would not.
            byDialog_[static_cast<std::size_t>(d)].push_back(targets_.size());
            dialogWeight_[static_cast<std::size_t>(d)] += w;
            targets_.push_back({d, c.id, c.kind, static_cast<int>(c.items.size()),
                                (c.styles & ui::style::ReadOnly) != 0, w});
        }
    }
}

// Of 100 files, about 4 are missing, 3 are a folder and the rest are text. The generator is asked
// only for what the chosen form needs, so a missing file costs one draw and a text many.
RandomOperator::RackFile RandomOperator::nextRackFile() {
    static constexpr const char* kCodes[] = {"D", "E", "R", "S", "U"};
    const int form = static_cast<int>(random_.below(100));
    if (form < 4) return {RackFile::Missing, {}};
    if (form < 7) return {RackFile::Folder, {}};
    std::string text;
    if (random_.chance(30)) text += "# rack of the day\n";
    const int shape = static_cast<int>(random_.below(100));
    // The text here is either empty or just the comment line, which gives a rack file that names
    // no module.
    if (shape < 4) return {RackFile::Text, text};  // no module at all
    for (int slot = 1; slot <= 7; ++slot) {
        // One draw settles the slot: 0 to 39 leaves it empty, 40 to 93 writes one of the five
        // letters, 94 to 96 writes 67, and 97 to 99 writes a number from 0 to 255 that need not
        // belong to a known module. With slot 3 and a draw of 95 the line starts with "3 67" or
        // the same with a tab.
        const int r = static_cast<int>(random_.below(100));
        if (r < 40) continue;
        text += std::to_string(slot) + (random_.chance(20) ? "\t" : " ");
        if (r < 94) text += kCodes[random_.below(5)];
        else if (r < 97) text += "67";
        else text += std::to_string(random_.below(256));
        if (random_.chance(10)) text += "   # module";
        text += random_.chance(10) ? "\r\n" : "\n";
    }
    if (shape >= 92) {  // a line with a mistake: the whole file is refused, the default rack is used
        static constexpr const char* kBad[] = {"9 E\n", "3 e\n", "4\n", "5 R R\n", "2 E\n2 D\n", "x\n"};
        text += kBad[random_.below(std::size(kBad))];
    }
    return {RackFile::Text, text};
}

int RandomOperator::nextRunLength() {
    return static_cast<int>(random_.between(options_.minRunActions, options_.maxRunActions));
}

// Takes the rack as the program will see it, so it must be called before the first next() of a
// run; otherwise the lines would name modules of the previous rack.
void RandomOperator::beginRun(const backplane::Rack& rack) {
    nodes_.clear();
    fourAxisModules_.clear();
    axes_.clear();
    for (int slot = 1; slot <= 7; ++slot) {
        const auto code = rack[static_cast<std::size_t>(slot)];
        const int axes = modules::axisCount(code);
        // A module without axes gets no node and no entry in axes_, so no tree selection, input or
        // wheel line will name its slot.
        if (axes == 0) continue;
        const std::string label = modules::moduleLabel(code, slot);
        const bool four = axes == 4;
        nodes_.push_back({label, "", four});
        // A module of four axes in slot 4 adds five nodes, its own with an empty axis and one for
        // each axis, and four (slot, axis) pairs. kAxisLabels has four entries, so axisCount()
        // must not exceed 4.
        for (int a = 0; a < axes; ++a) {
            nodes_.push_back({label, kAxisLabels[a], four});
            axes_.push_back({slot, a});
        }
        if (four) fourAxisModules_.push_back(label);
    }
    // A fresh run shows just the main window. Lines left in queued_ belong to a routine of the
    // last run and would otherwise open this one.
    shown_ = {true, false, false, false};
    saved_ = false;
    queued_.clear();
    // Drawn here and kept, because endOfRun() is const and cannot draw from random_ itself.
    closeAtEnd_ = random_.chance(30);
}

Dlg RandomOperator::pickDialog() {
    // Mostly a dialog the operator sees (a working dialog over the main window), sometimes any.
    if (random_.chance(85)) {
        // With a working dialog open, about 72 of 100 picks (85% of 85%) go to one of those seen.
        // The remaining 15% are spread over all four dialogs, so clicks also reach dialogs that
        // are not on the screen.
        std::vector<Dlg> seen;
        for (Dlg d : {Dlg::Config, Dlg::Basic, Dlg::Advanced})
            if (shown_[static_cast<std::size_t>(d)]) seen.push_back(d);
        if (!seen.empty() && random_.chance(85)) return seen[random_.below(seen.size())];
        return Dlg::Main;
    }
    return static_cast<Dlg>(random_.below(4));
}

std::string RandomOperator::next() {
    // A routine starts only on an empty queue, so two routines never mix. It may queue nothing
    // when no working dialog is shown, which is why the queue is tested again before a line is
    // taken.
    if (queued_.empty() && random_.chance(4)) routine();
    if (!queued_.empty()) {
        std::string line = std::move(queued_.front());
        queued_.pop_front();
        return line;
    }
    // The limits are cumulative shares of 1000: 110 waits, 30 answers, 10 prints and so on, with
    // at least 786 left for controls. When a kind is switched off, its share falls to the next
    // test that holds, not straight to the controls: a draw of 152 without faults becomes an input
    // change if inputs are on and there are axes.
    const int r = static_cast<int>(random_.below(1000));
    if (r < 110) return waitAction();
    if (r < 140) {
        static constexpr const char* kAnswers[] = {"answer yes", "answer no", "answer ok"};
        return kAnswers[random_.below(3)];
    }
    if (r < 150) return printAction();
    if (r < 156 && options_.faults) return faultAction();
    if (r < 186 && options_.inputs && !axes_.empty()) return inputAction();
    if (r < 201 && options_.wheel && !axes_.empty()) return wheelAction();
    if (r < 206 && options_.close) {
        // Adding 1 skips Dlg::Main, so a close of the main window comes only from endOfRun(),
        // where no action is left to follow it.
        const Dlg d = static_cast<Dlg>(1 + random_.below(3));  // a working dialog: its Return
        shown_[static_cast<std::size_t>(d)] = false;
        return std::string("close ") + dialogWord(d);
    }
    if (r < 214 && options_.axisFaults && !axes_.empty()) return axisFaultAction();
    return controlAction(pickDialog());
}

std::string RandomOperator::controlAction(Dlg d) {
    const auto& list = byDialog_[static_cast<std::size_t>(d)];
    // Walks the list and takes each weight off the draw until it falls inside one. With weights 4,
    // 4 and 12 a draw of 9 becomes 5, then 1, and lands on the third target. The draw is below the
    // sum of the weights, so t is set when the loop ends. The dialog needs at least one target and
    // a combo box at least one item, since Random::below() requires n > 0.
    std::uint64_t pick = random_.below(static_cast<std::uint64_t>(dialogWeight_[static_cast<std::size_t>(d)]));
    const Target* t = nullptr;
    for (std::size_t i : list) {
        if (pick < static_cast<std::uint64_t>(targets_[i].weight)) {
            t = &targets_[i];
            break;
        }
        pick -= static_cast<std::uint64_t>(targets_[i].weight);
    }
    const std::string dlg = dialogWord(d);
    const std::string id = std::to_string(t->id);
    using K = ui::ControlKind;
    switch (t->kind) {
    case K::ComboBox:
        return "choose " + dlg + ' ' + id + ' ' + std::to_string(random_.below(static_cast<std::uint64_t>(t->items)));
    case K::Edit: return "type " + dlg + ' ' + id + ' ' + tools::quoted(typedText());
    case K::TreeView: return nodeAction(d);
    default:
        // The model is moved as the click is handed out, so the next pickDialog() already counts
        // on its effect.
        follow(d, t->id);
        return "click " + dlg + ' ' + id;
    }
}

std::string RandomOperator::nodeAction(Dlg d) {
    // A tree that is switched off or has no fitting node yields a wait instead, so the caller
    // still gets exactly one line to send.
    if (!options_.trees[static_cast<std::size_t>(d)]) return waitAction();
    const std::string head = std::string("node ") + dialogWord(d) + ' ' + std::to_string(treeOf(d)) + ' ';
    if (d == Dlg::Advanced) {
        if (fourAxisModules_.empty()) return waitAction();
        return head + tools::quoted(fourAxisModules_[random_.below(fourAxisModules_.size())]);
    }
    if (nodes_.empty()) return waitAction();
    const Node& n = nodes_[random_.below(nodes_.size())];
    // A node with an empty axis is the module itself, and the line then carries one label instead
    // of two.
    return head + tools::quoted(n.module) + (n.axis.empty() ? "" : ' ' + tools::quoted(n.axis));
}

std::string RandomOperator::typedText() {
    const int r = static_cast<int>(random_.below(100));
    if (r < 60) {
        static constexpr std::int64_t kRanges[] = {10, 1000, 100000, 8000000};
        const std::int64_t top = kRanges[random_.below(std::size(kRanges))];
        // Only 15 of 100 of these numbers come from -top to top, and about half of those are
        // negative; the others lie from 0 to top. Drawing the range first makes small values as
        // common as large ones.
        const std::int64_t v = random_.between(random_.chance(15) ? -top : 0, top);
        return std::to_string(v);
    }
    if (r < 80) {
        static constexpr const char* kExtreme[] = {"2147483647", "-2147483648", "2147483646", "-2147483647",
                                                   "0", "-1", "1", "65535", "65536", "-32768", "255", "256"};
        return kExtreme[random_.below(std::size(kExtreme))];
    }
    // Mostly texts that are no plain number or do not fit: 2147483648 and -2147483649 lie one step
    // outside the signed 32-bit range. A few, such as 42 with blanks around it or behind many
    // zeros, do hold a number that fits.
    static constexpr const char* kBad[] = {"", "abc", "12x", "2147483648", "-2147483649", "99999999999",
                                           " ", "+-3", "1e5", "0x10", "3.5", "-", "+", "--1", " 42 ",
                                           "\"7\"", "\xef\xbc\x91\xef\xbc\x92", "1 2",
                                           "000000000000000000000000000000000000042",
                                           "9999999999999999999999999999999999999999"};
    return kBad[random_.below(std::size(kBad))];
}

std::string RandomOperator::waitAction() {
    // Half of the waits last up to 60 ms, so that the next action often meets a move still under
    // way; 30 in 100 reach up to 300 ms and the last 20 up to 2 s.
    const int r = static_cast<int>(random_.below(100));
    std::int64_t ms;
    if (r < 50) ms = random_.between(0, 60);
    else if (r < 80) ms = random_.between(60, 300);
    else ms = random_.between(300, 2000);
    return "wait " + std::to_string(ms);
}

std::string RandomOperator::printAction() {
    // The dialog is drawn before the kind of print, even where "print state" then ignores it.
    // Moving the draw into the cases would change the stream of every seed.
    const Dlg d = static_cast<Dlg>(random_.below(4));
    switch (random_.below(4)) {
    case 0: return "print state";
    case 1: return std::string("print dialog ") + dialogWord(d);
    case 2:
        if (d != Dlg::Main) return std::string("print tree ") + dialogWord(d) + ' ' + std::to_string(treeOf(d));
        return "print state";
    default: {
        // Controls are drawn evenly here, without their weights, so rarely used ones are printed
        // as often as the rest.
        const auto& list = byDialog_[static_cast<std::size_t>(d)];
        const Target& t = targets_[list[random_.below(list.size())]];
        return std::string("print control ") + dialogWord(d) + ' ' + std::to_string(t.id);
    }
    }
}

std::string RandomOperator::faultAction() {
    // The name is drawn first for all kinds, including the disk faults that do not use it. The
    // shares are 10 folder, 20 remove, 15 write, 8 read, 7 full, 5 sync, 10 replaced file and 25
    // disk well again.
    const char* name = kConfigFiles[random_.below(std::size(kConfigFiles))];
    const int r = static_cast<int>(random_.below(100));
    if (r < 10) return std::string("fault folder ") + name;
    if (r < 30) return std::string("fault remove ") + name;
    if (r < 45) return "fault write " + std::to_string(random_.below(7488));
    if (r < 53) return "fault read " + std::to_string(random_.below(7488));
    if (r < 60) return "fault disk full";
    if (r < 65) return "fault disk sync";
    if (r < 75) {
        // A file of another size in its place: damaged, empty, a table of zeros, one too long.
        static constexpr int kSizes[] = {0, 100, 7487, 7488, 7489, 20000};
        // The put goes to the back of the queue while the remove is returned, so a caller has to
        // send the returned line ahead of what was queued. next() does so because it gets here
        // only with an empty queue; routine() has to arrange the order itself.
        queued_.push_back(std::string("put ") + name + " size=" + std::to_string(kSizes[random_.below(std::size(kSizes))]));
        return std::string("fault remove ") + name;  // put writes only where no folder is
    }
    return "fault disk ok";
}

// What an operator does in a row on the dialog in front: an axis, a driving mode, then a move,
// a home search or a stop (Basic Operation); a module, a mode, then a move (Advanced Feature).
// Single random actions rarely line these up.
void RandomOperator::routine() {
    const bool basic = shown_[static_cast<std::size_t>(Dlg::Basic)];
    const bool advanced = shown_[static_cast<std::size_t>(Dlg::Advanced)];
    // When Configuration is the only working dialog shown, this branch is certain; beside another
    // one it is taken 40 times in 100.
    if (shown_[static_cast<std::size_t>(Dlg::Config)] && options_.faults && (random_.chance(40) || (!basic && !advanced))) {
        // Configuration: a fault of the disk or the file, then Save or Load, and the disk well again.
        const auto at = static_cast<std::ptrdiff_t>(queued_.size());
        std::string fault = faultAction();  // may queue a line that follows it
        queued_.insert(queued_.begin() + at, std::move(fault));
        static constexpr int kFile[] = {lc::kSaveConfig, lc::kLoadConfig, lc::kSaveConfigIcon, lc::kLoadConfigIcon};
        queued_.push_back("click config " + std::to_string(kFile[random_.below(std::size(kFile))]));
        // In the other half of the cases the fault stays in force and meets later saves and loads.
        if (random_.chance(50)) queued_.push_back("fault disk ok");
        return;
    }
    if (!basic && !advanced) return;
    const Dlg d = basic && (!advanced || random_.chance(60)) ? Dlg::Basic : Dlg::Advanced;
    const std::string w = dialogWord(d);
    // The mode and movement buttons clicked through this helper open or close none of the dialogs
    // in shown_, so follow() is not needed for them.
    auto click = [&](int id) { queued_.push_back("click " + w + ' ' + std::to_string(id)); };
    if (d == Dlg::Basic) {
        if (options_.trees[static_cast<std::size_t>(Dlg::Basic)] && !nodes_.empty() && random_.chance(70)) {
            const Node& n = nodes_[random_.below(nodes_.size())];
            // If the draw hits a module node, no selection is queued and the routine works on
            // whatever is selected already.
            if (!n.axis.empty())
                queued_.push_back("node basic " + std::to_string(lb::kTree) + ' ' + tools::quoted(n.module) + ' ' +
                                  tools::quoted(n.axis));
        }
        static constexpr int kModes[] = {lb::kPointToPoint, lb::kContinuous, lb::kManualPulser, lb::kHome};
        static constexpr int kGo[] = {lb::kForward, lb::kBackward, lb::kStop, lb::kForwardPicture,
                                      lb::kBackwardPicture, lb::kStopPicture};
        // The order matters: the mode is set first, then perhaps the pulse count, and the movement
        // button comes last so that it acts on both.
        click(kModes[random_.below(std::size(kModes))]);
        if (random_.chance(30)) queued_.push_back("type basic " + std::to_string(lb::kOutputPulse) + ' ' +
                                                  tools::quoted(typedText()));
        click(kGo[random_.below(std::size(kGo))]);
        if (options_.wheel && !axes_.empty() && random_.chance(30)) queued_.push_back(wheelAction());
    } else {
        if (options_.trees[static_cast<std::size_t>(Dlg::Advanced)] && !fourAxisModules_.empty() && random_.chance(50))
            queued_.push_back("node advanced " + std::to_string(la::kTree) + ' ' +
                              tools::quoted(fourAxisModules_[random_.below(fourAxisModules_.size())]));
        static constexpr int kModes[] = {la::kLinear2D, la::kLinear3D, la::kCircular};
        static constexpr int kGo[] = {la::kForward, la::kBackward, la::kStop, la::kForwardIcon, la::kBackwardIcon};
        click(kModes[random_.below(std::size(kModes))]);
        click(kGo[random_.below(std::size(kGo))]);
    }
    // The wait gives a move time to run; without it the next action comes right after the button.
    if (random_.chance(50)) queued_.push_back(waitAction());
}

std::string RandomOperator::inputAction() {
    static constexpr const char* kInputs[] = {"LMT+", "LMT-", "NHOME", "HOME", "Z", "EMG", "ALM", "INP"};
    // The callers make sure that axes_ is not empty, which below() needs. The same holds for
    // wheelAction() and axisFaultAction().
    const auto [slot, axis] = axes_[random_.below(axes_.size())];
    return "input " + std::to_string(slot) + ' ' + std::to_string(axis) + ' ' +
           kInputs[random_.below(std::size(kInputs))] + (random_.chance(50) ? " on" : " off");
}

std::string RandomOperator::wheelAction() {
    const auto [slot, axis] = axes_[random_.below(axes_.size())];
    // Nine turns in ten are at most 20 detents either way, and 0 is possible; the tenth may reach
    // 100000 for a long run of pulses at once.
    const std::int64_t detents = random_.chance(90) ? random_.between(-20, 20) : random_.between(-100000, 100000);
    return "wheel " + std::to_string(slot) + ' ' + std::to_string(axis) + ' ' + std::to_string(detents);
}

// A fault of an axis's machine, or the faults cleared (as often as a fault is set, so that most
// of the time most axes are sound).
std::string RandomOperator::axisFaultAction() {
    const auto [slot, axis] = axes_[random_.below(axes_.size())];
    const std::string head = "axis-fault " + std::to_string(slot) + ' ' + std::to_string(axis) + ' ';
    static constexpr const char* kNames[] = {"slip", "dead-encoder", "stuck", "alarm", "chatter"};
    const int r = static_cast<int>(random_.below(100));
    // Half of the draws clear: 40 in 100 all faults of the axis, 10 in 100 a single named one,
    // which need not have been set.
    if (r < 40) return head + "clear";
    if (r < 50) return head + "clear " + kNames[random_.below(std::size(kNames))];
    switch (random_.below(5)) {
    case 0: {
        static constexpr std::int64_t kEvery[] = {2, 10, 1000, 2147483647};
        // The first number is drawn from 1 up to the second, so it is never 0 and never larger:
        // with 10 drawn, "slip 3 10" is possible and "slip 11 10" is not.
        const std::int64_t every = kEvery[random_.below(std::size(kEvery))];
        return head + "slip " + std::to_string(random_.between(1, every)) + ' ' + std::to_string(every);
    }
    case 1: return head + "dead-encoder";
    case 2: return head + "stuck";
    case 3:
        if (random_.chance(40)) return head + "alarm";
        return head + "alarm after " + std::to_string(random_.chance(90) ? random_.between(0, 50000) : 2147483647);
    default: return head + "chatter " + std::to_string(random_.chance(90) ? random_.between(1, 2000) : 60000);
    }
}

// Mirrors which dialogs a click opens or closes. A click on a working dialog believed closed
// changes nothing, while the main window counts as present. The indexes 1, 2 and 3 below follow
// the order of Dlg. The model just steers pickDialog() and routine(), so a wrong belief shifts the
// mix of actions and makes no line invalid.
void RandomOperator::follow(Dlg d, int id) {
    auto show = [&](Dlg x, bool on) { shown_[static_cast<std::size_t>(x)] = on; };
    switch (d) {
    case Dlg::Main:
        if (id == lm::kConfiguration || id == lm::kConfigurationIcon) show(Dlg::Config, true);
        // The two working dialogs count as opened from the main window only after a save or a
        // switch to the test has been clicked in this run.
        if (saved_ && (id == lm::kBasicOperation || id == lm::kBasicPicture)) show(Dlg::Basic, true);
        if (saved_ && (id == lm::kAdvancedFeature || id == lm::kAdvancedPicture)) show(Dlg::Advanced, true);
        break;
    case Dlg::Config:
        if (!shown_[1]) break;
        if (id == lc::kReturn || id == lc::kReturnIcon) show(Dlg::Config, false);
        if (id == lc::kSwitchToTest || id == lc::kSwitchToTestIcon) {
            saved_ = true;
            show(Dlg::Config, false);
            show(Dlg::Basic, true);
        }
        // Set by the click alone; whether the save went through is not known here.
        if (id == lc::kSaveConfig || id == lc::kSaveConfigIcon) saved_ = true;
        break;
    case Dlg::Basic:
        if (!shown_[2]) break;
        if (id == lb::kReturn || id == lb::kReturnIcon) show(Dlg::Basic, false);
        if (id == lb::kSwitchToConfiguration || id == lb::kSwitchToConfigurationIcon) {
            show(Dlg::Basic, false);
            show(Dlg::Config, true);
        }
        break;
    case Dlg::Advanced:
        if (shown_[3] && (id == la::kReturn || id == la::kReturnIcon)) show(Dlg::Advanced, false);
        break;
    }
}

std::vector<std::string> RandomOperator::endOfRun() const {
    std::vector<std::string> lines;
    // The emergency stop first: an axis that stops slowly with a tiny deceleration could take
    // minutes to stand still, and a home search's wait ends only when it does.
    std::vector<int> slots;
    // Each module with axes has exactly one entry with axis 0, so this collects each slot once.
    for (const auto& [slot, axis] : axes_)
        if (axis == 0) slots.push_back(slot);
    if (options_.inputs)
        for (int slot : slots) lines.push_back("input " + std::to_string(slot) + " 0 EMG on");
    lines.push_back("click main " + std::to_string(lm::kBasicOperation));
    for (const Node& n : nodes_) {
        // Without a Basic Operation tree no axis can be selected, and the list shrinks to the
        // emergency stops, the opening click and the wait.
        if (n.axis.empty() || !options_.trees[static_cast<std::size_t>(Dlg::Basic)]) continue;
        lines.push_back("node basic " + std::to_string(lb::kTree) + ' ' + tools::quoted(n.module) + ' ' +
                        tools::quoted(n.axis));
        // The mode change has to come before the stop, and both need the axis selected by the line
        // above. For one module of four axes, with inputs and the tree on, the whole list has 16
        // lines: 1 on, 1 click, 4 times 3, 1 wait, 1 off.
        lines.push_back("click basic " + std::to_string(lb::kPointToPoint));
        lines.push_back("click basic " + std::to_string(lb::kStop));
    }
    // runSoak() finds this line by its leading "wait " and checks after it that no handler is
    // still waiting, so a second wait in this list would be checked as well.
    lines.push_back("wait 5000");
    if (options_.inputs)
        for (int slot : slots) lines.push_back("input " + std::to_string(slot) + " 0 EMG off");
    if (options_.close && closeAtEnd_) lines.push_back("close main");  // the program ends
    return lines;
}

} // namespace tarvo::soak
