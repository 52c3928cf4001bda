#include "tools/ScenarioEngine.h"

#include "tools/ControlNames.h"
#include "platform/files/ShownText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace tarvo::tools {
namespace engine {

// Returns nothing for a blank or # line, though the callers still count it. For "  wait 5" with a
// carriage return at the end, first is 2 and last is 7, so the text kept for the echo is "wait 5".
std::optional<Line> makeLine(int number, const std::string& raw) {
    const auto first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') return std::nullopt;
    Line l;
    l.number = number;
    const auto last = raw.find_last_not_of(" \t\r");
    l.text = raw.substr(first, last - first + 1);
    try {
        l.words = splitWords(raw);
    } catch (const std::invalid_argument& e) {
        throw ScenarioError(number, e.what());
    }
    return l;
}

namespace {
std::string& defaultBackendPath() {
    static std::string path;
    return path;
}
} // namespace

const std::string& defaultBackend() { return defaultBackendPath(); }

std::optional<long long> parseNumber(const std::string& s) {
    long long v = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    // from_chars takes a minus but no plus, so the plus is skipped by hand. The whole word must be
    // used up and fit: 5x, an empty word or a number beyond long long gives nullopt.
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || b == e) return std::nullopt;
    return v;
}

std::optional<double> parseDecimal(const std::string& s) {
    double v = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
    if (ec != std::errc() || p != e || b == e || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string withoutControlBytes(const std::string& text) { return files::withoutControlBytes(text); }

// The session goes first, as it may still use the temporary folder. The error_code keeps
// remove_all from throwing out of the destructor. A folder named by the scenario stays.
Driver::~Driver() {
    session_.reset();
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

void Driver::run() {
    for (;;) {
        // Time moves on before a line is asked for, so a wait at the very end of a scenario is
        // still served.
        if (session_ && clock_.nowMs() < waitUntil_) {
            session_->loop().advanceTo(waitUntil_);
        } else if (session_ && waiting_) {
            // The wait ended inside a handler's pause: its due ticks come before it is reported.
            session_->loop().deliverDueTicks();
        }
        waitDone();
        if (!haveLine()) break;
        dropCarriedOut();
        // pc_ moves on before the line runs, so a pump() called from within it continues with the
        // next line instead of repeating this one.
        carryOut(lines_[pc_++]);
    }
}

void Driver::pump() {
    ++depth_;
    // Lowers depth_ also when a line fails and its ScenarioError passes through here.
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{depth_};
    if (feed_ && feed_->idle && session_) feed_->idle(*session_);
    // A wait line carried out below moves waitUntil_ ahead and ends the loop; control returns to
    // the waiting program, and a later call goes on from there.
    if (clock_.nowMs() >= waitUntil_) waitDone();
    while (clock_.nowMs() >= waitUntil_ && haveLine()) carryOut(lines_[pc_++]);
    if (!haveLine()) {
        // Taken once, at the first call that finds no line left, so the limit below counts from
        // then and ends a program that would wait forever.
        if (endedAt_ < 0) endedAt_ = clock_.nowMs();
        if (clock_.nowMs() - endedAt_ > kMaxWaitAfterEndMs)
            throw ScenarioError(lines_.empty() ? feedLines_ : lines_.back().number,
                                "the program is still waiting after the end of the scenario");
    }
}

bool Driver::haveLine() {
    if (pc_ < lines_.size()) return true;
    while (feed_ && !feedEnded_) {
        std::optional<std::string> raw = feed_->next ? feed_->next() : std::nullopt;
        if (!raw) {
            feedEnded_ = true;
            break;
        }
        // Blank and # lines are counted too, so an error names the line as the feed gave it.
        if (std::optional<Line> l = makeLine(++feedLines_, *raw)) {
            lines_.push_back(std::move(*l));
            return true;
        }
    }
    return false;
}

// Keeps a long feed from piling up: at pc_ 256 the 256 finished lines are erased and the next
// becomes index 0. waiting_ points into lines_, so it is reported first. Not for pump(), where an
// outer line from lines_ is still being carried out.
void Driver::dropCarriedOut() {
    if (!feed_ || pc_ < 256) return;
    waitDone();
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(pc_));
    pc_ = 0;
}

void Driver::carryOut(const Line& l) {
    execute(l);
    if (!feed_ || !feed_->after) return;
    if (session_ && l.words[0].text == "wait" && clock_.nowMs() < waitUntil_) {
        waiting_ = &l;  // reported once its time has passed
        return;
    }
    observe(l);
}

void Driver::waitDone() {
    if (!waiting_) return;
    const Line* l = waiting_;
    // Cleared before the callback runs, so the same wait cannot be reported twice.
    waiting_ = nullptr;
    observe(*l);
}

void Driver::observe(const Line& l) {
    ScenarioStep step;
    step.line = l.number;
    step.words = &l.words;
    step.session = session_.get();
    step.depth = depth_;
    // Each step gets the boxes shown since the one before. The step points to this local list and
    // to the line, so its pointers must not be kept after the callback.
    const std::vector<std::string> boxes = std::move(boxCaptions_);
    boxCaptions_.clear();
    step.boxes = &boxes;
    feed_->after(step);
}

void Driver::fail(const Line& l, const std::string& what) {
    throw ScenarioError(l.number, withoutControlBytes(what));
}

// The counts include the command word: 3, 3 means exactly two arguments.
void Driver::expectWords(const Line& l, std::size_t min, std::size_t max) {
    if (l.words.size() < min || l.words.size() > max)
        fail(l, "malformed " + shownWord(l.words[0].text) + " line");
}

app::Program& Driver::program(const Line& l) {
    if (!session_ || !session_->program()) fail(l, "the program has not started (no start line)");
    return *session_->program();
}

ui::Dialog& Driver::dialog(const Line& l, const Word& w) {
    app::Program& p = program(l);
    if (w.text == "main") {
        if (auto* d = p.application().mainDialog()) return *d;
        fail(l, "the main window is closed");
    }
    if (w.text == "config") return p.configurationDialog();
    if (w.text == "basic") return p.basicOperationDialog();
    if (w.text == "advanced") return p.advancedFeatureDialog();
    if (w.text == "help") return p.helpDialog();
    if (w.text == "rack") {
        if (auto* d = p.rackDialog()) return *d;
        fail(l, "the Rack window is not there");
    }
    if (w.text == "scope") return p.scopeDialog();
    fail(l, "unknown dialog " + shownWord(w.text) + " (main, config, basic, advanced, help, rack or scope)");
}

// The reverse of dialog(), found by comparing addresses; main is what remains when no other
// matches.
std::string Driver::dialogWord(const Line& l, const ui::Dialog& d) {
    app::Program& p = program(l);
    if (&d == &p.configurationDialog()) return "config";
    if (&d == &p.basicOperationDialog()) return "basic";
    if (&d == &p.advancedFeatureDialog()) return "advanced";
    if (&d == &p.helpDialog()) return "help";
    if (&d == p.rackDialog()) return "rack";
    if (&d == &p.scopeDialog()) return "scope";
    return "main";
}

bool Driver::looksLikeName(const std::string& s) {
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    return !s.empty() && letter(s[0]) &&
           std::all_of(s.begin(), s.end(), [&](char c) {
               return letter(c) || std::isdigit(static_cast<unsigned char>(c));
           });
}

ui::Control& Driver::control(const Line& l, ui::Dialog& d, const Word& w) {
    std::optional<long long> id = parseNumber(w.text);
    // A number is taken as it is; only an unquoted word in the form of a name is looked up, and
    // just among the names of this dialog.
    if (!id && !w.quoted && looksLikeName(w.text)) {
        const std::string word = dialogWord(l, d);
        const std::optional<int> named = controlId(word, d.dialogTemplate(), w.text);
        if (!named)
            fail(l, shownWord(w.text) + " is not a control identifier: no control of " + word +
                        " has that name (names in docs/controls.md)");
        id = *named;
    }
    if (!id || *id < 0 || *id > 65535) fail(l, shownWord(w.text) + " is not a control identifier");
    ui::Control* c = d.findControl(static_cast<int>(*id));
    // The help window's controls exist once it has been opened.
    if (!c && !d.created()) fail(l, "the " + dialogWord(l, d) + " window has not been opened yet (key DLG F1)");
    if (!c) fail(l, "unknown control " + w.text);
    return *c;
}

// An ignored input is printed and the run goes on. A control given by name is printed by its
// number, so both spellings give the same output. The line must have at least three words.
void Driver::report(const Line& l, int id, ui::InputResult r, const std::string& what) {
    if (r == ui::InputResult::Ignored)
        out_ << "ignored " << l.words[1].text << ' '
             << (parseNumber(l.words[2].text) ? l.words[2].text : std::to_string(id)) << '\n';
    else if (r == ui::InputResult::NotApplicable)
        fail(l, what);
}

void Driver::execute(const Line& l) {
    if (options_.echo) out_ << kEchoPrefix << l.text << '\n';
    using Command = void (Driver::*)(const Line&);
    static const std::pair<const char*, Command> kCommands[] = {
        {"rack", &Driver::doRack},     {"folder", &Driver::doFolder}, {"start", &Driver::doStart},
        {"click", &Driver::doClick},   {"choose", &Driver::doChoose}, {"type", &Driver::doType},
        {"node", &Driver::doNode},     {"put", &Driver::doPut},       {"answer", &Driver::doAnswer},
        {"wait", &Driver::doWait},     {"print", &Driver::doPrint},   {"input", &Driver::doInput},
        {"wheel", &Driver::doWheel},   {"shot", &Driver::doShot},     {"fault", &Driver::doFault},
        {"close", &Driver::doClose},   {"palette", &Driver::doPalette}, {"key", &Driver::doKey},
        {"force", &Driver::doForce},   {"drag", &Driver::doDrag},     {"zoom", &Driver::doZoom},
        {"turn", &Driver::doTurn},     {"view", &Driver::doView},     {"cursor", &Driver::doCursor},
        {"export", &Driver::doExport}, {"report", &Driver::doReport},
        {"axis-fault", &Driver::doAxisFault},
        {"backend", &Driver::doBackend},
    };
    const std::string& cmd = l.words[0].text;
    for (const auto& [name, command] : kCommands)
        if (cmd == name) return (this->*command)(l);
    fail(l, "unknown command " + shownWord(cmd));
}

std::string Driver::resolved(const std::string& path) const {
    if (options_.scenarioFolder.empty() || path.empty() || path.front() == '/') return path;
    return (std::filesystem::path(options_.scenarioFolder) / path).string();
}

std::pair<int, int> Driver::slotAndAxis(const Line& l, const Word& slotWord, const Word& axisWord) {
    const auto slot = parseNumber(slotWord.text);
    if (!slot || *slot < 1 || *slot > 7) fail(l, shownWord(slotWord.text) + " is not a slot 1 to 7");
    const auto axis = parseNumber(axisWord.text);
    if (!axis || *axis < 0 || *axis > 3) fail(l, shownWord(axisWord.text) + " is not an axis 0 to 3");
    // program() comes before any use of session_, which is null until start, and the simulator
    // check comes before the modules are asked.
    program(l);
    if (!session_->simulator())
        fail(l, shownWord(l.words[0].text) + " needs the simulator backend (the backend is " +
                    session_->backend()->name() + ")");
    if (!session_->modules().readout(static_cast<int>(*slot), static_cast<int>(*axis)))
        fail(l, "slot " + slotWord.text + " has no motion module with axis " + axisWord.text);
    return {static_cast<int>(*slot), static_cast<int>(*axis)};
}

std::string Driver::programFolder(const Line& l) {
    // Before start this is the folder of the folder line or else the temporary one, made now if
    // need be; doStart then chooses in the same way.
    std::string f = session_ ? session_->files().programFolder() : folder_.empty() ? temporaryFolder(l) : folder_;
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

const std::string& Driver::programFileName(const Line& l, const Word& w) {
    // The result is appended to a folder path, so a slash or two dots could lead out of it, and a
    // zero byte would cut the name short in system calls.
    if (w.text.empty() || w.text == "." || w.text == ".." || w.text.find('/') != std::string::npos ||
        w.text.find('\0') != std::string::npos)
        fail(l, shownWord(w.text) + " is not a file name of the program folder");
    return w.text;
}

} // namespace engine

using engine::Driver;
using engine::Line;

void setDefaultBackend(const std::string& path) { engine::defaultBackendPath() = path; }

void runScenario(const std::string& text, std::ostream& out, const ScenarioOptions& options) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // All lines are split before the first one runs, so a line that cannot be split stops the
    // scenario before it has any effect.
    while (std::getline(in, raw))
        if (std::optional<Line> l = engine::makeLine(++number, raw)) lines.push_back(std::move(*l));
    Driver driver(std::move(lines), out, options);
    driver.run();
}

void runScenarioFeed(ScenarioFeed& feed, std::ostream& out, const ScenarioOptions& options) {
    // Starts without lines; haveLine() splits them as they arrive, so a bad one fails only after
    // those before it have run.
    Driver driver({}, out, options, &feed);
    driver.run();
}

std::string scenarioTranscript(const std::string& text, const ScenarioOptions& options) {
    std::ostringstream out;
    runScenario(text, out, options);
    return out.str();
}

} // namespace tarvo::tools
