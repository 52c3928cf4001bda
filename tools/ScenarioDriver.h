#pragma once
// tarvo-script's engine: runs the whole program headless, on the virtual clock and the simulated
// rack, driven by a scenario, and writes a transcript. See docs/tarvo-script.md.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo::ui {
class Dialog;
}
namespace tarvo::app {
class Session;
}

namespace tarvo::tools {

// A scenario that cannot go on: names the line.
class ScenarioError : public std::runtime_error {
public:
    ScenarioError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

struct ScenarioOptions {
    // Renders a dialog to a PNG file (the desktop renderer); none: `shot` is not available.
    std::function<bool(ui::Dialog&, const std::string&)> shooter;
    // The folder relative paths of the scenario (folder, shot, put) start from: the scenario
    // file's folder.
    std::string scenarioFolder = ".";
    // Sets the palette of later screenshots by name (false: no such palette); none: `palette`
    // is not available.
    std::function<bool(const std::string&)> palette;
    // Writes each scenario line into the transcript before it runs, after kEchoPrefix.
    bool echo = false;
    // The backend to run on when the scenario has no `backend` line (a path, as given); empty:
    // the simulator linked in.
    std::string backend;
};

// Begins an echoed scenario line; no output line begins so.
inline constexpr const char* kEchoPrefix = "> ";

// The backend of every later run whose options and scenario name none (tests run whole suites on a
// loaded backend so); empty: the simulator linked in.
void setDefaultBackend(const std::string& path);

// Runs the scenario text; the transcript goes to `out`. Throws ScenarioError.
void runScenario(const std::string& text, std::ostream& out, const ScenarioOptions& options = {});
// The same, giving the transcript as a text.
std::string scenarioTranscript(const std::string& text, const ScenarioOptions& options = {});

// One scenario line split into words; quoted texts become one word with their escapes resolved.
struct Word {
    std::string text;
    bool quoted = false;
};
// Throws std::invalid_argument for an unterminated text or a bad escape.
std::vector<Word> splitWords(const std::string& line);
// A text in double quotes with \" and \\ escapes.
std::string quoted(const std::string& text);
// A word as a message shows it: in double quotes, bytes that are not printable ASCII (and the
// quote and backslash) as \xNN, cut after kMaxShownWord bytes with "...".
inline constexpr std::size_t kMaxShownWord = 32;
std::string shownWord(const std::string& word);

// Scenario files larger than this are refused unread.
inline constexpr std::size_t kMaxScenarioSize = 4u << 20;  // 4 MiB
// The text of a scenario file ("-": standard input). Throws std::runtime_error with the reason:
// a folder, a file that cannot be opened or read, or one larger than kMaxScenarioSize.
std::string readScenarioFile(const std::string& path);

// The bytes of a hex dump: lines of two-digit hex bytes separated by blanks; a line may begin
// with "file" and an offset of 8 hex digits, as `print file` writes them, which places its bytes
// at that offset (gaps are zero). '#' begins a comment. Throws std::invalid_argument naming the
// line.
std::vector<std::uint8_t> parseHexDump(const std::string& text);

// What an observer sees once a line has been carried out (a `wait` once its time has passed).
struct ScenarioStep {
    int line = 0;                        // 1 for the first line of the feed
    const std::vector<Word>* words = nullptr;
    app::Session* session = nullptr;     // none before `start`
    int depth = 0;                       // > 0 while a handler of the program waits in DoEvents
    // Captions of the message boxes shown since the line before was observed.
    const std::vector<std::string>* boxes = nullptr;
};

// A scenario given one line at a time: `next` gives the next line (nothing: the end), `after`
// runs after each line, also when the line was carried out inside a handler's wait. `after` may
// throw to stop the run; the exception reaches the caller of runScenarioFeed.
struct ScenarioFeed {
    std::function<std::optional<std::string>()> next;
    std::function<void(const ScenarioStep&)> after;
    // Runs each time a waiting handler lets the window messages run (DoEvents), before any line.
    std::function<void(app::Session&)> idle;
};

void runScenarioFeed(ScenarioFeed& feed, std::ostream& out, const ScenarioOptions& options = {});

// A feed's `next` over fixed lines, one after the other; `lines` must outlive the feed.
inline std::function<std::optional<std::string>()> nextLineOf(const std::vector<std::string>& lines) {
    return [&lines, at = std::size_t{0}]() mutable -> std::optional<std::string> {
        if (at >= lines.size()) return std::nullopt;
        return lines[at++];
    };
}

} // namespace tarvo::tools
