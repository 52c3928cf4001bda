#pragma once
// What the backend tests read of a scenario's run: its lines, and the message it stopped with.
#include "tools/ScenarioDriver.h"

#include <sstream>
#include <string>
#include <vector>

namespace tarvo::tests {

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The error a scenario stops with, or "(ran)" when it runs to its end.
inline std::string errorOf(const std::string& scenario, const tools::ScenarioOptions& o) {
    try {
        tools::scenarioTranscript(scenario, o);
    } catch (const tools::ScenarioError& e) {
        return e.what();
    }
    return "(ran)";
}

} // namespace tarvo::tests
