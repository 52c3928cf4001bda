#pragma once
// What tests read of a scenario's transcript: its lines, those that start with a prefix, a field of
// a line, and the message a scenario stopped with.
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

inline std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines(text))
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// The text after ` name=` in a line, up to the next blank; empty when the line has no such field.
inline std::string field(const std::string& line, const std::string& name) {
    const auto at = line.find(' ' + name + '=');
    if (at == std::string::npos) return {};
    const auto from = at + name.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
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
