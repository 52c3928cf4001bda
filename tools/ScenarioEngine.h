#pragma once
// The scenario driver's engine, shared by its files: the line loop and the look-ups of dialogs
// and controls (ScenarioDriver.cpp), the commands that act on the program and its platform
// (ScenarioCommands.cpp) and the output lines of `print` (ScenarioOutput.cpp).
#include "tools/ScenarioDriver.h"

#include "app/Session.h"
#include "platform/backplane/Rack.h"
#include "platform/files/File.h"
#include "platform/ui/Clock.h"
#include "platform/ui/HeadlessHost.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::tools::engine {

struct Line {
    int number = 0;
    std::string text;  // as written, without surrounding blanks
    std::vector<Word> words;
};

// The line numbered `number` from its raw text; nothing for a blank line or a comment.
// Throws ScenarioError for a line that cannot be split into words.
std::optional<Line> makeLine(int number, const std::string& raw);

// The backend set by setDefaultBackend.
const std::string& defaultBackend();

// A whole decimal number with an optional '+'.
std::optional<long long> parseNumber(const std::string& s);
// A finite decimal number, with an optional '+', a fraction and an exponent (1e-3), written as
// the C locale writes it, whatever the locale.
std::optional<double> parseDecimal(const std::string& s);

// A message's words with their control bytes shown as \xNN.
std::string withoutControlBytes(const std::string& text);

class Driver {
public:
    Driver(std::vector<Line> lines, std::ostream& out, const ScenarioOptions& options,
           ScenarioFeed* feed = nullptr)
        : lines_(lines.begin(), lines.end()), out_(out), options_(options), feed_(feed) {}
    ~Driver();

    void run();

private:
    // --- the line loop (ScenarioDriver.cpp)
    // Called from inside DoEvents while a handler waits: delivers the scenario's due input.
    void pump();
    // Whether a line is left; a feed is asked for its next line when the given ones are used up.
    bool haveLine();
    // A fed scenario forgets the lines it has carried out (only at the top level, where no line
    // is still being carried out).
    void dropCarriedOut();
    void carryOut(const Line& l);
    void waitDone();
    void observe(const Line& l);
    void execute(const Line& l);

    [[noreturn]] void fail(const Line& l, const std::string& what);
    void expectWords(const Line& l, std::size_t min, std::size_t max);
    app::Program& program(const Line& l);
    ui::Dialog& dialog(const Line& l, const Word& w);
    // The scenario word of one of the program's dialogs.
    std::string dialogWord(const Line& l, const ui::Dialog& d);
    // A word spelled like a constant's name: a letter or '_', then letters, digits and '_'.
    static bool looksLikeName(const std::string& s);
    // A control by its number or by the name of its layout constant (docs/controls.md).
    ui::Control& control(const Line& l, ui::Dialog& d, const Word& w);
    // `id`: the control's number, also where the scenario named it.
    void report(const Line& l, int id, ui::InputResult r, const std::string& what);
    // SLOT AXIS of the simulated rack's modules: a slot 1..7 and an axis 0..3.
    std::pair<int, int> slotAndAxis(const Line& l, const Word& slotWord, const Word& axisWord);
    // A path of the scenario: relative ones start from the scenario file's folder.
    std::string resolved(const std::string& path) const;
    // The program folder, also before start: the `folder` line's, or the temporary one.
    std::string programFolder(const Line& l);
    // A file name of the program folder: one plain name, no path.
    const std::string& programFileName(const Line& l, const Word& w);

    // --- commands (ScenarioCommands.cpp)
    void beforeStart(const Line& l);
    void doRack(const Line& l);
    void doFolder(const Line& l);
    void doStart(const Line& l);
    // backend PATH: the backend the program runs on, loaded and checked at this line.
    void doBackend(const Line& l);
    // The folder made for a run without a `folder` line; made once, when first needed.
    const std::string& temporaryFolder(const Line& l);
    void doClick(const Line& l);
    void doChoose(const Line& l);
    void doType(const Line& l);
    void doNode(const Line& l);
    void doAnswer(const Line& l);
    void doWait(const Line& l);
    // put NAME HEXFILE|size=N: writes a file into the program folder.
    void doPut(const Line& l);
    void doInput(const Line& l);
    void doWheel(const Line& l);
    // force SLOT AXIS NAME wired|on|off: the operator's three states of an input.
    void doForce(const Line& l);
    // Operator input to the travel bars and dials: drag DLG ID MARK POS, zoom DLG ID N, turn DLG ID N.
    void doDrag(const Line& l);
    void doZoom(const Line& l);
    void doTurn(const Line& l);
    // Operator input to the plots (the Motion scope's): view DLG ID FROM TO LOW HIGH [fit] as a
    // zoom or pan leaves the view, cursor DLG ID 1|2 X|none where a cursor is placed.
    void doView(const Line& l);
    void doCursor(const Line& l);
    // axis-fault SLOT AXIS NAME [ARGS] | clear [NAME]: faults of a simulated axis's machine.
    void doAxisFault(const Line& l);
    void doShot(const Line& l);
    // Faults of the platform under the running program: a file of its folder replaced by a
    // folder, or removed; writes or reads of its files that fail part-way, a full disk, a flush
    // that fails.
    void doFault(const Line& l);
    // A close request from the dialog's window (its close box).
    void doClose(const Line& l);
    // A key pressed in the dialog's window (key DLG Esc).
    void doKey(const Line& l);
    void doPalette(const Line& l);
    // export scope FILE: the Motion scope's traces of its view as CSV.
    void doExport(const Line& l);
    // report FILE: the session's commissioning record (ScenarioReport.cpp).
    void doReport(const Line& l);

    // --- output lines (ScenarioOutput.cpp)
    void doPrint(const Line& l);
    // print file NAME: the file as hex, 16 bytes a line, or that it is missing.
    void printFile(const Line& l);
    void printAxis(const Line& l);
    void printFaults(const Line& l);
    // Whether a dialog's window timer runs (is set and not killed).
    void printTimer(const Line& l);
    void printControl(const ui::Control& c);
    // print rack: a line per slot and a line per axis of the simulated rack (docs/rack-window.md).
    void printRack(const Line& l);
    // The ten signal lamps of the Basic Operation dialog, in layout order.
    void printLamps(const operation::BasicOperationDialog& d);
    void printState(const AppState& s);

    static constexpr long long kMaxWaitMs = 24LL * 3600 * 1000;
    static constexpr long long kMaxDetents = 1'000'000;
    static constexpr std::size_t kMaxPutSize = 16u << 20;
    static constexpr std::int64_t kMaxWaitAfterEndMs = 10LL * 60 * 1000;

    std::deque<Line> lines_;  // a deque: lines fed from inside a wait keep the others in place
    std::ostream& out_;
    ScenarioOptions options_;
    ScenarioFeed* feed_ = nullptr;
    bool feedEnded_ = false;
    int feedLines_ = 0;
    int depth_ = 0;
    const Line* waiting_ = nullptr;
    std::vector<std::string> boxCaptions_;  // of the message boxes since the last line observed
    std::size_t pc_ = 0;
    std::int64_t waitUntil_ = 0;
    std::int64_t endedAt_ = -1;
    ui::VirtualClock clock_;
    ui::HeadlessHost host_;
    std::optional<backplane::Rack> rack_;
    std::string folder_;
    std::string tempFolder_;
    std::shared_ptr<motion::backend::Backend> backend_;
    std::unique_ptr<app::Session> session_;
    files::Faults faults_;
};

} // namespace tarvo::tools::engine
