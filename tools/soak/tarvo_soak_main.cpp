// tarvo-soak: the random operator against the whole program, with the invariants checked after
// every action. On a failure it names the seed and the action and writes a shrunk scenario.
#include "tools/soak/Soak.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: tarvo-soak [--seed N] [--actions N] [--scenario FILE] [--transcript FILE]\n"
                 "       tarvo-soak --replay FILE\n"
                 "Drives the program headless with a seeded random operator and checks the invariants\n"
                 "after every action. A failure is shrunk to a scenario (default soak-SEED.scenario).\n";
    return 2;
}

// The whole text has to be a decimal number that fits. "12x" is refused because parsing stops at
// the x, "-1" because an unsigned parse takes no sign, and a value past 64 bits because from_chars
// reports it out of range. After "12x", out already holds 12, so callers must not use it when this
// returns false.
bool number(const std::string& s, std::uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

} // namespace

// The exit status is 0 when no invariant broke, 1 when one did, and 2 for bad arguments or a
// replay file that cannot be opened.
int main(int argc, char** argv) {
    tarvo::soak::SoakOptions options;
    std::string scenarioPath, transcriptPath, replayPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option given last without its value fails the hasValue test in every branch and ends
        // in usage(). The ++i steps over the value, so it is not read as an option itself. When an
        // option is repeated, the last value wins.
        if (a == "--seed" && hasValue) {
            if (!number(argv[++i], options.seed)) return usage();
        } else if (a == "--actions" && hasValue) {
            if (!number(argv[++i], options.actions)) return usage();
        } else if (a == "--scenario" && hasValue) {
            scenarioPath = argv[++i];
        } else if (a == "--transcript" && hasValue) {
            transcriptPath = argv[++i];
        } else if (a == "--replay" && hasValue) {
            replayPath = argv[++i];
        } else {
            return usage();
        }
    }
    // A replay takes precedence: seed, actions, scenario and transcript options given with it have
    // no effect.
    if (!replayPath.empty()) {
        std::ifstream in(replayPath, std::ios::binary);
        if (!in) {
            std::cerr << "tarvo-soak: cannot read " << replayPath << '\n';
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        tarvo::soak::InvariantOptions checks;
        // replayScenario gets its checks from here, so tree sync is checked only when the probe
        // found a filled Basic tree.
        checks.treeSync = tarvo::soak::probeFeatures().basicTree;
        const auto o = tarvo::soak::replayScenario(
            text.str(), checks, std::filesystem::path(replayPath).parent_path().string());
        if (!o.failed) {
            std::cout << "no invariant broken\n";
            return 0;
        }
        std::cout << "broken: " << o.message << '\n';
        return 1;
    }
    // Declared at this level so that the stream outlives runSoak, which writes through the pointer
    // stored in options.
    std::ofstream transcript;
    if (!transcriptPath.empty()) {
        transcript.open(transcriptPath, std::ios::binary);
        options.transcript = &transcript;
    }
#if defined(__SANITIZE_ADDRESS__)
    options.checkMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The __has_feature call sits in a nested #if because a preprocessor without that macro could
    // not parse it in the same condition as the defined() test.
    options.checkMemory = false;
#endif
#endif
    // These features are only printed here. options.probe stays true, which leaves the fitting of
    // operator and checks to runSoak.
    const auto features = tarvo::soak::probeFeatures();
    auto on = [](bool b) { return b ? "on" : "off"; };
    std::cout << "checks: tree sync " << on(features.basicTree) << ", no move under EMG " << on(features.emgHolds)
              << "; operator: Advanced tree " << on(features.advancedTree) << ", inputs " << on(features.inputs)
              << ", wheel " << on(features.wheel) << ", close " << on(features.close) << ", axis faults "
              << on(features.axisFaults) << '\n';
    const auto r = tarvo::soak::runSoak(options);
    if (!r.failure) {
        // std::hex comes after the seed and the counts, which therefore print in decimal; only the
        // digest is hexadecimal.
        std::cout << "seed " << options.seed << ": " << r.actions << " actions in " << r.runs
                  << " runs, no invariant broken; transcript digest " << std::hex << r.transcriptDigest << '\n';
        return 0;
    }
    const auto& f = *r.failure;
    std::cout << "seed " << f.seed << ", action " << f.action << " (run " << f.run << "): " << f.message << '\n';
    // Shrinking uses the checks recorded with the failure, so candidates are judged as the failing
    // run was.
    const auto shrunk = tarvo::soak::shrink(f, f.checks);
    // Without --scenario, seed 7 gives soak-7.scenario in the current directory.
    if (scenarioPath.empty()) scenarioPath = "soak-" + std::to_string(f.seed) + ".scenario";
    if (!tarvo::soak::writeScenario(scenarioPath, f, shrunk)) {
        std::cerr << "tarvo-soak: cannot write " << scenarioPath << '\n';
        return 1;
    }
    if (shrunk.reproduced)
        std::cout << "shrunk from " << f.lines.size() << " to " << shrunk.lines.size() << " actions"
                  << (shrunk.withFolder ? " (with the configuration files the run started with)" : "") << ": "
                  << scenarioPath << '\n';
    else
        std::cout << "the run does not fail on its own; its " << f.lines.size() << " actions: " << scenarioPath << '\n';
    // A failure that was shrunk and saved still ends with 1, so a calling script sees the broken
    // invariant.
    return 1;
}
