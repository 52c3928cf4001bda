#pragma once
// tarvo-config: configuration files as text, from the command line.
#include <ostream>

namespace tarvo::cfgtool {

inline constexpr const char* kProgramName = "tarvo-config";

// Runs the program on its arguments (argv[0] first) and returns its exit status: 0 done (files
// equal, no problems), 1 files differ / problems found, 2 an error, reported on `err`.
int runTarvoConfig(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace tarvo::cfgtool
