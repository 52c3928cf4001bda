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
};

struct SoakResult {
    std::uint64_t actions = 0;
    int runs = 0;
    std::uint64_t transcriptDigest = 0;
    std::vector<MemorySample> memory;
    std::optional<SoakFailure> failure;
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
ReplayOutcome replay(const backplane::Rack& rack, const std::vector<std::string>& lines,
                     InvariantOptions options = {});
// Replays a whole scenario text with the invariants.
ReplayOutcome replayScenario(const std::string& text, InvariantOptions options = {});

// Drops actions while the run still fails the same way (at most `budget` replays). The lines that
// are left fail the same way when replayed on the failure's rack.
std::vector<std::string> shrink(const SoakFailure& failure, InvariantOptions options = {}, int budget = 3000);

// A scenario file for tarvo-script: a comment naming the failure, the rack, start, the lines and
// prints of the state that shows it.
std::string scenarioFile(const SoakFailure& failure, const std::vector<std::string>& lines);

// Text of the rack line for a rack.
std::string rackLine(const backplane::Rack& rack);

} // namespace tarvo::soak
