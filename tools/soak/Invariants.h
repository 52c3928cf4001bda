#pragma once
// What must hold after every operator action, whatever the action was: the shared selection
// describes one node, every command-list row is the echo of a call that was made, the
// configuration files on disk are whole, the Basic Operation tree follows the shared selection.
#include "state/AppState.h"
#include "tools/ScenarioDriver.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo::soak {

class InvariantBreach : public std::runtime_error {
public:
    InvariantBreach(std::string invariant, const std::string& what)
        : std::runtime_error(invariant + ": " + what), invariant_(std::move(invariant)) {}
    const std::string& invariant() const { return invariant_; }

private:
    std::string invariant_;
};

// Checks that need a part of the program that may not be there yet can be left out.
struct InvariantOptions {
    bool treeSync = false;  // the Basic Operation tree follows the shared selection
    bool emgHolds = false;  // no simulated axis moves while its EMG is active
};

class Invariants {
public:
    explicit Invariants(InvariantOptions options = {}) : options_(options) {}
    // A new run of the program: what was learnt about the last one is forgotten, except the files.
    void beginRun();
    // After each line of the run. Throws InvariantBreach.
    void check(const tools::ScenarioStep& step);
    // While a handler waits: takes the calls made so far, so that a long wait holds few of them.
    void drain(app::Session& s);

private:
    struct ListTrack {
        int dialog = 0;  // 1 config, 2 basic, 3 advanced
        int id = 0;
        std::size_t rows = 0;
        std::vector<std::string> top;  // tag + '\n' + text of the top rows at the last look
        std::string bottom;
        std::int64_t nextFun = 0;
    };
    struct FileTrack {
        enum Kind { Missing, Folder, Whole } kind = Missing;
        std::vector<std::uint8_t> bytes;
    };

    void checkSelection(app::Session& s);
    void checkEchoes(app::Session& s);
    void checkList(app::Session& s, ListTrack& t, std::vector<std::string>& newTexts);
    void checkFiles(app::Session& s, bool mayHaveSaved);
    void checkBasicTree(app::Session& s);
    void checkTable(app::Session& s, const std::vector<tools::Word>& words);
    void noteFault(const std::vector<tools::Word>& words);
    static bool clickReached(app::Session& s, const tools::ScenarioStep& step, int button, int picture);
    void checkSaveOutcome(app::Session& s, const tools::ScenarioStep& step);
    void checkLoadOutcome(app::Session& s, const tools::ScenarioStep& step);
    static std::size_t fileOf(const AppState& st);
    void noteCall(const std::string& call);
    void checkAxes(app::Session& s);
    void checkMonitor(app::Session& s, const tools::ScenarioStep& step);
    static FileTrack look(const std::string& path);

    InvariantOptions options_;
    bool known_ = false;
    std::array<std::uint8_t, 8> codes_{};
    std::array<std::string, 8> labels_{};
    bool saved_ = false;
    int lastIndex_ = -1;  // axisIndex of the last state seen that was not the Advanced exception
    std::array<ListTrack, 3> lists_{};
    std::deque<std::string> unmatchedCalls_;
    std::size_t carried_ = 0;  // of unmatchedCalls_, those left from the previous line
    std::array<FileTrack, 3> files_{};
    bool filesKnown_ = false;
    std::string folder_;
    std::vector<std::uint8_t> table_;  // the table after the previous line
    // The file faults injected in this run: a save then has to fail with its message.
    std::optional<std::size_t> writeFailsAfter_;
    std::optional<std::size_t> readFailsAfter_;
    bool syncFails_ = false;

    // The simulated axes as the previous line left them, and what this line's calls did to them.
    struct AxisTrack {
        bool known = false;
        std::int32_t lp = 0;
        std::int64_t pulses = 0;  // put out since power-on
        bool ring = false, emg = false, busy = false;
        bool wasBusy = false;     // at the line before
        std::int32_t lpBefore = 0;
        std::int64_t range = 0;  // the speed range in force: at the start of the running move
    };
    std::array<std::array<AxisTrack, 4>, 8> axes_{};
    std::array<std::uint8_t, 8> countersSet_{};  // axes whose counters or servo a call set, by card
    std::array<std::int64_t, 8> speedBound_{};   // the highest speed any call gave the card
    std::uint64_t steps_ = 0;
};

} // namespace tarvo::soak
