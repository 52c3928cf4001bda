// The scenario commands that act on the program and its platform: the rack, the program folder
// and its files, operator input, the simulated modules' inputs, faults, screenshots.
#include "tools/ScenarioEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace tarvo::tools::engine {

// rack_, folder_ and backend_ are handed over when doStart builds the session, so a line that
// changed them later would have no effect on it. doStart calls this too, which makes a second
// start line fail.
void Driver::beforeStart(const Line& l) {
    if (session_) fail(l, shownWord(l.words[0].text) + " must come before start");
}

void Driver::doRack(const Line& l) {
    beforeStart(l);
    // Rack lines add up: a second one fills further slots of the same rack, and a slot named twice
    // keeps the later code. A line without any SLOT=CODE still sets rack_, and doStart then
    // insists on the simulator.
    if (!rack_) rack_ = backplane::Rack{};
    for (std::size_t i = 1; i < l.words.size(); ++i) {
        const std::string& w = l.words[i].text;
        const auto eq = w.find('=');
        // For 3=R, eq is 1, the slot is read from "3" and the code from "R". A word without = gets
        // no slot, so it fails in the check below before eq + 1 is used.
        const auto slot = eq == std::string::npos ? std::nullopt : parseNumber(w.substr(0, eq));
        if (!slot || *slot < 1 || *slot > 7) fail(l, shownWord(w) + " is not SLOT=CODE with a slot 1 to 7");
        const auto code = backplane::parseModuleCode(w.substr(eq + 1));
        if (!code) fail(l, shownWord(w) + ": the code is not D, E, R, S, U or 0 to 255");
        (*rack_)[static_cast<std::size_t>(*slot)] = *code;
    }
}

void Driver::doFolder(const Line& l) {
    beforeStart(l);
    expectWords(l, 2, 2);
    if (l.words[1].text.empty()) fail(l, "empty folder");
    folder_ = resolved(l.words[1].text);
}

void Driver::doBackend(const Line& l) {
    beforeStart(l);
    expectWords(l, 2, 2);
    try {
        backend_ = motion::backend::Backend::load(resolved(l.words[1].text));
    } catch (const motion::backend::BackendError& e) {
        fail(l, e.what());
    }
}

void Driver::doStart(const Line& l) {
    beforeStart(l);
    expectWords(l, 1, 1);
    // The order of choice is a backend line, then the backend of the options, then the default
    // one. If none is set, backend_ stays empty and is passed to the session as it is.
    const std::string& named = options_.backend.empty() ? defaultBackend() : options_.backend;
    if (!backend_ && !named.empty()) {
        try {
            backend_ = motion::backend::Backend::load(named);
        } catch (const motion::backend::BackendError& e) {
            fail(l, e.what());
        }
    }
    app::SessionOptions o;
    if (folder_.empty()) {
        o.folder = temporaryFolder(l);
    } else {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder_, ec)) fail(l, "no folder " + shownWord(folder_));
        o.folder = folder_;
    }
    o.rack = rack_;
    o.recordCalls = true;  // print calls shows them; nothing else keeps them
    o.backend = backend_;
    try {
        session_ = std::make_unique<app::Session>(clock_, host_, o);
    } catch (const motion::backend::BackendError& e) {
        fail(l, e.what());
    }
    // Only the built session can tell whether it runs on the simulator, so a rack line is judged
    // here and not where it was read.
    if (rack_ && !session_->onSimulator())
        fail(l, "rack needs the simulator backend (the backend is " + session_->backend()->name() + ")");
    for (const auto& e : session_->rackErrors()) out_ << "rack-error " << quoted(e) << '\n';
    // Both hooks are set before session_->start(), so a wait or a box during start-up already
    // reaches them. pump() carries out further scenario lines while the program waits.
    session_->loop().setIdleHook([this] { pump(); });
    session_->loop().setMessageBoxObserver([this](const ui::MessageBoxRecord& r) {
        out_ << "box caption=" << quoted(r.request.caption) << " text=" << quoted(r.request.text)
             << " buttons=" << ui::buttonsName(r.request.buttons)
             << " icon=" << ui::iconName(r.request.icon) << " answer=" << ui::answerName(r.answer)
             << '\n';
        // Captions are gathered only for a feed, as observe() is what empties the list; in a plain
        // scenario it would only grow.
        if (feed_) boxCaptions_.push_back(r.request.caption);
    });
    session_->start();
}

// Makes the folder at the first call and returns the same one afterwards, so files put there
// before start are in the folder the session gets. The destructor removes it.
const std::string& Driver::temporaryFolder(const Line& l) {
    if (tempFolder_.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvo-script-XXXXXX").string();
        // mkdtemp writes the real name over the six X characters, hence the writable string tmpl.
        // tempFolder_ is set only after success, so the destructor has nothing to remove if this
        // fails.
        if (!mkdtemp(tmpl.data())) fail(l, "cannot create a temporary folder");
        tempFolder_ = tmpl;
    }
    return tempFolder_;
}

// Works before and after start, since programFolder() knows the folder in both cases. The content
// is either size=N, which gives N zero bytes (size=0 makes an empty file), or the name of a hex
// dump file.
void Driver::doPut(const Line& l) {
    expectWords(l, 3, 3);
    const std::string& name = programFileName(l, l.words[1]);
    const std::string& source = l.words[2].text;
    std::vector<std::uint8_t> bytes;
    // rfind from position 0 tests only the start of the word. A dump file whose own name begins
    // with size= needs a ./ in front.
    if (source.rfind("size=", 0) == 0) {
        const auto n = parseNumber(source.substr(5));
        if (!n || *n < 0 || *n > static_cast<long long>(kMaxPutSize))
            fail(l, shownWord(source) + " is not size=N with N from 0 to 16777216");
        bytes.assign(static_cast<std::size_t>(*n), 0);
    } else {
        const std::string path = (std::filesystem::path(options_.scenarioFolder) / source).string();
        // Only a regular file: a FIFO or device in its place must not hang the run.
        const files::ReadResult r = files::readFile(path, kMaxScenarioSize + 1);
        if (r.status != files::ReadStatus::Read)
            fail(l, "hex dump " + shownWord(source) + " cannot be read (" +
                        (r.error == EINVAL ? "not a regular file" : std::strerror(r.error)) + ")");
        if (r.bytes.size() > kMaxScenarioSize) fail(l, "hex dump " + shownWord(source) + " is larger than 4 MiB");
        const std::string text(r.bytes.begin(), r.bytes.end());
        try {
            bytes = parseHexDump(text);
        } catch (const std::invalid_argument& e) {
            fail(l, "hex dump " + shownWord(source) + " " + e.what());
        }
    }
    const std::string target = programFolder(l) + name;
    if (files::replaceFile(target, bytes.data(), bytes.size()) != files::ReplaceStatus::Replaced)
        fail(l, "cannot write " + shownWord(name) + " in the program folder");
}

void Driver::doClick(const Line& l) {
    expectWords(l, 3, 3);
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& c = control(l, d, l.words[2]);
    report(l, c.id(), d.click(c.id()), "control " + l.words[2].text + " cannot be clicked");
}

void Driver::doChoose(const Line& l) {
    expectWords(l, 4, 4);
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& c = control(l, d, l.words[2]);
    if (c.kind() != ui::ControlKind::ComboBox) fail(l, "control " + l.words[2].text + " is not a drop-down list");
    const auto n = parseNumber(l.words[3].text);
    // Items count from 0: a list of three takes 0, 1 and 2, and an empty list takes nothing.
    if (!n || *n < 0 || *n >= static_cast<long long>(c.items().size()))
        fail(l, shownWord(l.words[3].text) + " is not an item of list " + l.words[2].text);
    report(l, c.id(), d.choose(c.id(), static_cast<int>(*n)), "");
}

void Driver::doType(const Line& l) {
    expectWords(l, 4, 4);
    if (!l.words[3].quoted) fail(l, "the text to type goes in double quotes");
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& c = control(l, d, l.words[2]);
    report(l, c.id(), d.type(c.id(), l.words[3].text), "control " + l.words[2].text + " is not an edit");
}

void Driver::doWait(const Line& l) {
    expectWords(l, 2, 2);
    const auto ms = parseNumber(l.words[1].text);
    if (!ms || *ms < 0 || *ms > kMaxWaitMs) fail(l, shownWord(l.words[1].text) + " is not a time in milliseconds");
    // No time passes here; the wait is served by run() or pump(). A pending wait is extended: with
    // the clock at 0, wait 100 and wait 200 before start give 100, then 300. One already over does
    // not count: at 800 with waitUntil_ at 500, wait 200 gives 1000.
    waitUntil_ = std::max(waitUntil_, clock_.nowMs()) + *ms;
}

void Driver::doNode(const Line& l) {
    expectWords(l, 4, 5);
    if (!l.words[3].quoted || (l.words.size() == 5 && !l.words[4].quoted))
        fail(l, "node labels go in double quotes");
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& tree = control(l, d, l.words[2]);
    if (tree.kind() != ui::ControlKind::TreeView) fail(l, "control " + l.words[2].text + " is not a tree");
    ui::TreeItem found = ui::kNoItem;
    // Only the first root with the label is looked at, because of the break below. Among its
    // children the last one with the second label wins, as that loop runs on to the end.
    for (ui::TreeItem m : tree.roots()) {
        if (tree.node(m)->text != l.words[3].text) continue;
        if (l.words.size() == 4) {
            found = m;
        } else {
            for (ui::TreeItem a : tree.node(m)->children)
                if (tree.node(a)->text == l.words[4].text) found = a;
        }
        break;
    }
    if (found == ui::kNoItem) fail(l, "no such node in tree " + l.words[2].text);
    report(l, tree.id(), d.selectNode(tree.id(), found), "");
}

// The answer is only queued in host_; no dialog is looked up, so this line also works before
// start.
void Driver::doAnswer(const Line& l) {
    expectWords(l, 2, 2);
    const std::string& a = l.words[1].text;
    if (a == "yes") host_.queueAnswer(ui::MessageAnswer::Yes);
    else if (a == "no") host_.queueAnswer(ui::MessageAnswer::No);
    else if (a == "ok") host_.queueAnswer(ui::MessageAnswer::Ok);
    else fail(l, "answer yes, no or ok");
}

void Driver::doInput(const Line& l) {
    expectWords(l, 5, 5);
    const auto [slot, axis] = slotAndAxis(l, l.words[1], l.words[2]);
    const auto input = motion::sim::parseInputName(l.words[3].text);
    if (!input) fail(l, shownWord(l.words[3].text) + " is not an input (LMT+, LMT-, NHOME, HOME, Z, EMG, ALM, INP)");
    const std::string& state = l.words[4].text;
    if (state != "on" && state != "off") fail(l, "an input is switched on or off");
    session_->modules().forceInput(slot, axis, *input, state == "on");
}

void Driver::doForce(const Line& l) {
    expectWords(l, 5, 5);
    const auto [slot, axis] = slotAndAxis(l, l.words[1], l.words[2]);
    const auto input = motion::sim::parseInputName(l.words[3].text);
    if (!input) fail(l, shownWord(l.words[3].text) + " is not an input (LMT+, LMT-, NHOME, HOME, Z, EMG, ALM, INP)");
    const auto force = motion::sim::parseForceName(l.words[4].text);
    if (!force) fail(l, "an input is forced wired, on or off");
    session_->modules().forceInput(slot, axis, *input, *force);
}

void Driver::doDrag(const Line& l) {
    expectWords(l, 5, 5);
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& c = control(l, d, l.words[2]);
    if (c.kind() != ui::ControlKind::TravelBar) fail(l, "control " + l.words[2].text + " is not a travel bar");
    // findMark gives a negative index for an unknown mark. The position is checked only for being
    // a number; what dragMark makes of it comes back through report().
    const int mark = c.findMark(l.words[3].text);
    if (mark < 0) fail(l, shownWord(l.words[3].text) + " is not a mark of travel bar " + l.words[2].text);
    const auto pos = parseNumber(l.words[4].text);
    if (!pos) fail(l, shownWord(l.words[4].text) + " is not a position");
    report(l, c.id(), d.dragMark(c.id(), mark, *pos), "mark " + l.words[3].text + " cannot be dragged");
}

void Driver::doZoom(const Line& l) {
    expectWords(l, 4, 4);
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& c = control(l, d, l.words[2]);
    if (c.kind() != ui::ControlKind::TravelBar) fail(l, "control " + l.words[2].text + " is not a travel bar");
    const auto n = parseNumber(l.words[3].text);
    if (!n || *n < 1 || *n > ui::Control::kMaxZoom) fail(l, shownWord(l.words[3].text) + " is not a zoom 1 to 65536");
    report(l, c.id(), d.zoomTravel(c.id(), static_cast<int>(*n)), "");
}

void Driver::doTurn(const Line& l) {
    expectWords(l, 4, 4);
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& c = control(l, d, l.words[2]);
    if (c.kind() != ui::ControlKind::Dial) fail(l, "control " + l.words[2].text + " is not a dial");
    const auto n = parseNumber(l.words[3].text);
    if (!n || *n == 0 || *n < -kMaxDetents || *n > kMaxDetents)
        fail(l, "\"" + l.words[3].text + "\" is not a number of detents (-1000000 to 1000000, not 0)");
    report(l, c.id(), d.turn(c.id(), *n), "");
}

void Driver::doView(const Line& l) {
    expectWords(l, 7, 8);
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& c = control(l, d, l.words[2]);
    if (c.kind() != ui::ControlKind::Plot) fail(l, "control " + l.words[2].text + " is not a plot");
    double v[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto n = parseDecimal(l.words[3 + i].text);
        if (!n) fail(l, shownWord(l.words[3 + i].text) + " is not a number (such as 1250, -3.75 or 2.5e6)");
        v[i] = *n;
    }
    if (!(v[1] > v[0]) || !(v[3] > v[2])) fail(l, "a view goes from FROM to a greater TO and from LOW to a greater HIGH");
    ui::PlotView view;
    view.x = {v[0], v[1]};
    view.y = {v[2], v[3]};
    view.autoY = false;
    if (l.words.size() == 8) {
        if (l.words[7].text != "fit") fail(l, shownWord(l.words[7].text) + " is not fit (values fitted to the time shown)");
        view.autoY = true;
    }
    report(l, c.id(), d.movePlotView(c.id(), view), "plot " + l.words[2].text + " cannot show that view");
}

void Driver::doCursor(const Line& l) {
    expectWords(l, 5, 5);
    ui::Dialog& d = dialog(l, l.words[1]);
    ui::Control& c = control(l, d, l.words[2]);
    if (c.kind() != ui::ControlKind::Plot) fail(l, "control " + l.words[2].text + " is not a plot");
    const std::string& which = l.words[3].text;
    if (which != "1" && which != "2") fail(l, shownWord(which) + " is not a cursor (1 or 2)");
    std::optional<double> at;
    if (l.words[4].text != "none") {
        at = parseDecimal(l.words[4].text);
        if (!at) fail(l, shownWord(l.words[4].text) + " is not a time (such as 1250 or 1250.5) or none");
    }
    report(l, c.id(), d.placePlotCursor(c.id(), which == "1" ? 0 : 1, at),
           "plot " + l.words[2].text + " has no such cursor");
}

void Driver::doWheel(const Line& l) {
    expectWords(l, 4, 4);
    const auto [slot, axis] = slotAndAxis(l, l.words[1], l.words[2]);
    const auto n = parseNumber(l.words[3].text);
    if (!n || *n < -kMaxDetents || *n > kMaxDetents)
        fail(l, "\"" + l.words[3].text + "\" is not a number of detents (-1000000 to 1000000)");
    // The wheel is turned on the simulated module and not in a dialog, so no control is looked up
    // and report() has no part in it.
    session_->modules().turnWheel(slot, axis, *n);
}

void Driver::doAxisFault(const Line& l) {
    using motion::sim::AxisFault;
    using motion::sim::FaultKind;
    // The number of words depends on the fault, so only the minimum is checked here and each
    // branch checks its own.
    if (l.words.size() < 4) fail(l, "malformed \"axis-fault\" line");
    const auto [slot, axis] = slotAndAxis(l, l.words[1], l.words[2]);
    const std::string& name = l.words[3].text;
    // Reads word i as a number from lo to kMaxFaultCount. It indexes l.words directly, so the
    // number of words must have been checked before the call.
    auto count = [&](std::size_t i, long long lo, const char* what) {
        const auto n = parseNumber(l.words[i].text);
        if (!n || *n < lo || *n > motion::sim::kMaxFaultCount)
            fail(l, shownWord(l.words[i].text) + " is not " + what);
        return static_cast<std::int64_t>(*n);
    };
    motion::sim::SimulatedModules& sim = session_->modules();
    if (name == "clear") {
        expectWords(l, 4, 5);
        // Four words clear the axis as a whole, a fifth names the one kind to clear. Both return
        // early, as there is no fault to set.
        if (l.words.size() == 4) {
            sim.clearFaults(slot, axis);
            return;
        }
        const auto kind = motion::sim::parseFaultKindName(l.words[4].text);
        if (!kind) fail(l, shownWord(l.words[4].text) + " is not a fault (slip, dead-encoder, stuck, alarm, chatter)");
        sim.clearFault(slot, axis, *kind);
        return;
    }
    const auto kind = motion::sim::parseFaultKindName(name);
    if (!kind)
        fail(l, shownWord(name) + " is not a fault (slip N M, dead-encoder, stuck, alarm [after N], chatter MS, clear)");
    AxisFault fault;
    switch (*kind) {
    case FaultKind::Slip: {
        if (l.words.size() != 6) fail(l, "slip N M: the encoder loses N of every M pulses");
        const std::int64_t lost = count(4, 1, "a number of pulses 1 to 2147483647");
        const std::int64_t every = count(5, 1, "a number of pulses 1 to 2147483647");
        // slip 1 10 loses one pulse in ten. Equal numbers pass, so slip 5 5 loses them all, while
        // slip 6 5 fails here.
        if (lost > every) fail(l, "a slip cannot lose more pulses (" + l.words[4].text + ") than it counts (" +
                                      l.words[5].text + ")");
        fault = AxisFault::slip(lost, every);
        break;
    }
    case FaultKind::DeadEncoder:
    case FaultKind::Stuck:
        expectWords(l, 4, 4);
        fault = *kind == FaultKind::Stuck ? AxisFault::stuck() : AxisFault::deadEncoder();
        break;
    case FaultKind::Alarm:
        if (l.words.size() == 4) {
            fault = AxisFault::alarm();
            break;
        }
        // alarm after 500 has six words with the count in the last one, where 0 is allowed as
        // well. Plain alarm was handled above.
        if (l.words.size() != 6 || l.words[4].text != "after") fail(l, "alarm, or alarm after N pulses");
        fault = AxisFault::alarm(count(5, 0, "a number of pulses 0 to 2147483647"));
        break;
    case FaultKind::Chatter: {
        if (l.words.size() != 5) fail(l, "chatter MS: how long the limit switch chatters once reached");
        const auto ms = parseNumber(l.words[4].text);
        if (!ms || *ms < 1 || *ms > motion::sim::kMaxChatterMs)
            fail(l, shownWord(l.words[4].text) + " is not a time of 1 to 60000 ms");
        fault = AxisFault::chatter(*ms);
        break;
    }
    }
    sim.setFault(slot, axis, fault);
}

void Driver::doShot(const Line& l) {
    expectWords(l, 3, 3);
    ui::Dialog& d = dialog(l, l.words[1]);
    if (!options_.shooter) fail(l, "screenshots need the desktop build (Qt)");
    // A FIFO or device in place of the picture would block the writer: only a regular file.
    struct stat st {};
    // stat follows links, so a link to a FIFO is refused as well. If stat fails, as for a file not
    // there yet, the shooter is left to create it or report the failure.
    if (::stat(resolved(l.words[2].text).c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        fail(l, "cannot write " + shownWord(l.words[2].text) + ": not a regular file");
    if (!options_.shooter(d, resolved(l.words[2].text))) fail(l, "cannot write " + shownWord(l.words[2].text));
    // The path is printed as written in the scenario, not as resolved, so the output does not
    // depend on where the scenario folder lies.
    out_ << "shot " << l.words[1].text << ' ' << quoted(l.words[2].text) << '\n';
}

// faults_ keeps what earlier fault lines set, and the whole set is injected each time: fault write
// 100 followed by fault read 50 passes on both limits, until fault disk ok resets them. The folder
// and remove forms change the disk itself and leave faults_ alone.
void Driver::doFault(const Line& l) {
    expectWords(l, 3, 3);
    program(l);
    if (l.words[1].text == "write" || l.words[1].text == "read") {
        const auto n = parseNumber(l.words[2].text);
        if (!n || *n < 0) fail(l, "\"" + l.words[2].text + "\" is not a number of bytes");
        if (l.words[1].text == "write") faults_.writeFailsAfter = static_cast<std::size_t>(*n);
        else faults_.readFailsAfter = static_cast<std::size_t>(*n);
        session_->files().injectFaults(faults_);
        return;
    }
    if (l.words[1].text == "disk") {
        if (l.words[2].text == "full") faults_.writeFailsAfter = 0;
        else if (l.words[2].text == "sync") faults_.syncFails = true;
        else if (l.words[2].text == "ok") faults_ = {};
        else fail(l, "fault disk full, fault disk sync or fault disk ok");
        session_->files().injectFaults(faults_);
        return;
    }
    const std::string& name = l.words[2].text;
    // The name is joined to the program folder and deleted with everything below it, so it must be
    // a single entry: a dot would mean the folder itself, and two dots or a slash could lead out
    // of it.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        fail(l, shownWord(name) + " is not a file name of the program folder");
    const std::filesystem::path path = std::filesystem::path(session_->files().programFolder()) / name;
    std::error_code ec;
    if (l.words[1].text == "folder") {
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directory(path, ec);
    } else if (l.words[1].text == "remove") {
        // remove_all reports no error for a name that does not exist, so removing a missing file
        // passes.
        std::filesystem::remove_all(path, ec);
    } else {
        fail(l, "fault folder|remove NAME, fault write|read BYTES or fault disk full|sync|ok");
    }
    if (ec) fail(l, "cannot change " + shownWord(name) + ": " + ec.message());
}

void Driver::doClose(const Line& l) {
    expectWords(l, 2, 2);
    ui::Dialog& d = dialog(l, l.words[1]);
    // report() cannot be used here: it reads a third word, which a close line does not have.
    if (d.requestClose() == ui::InputResult::Ignored) out_ << "ignored " << l.words[1].text << " close\n";
}

void Driver::doKey(const Line& l) {
    expectWords(l, 3, 3);
    ui::Dialog& d = dialog(l, l.words[1]);
    // Only the keys that do something; F4 and F5 have no action yet.
    ui::Key key = ui::Key::Escape;
    if (l.words[2].text == ui::keyName(ui::Key::F1)) key = ui::Key::F1;
    else if (l.words[2].text == ui::keyName(ui::Key::F2)) key = ui::Key::F2;
    else if (l.words[2].text == ui::keyName(ui::Key::F3)) key = ui::Key::F3;
    else if (l.words[2].text != ui::keyName(ui::Key::Escape))
        fail(l, shownWord(l.words[2].text) + " is not a key (Esc, F1, F2 or F3)");
    if (d.key(key) == ui::InputResult::Ignored)
        out_ << "ignored " << l.words[1].text << ' ' << l.words[2].text << '\n';
}

void Driver::doExport(const Line& l) {
    expectWords(l, 3, 3);
    if (l.words[1].text != "scope") fail(l, "export scope FILE");
    app::Program& p = program(l);
    const std::string path = resolved(l.words[2].text);
    // A FIFO or device in place of the file would block the writer: only a regular file.
    struct stat st {};
    // A file that does not exist yet makes stat fail and so passes; replaceFile then has to create
    // it.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        fail(l, "cannot write " + shownWord(l.words[2].text) + ": not a regular file");
    const std::string text = p.scopeDialog().csv();
    if (files::replaceFile(path, text.data(), text.size()) != files::ReplaceStatus::Replaced)
        fail(l, "cannot write " + shownWord(l.words[2].text));
    out_ << "export scope " << quoted(l.words[2].text) << '\n';
}

void Driver::doPalette(const Line& l) {
    expectWords(l, 2, 2);
    // No session is needed, so a palette line may stand before start. The callback decides which
    // names it knows and returns false for the others.
    if (!options_.palette) fail(l, "palettes need the desktop build (Qt)");
    if (!options_.palette(l.words[1].text)) fail(l, "palette light or dark");
}

} // namespace tarvo::tools::engine
