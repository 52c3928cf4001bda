#pragma once
// Records the operator's session as a tarvo-script scenario: the rack, the program folder's files
// as they were when the recorder was made (`put` lines with hex dumps beside the scenario), every
// input as the framework delivers it (click, choose, type, node, close, Esc), each message box's
// answer before the input that opened it, the machine's inputs from outside the program (forced
// inputs, the hand wheel), and the time between them as `wait` lines. Replayed by tarvo-script,
// it makes the same library calls in the same order and fills the command lists alike.
//
// A recorder journals from the moment it is made (before the program starts), so that the replay
// starts the program as the session did; `mark` notes a point of the session as a comment (where
// the operator began recording). It observes through the event loop for as long as it lives.
#include "platform/ui/EventLoop.h"
#include "platform/ui/InputObserver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::app {

class Session;

// The files of the program folder that a session starts from.
inline constexpr const char* kRecordedFiles[] = {"rack.txt", "mcx4H_Config.ini", "mcx4_Config.ini",
                                                 "mcx2_Config.ini"};

struct RecordedScenario {
    std::string text;  // the scenario
    // The hex dumps its `put` lines name, by file name (relative to the scenario's folder).
    std::map<std::string, std::string> hexFiles;
};

class SessionRecorder final : public ui::InputObserver {
public:
    // Takes the rack and the program folder's files now; observes the session's event loop.
    explicit SessionRecorder(Session& session);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The scenario word of a window the four of the program are not ("rack" for a window of its
    // own); a window without a word gets its input noted as a comment only.
    void setDialogWord(const ui::Dialog& dialog, std::string word);

    // The machine around the program, changed from outside it (a window of the simulated rack):
    // an input of a simulated axis forced on or released, the hand wheel turned, or any other
    // scenario line (`fault ...`) to replay at this point.
    void forcedInput(int slot, int axis, std::string_view inputName, bool on);
    void wheel(int slot, int axis, long long detents);
    void platformLine(std::string line);

    // A comment at this point of the session.
    void mark(const std::string& comment);

    // The scenario up to now, its hex dumps named `<base>.<file>.hex`; it ends with the wait up
    // to now.
    RecordedScenario scenario(const std::string& base, const std::string& heading = {}) const;
    // Writes the scenario to `path` and its hex dumps beside it, each atomically, the dumps first.
    // Empty when written, else what went wrong.
    std::string write(const std::string& path, const std::string& heading = {}) const;

    // ui::InputObserver.
    void inputBegins(const ui::OperatorInput& input) override;
    void inputEnds() override;
    void boxAnswered(const ui::MessageBoxRecord& box) override;
    void eventsLetThrough() override;

private:
    struct Entry {
        std::int64_t at = 0;              // clock time
        std::vector<std::string> before;  // answer lines, queued before the line
        std::string line;                 // empty for a pure answer entry
        bool comment = false;             // a comment or answers only: takes no time
        // When the replay goes on to the next line: once the input was handled, or when its
        // handler first let window messages through (a wait); none while neither happened.
        std::optional<std::int64_t> readyAt;
    };
    void add(std::string line, bool comment = false);
    std::optional<std::string> lineOf(const ui::OperatorInput& input) const;
    std::optional<std::string> dialogWord(const ui::Dialog& dialog) const;

    Session& session_;
    ui::EventLoop& loop_;
    std::int64_t startedAt_;
    std::string rackLine_;                            // empty: rack.txt is put instead
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files_;  // as they were
    std::vector<Entry> entries_;
    std::vector<std::optional<std::size_t>> open_;    // inputs being handled: their entries
    std::vector<std::pair<const ui::Dialog*, std::string>> words_;
};

// "file 00000000 01 00 ..." lines as `print file` writes them; lines of zeros are left out
// except the last, which keeps the size.
std::string hexDump(const std::vector<std::uint8_t>& bytes);
// A text in double quotes with \" and \\ escapes, as scenario lines have them.
std::string scenarioText(const std::string& text);

} // namespace tarvo::app
