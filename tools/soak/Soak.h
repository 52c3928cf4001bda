#pragma once
// The soak: the random operator drives run after run of the whole program through the scenario
// driver, with the invariants checked after every action; a failure names the seed and the
// action, and is shrunk to a short scenario that tarvo-script replays.
#include "platform/backplane/Rack.h"
#include "tools/soak/Invariants.h"
#include "tools/soak/Operator.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::soak {

struct MemorySample {
    std::uint64_t action;
    std::size_t residentBytes;
};

// What the program offers the soak: trees that are filled, checks that can be made.
struct ProgramFeatures {
    bool basicTree = false;
    bool advancedTree = false;
    bool inputs = false;  // tarvo-script knows `input`
    bool wheel = false;   // tarvo-script knows `wheel`
    bool close = false;   // tarvo-script knows `close`
    bool axisFaults = false;  // tarvo-script knows `axis-fault`
    bool emgHolds = false;  // a simulated axis does not move while its EMG is active
};
// Finds out by a short run of the program on the default rack.
ProgramFeatures probeFeatures();

struct SoakOptions {
    std::uint64_t seed = 1;
    std::uint64_t actions = 20000;
    OperatorOptions operatorOptions;
    InvariantOptions invariantOptions;
    // Resident memory after the first memoryBaseline actions may grow by less than memoryLimit
    // over the rest (not meaningful under the address sanitizer, which keeps freed memory).
    bool checkMemory = true;
    std::uint64_t memoryBaseline = 10000;
    std::size_t memoryLimit = 1024 * 1024;
    std::uint64_t memoryEvery = 1000;  // actions between two samples
    std::ostream* transcript = nullptr;  // the transcript itself; its digest is always kept
    // Fit the operator's trees and the checks to what the program offers (probeFeatures).
    bool probe = true;
    // After a failure, go on with the next run (the first failure is kept, the others counted).
    bool keepGoing = false;
};

// A configuration file in the program folder when a run starts: its bytes, or a folder in its place.
struct FolderEntry {
    std::string name;
    bool folder = false;
    std::vector<std::uint8_t> bytes;
};

struct SoakFailure {
    std::uint64_t seed = 0;
    std::uint64_t action = 0;          // 1 for the first action of the whole soak
    int run = 0;                       // 1 for the first run of the program
    std::string invariant;             // "shared state", "echo", "files", "tree sync", "memory", "scenario", ...
    std::string message;
    backplane::Rack rack;              // the rack of the failing run
    std::vector<std::string> lines;    // the run's actions up to the failing one
    InvariantOptions checks;           // the checks that were made
    std::vector<FolderEntry> folder;   // the configuration files the run started with
    std::size_t ending = 0;            // "stuck": the last lines are the operator's ending of every wait
};

struct SoakResult {
    std::uint64_t actions = 0;
    int runs = 0;
    std::uint64_t transcriptDigest = 0;
    std::vector<MemorySample> memory;
    std::optional<SoakFailure> failure;  // the first
    int failures = 0;
};

SoakResult runSoak(const SoakOptions& options);

// Resident memory of this process (bytes), 0 when it cannot be read.
std::size_t residentBytes();

// A run on its own: the rack, start, then the lines, with the invariants checked after each.
struct ReplayOutcome {
    bool failed = false;
    std::string invariant;
    std::string message;
    int line = 0;  // index into the lines (0 for the first) after which it failed; -1: before any
};
// With `folder`, the run starts with those configuration files (`put` lines from hex dumps).
// With `stuckAtEnd`, a handler still waiting when the last line is done is a failure ("stuck").
ReplayOutcome replay(const backplane::Rack& rack, const std::vector<std::string>& lines,
                     InvariantOptions options = {}, const std::vector<FolderEntry>* folder = nullptr,
                     bool stuckAtEnd = false);
// Replays a whole scenario text with the invariants; relative paths start from scenarioFolder.
ReplayOutcome replayScenario(const std::string& text, InvariantOptions options = {},
                             const std::string& scenarioFolder = ".");

// Drops actions while the run still fails the same way (at most `budget` replays). The lines that
// are left fail the same way when replayed on the failure's rack, in a fresh folder or, when the
// failure needs them, with the configuration files the run started with.
struct Shrunk {
    std::vector<std::string> lines;
    bool withFolder = false;
    bool reproduced = false;  // false: the run does not fail on its own; its lines are kept whole
};
Shrunk shrink(const SoakFailure& failure, InvariantOptions options = {}, int budget = 3000);

// A scenario file for tarvo-script: a comment naming the failure, the rack, the configuration files
// (`put` from hex dumps named BASE.NAME.hex), start, the lines and prints of the state that shows it.
std::string scenarioFile(const SoakFailure& failure, const Shrunk& shrunk, const std::string& base = "soak");
// Writes the scenario to PATH and its hex dumps beside it; false when a file cannot be written.
bool writeScenario(const std::string& path, const SoakFailure& failure, const Shrunk& shrunk);

// Text of the rack line for a rack.
std::string rackLine(const backplane::Rack& rack);

} // namespace tarvo::soak
