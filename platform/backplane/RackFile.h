#pragma once

#include "platform/backplane/Rack.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::backplane {

// Name of the rack file in the program's folder.
constexpr const char* kRackFileName = "rack.txt";
// Larger rack files are refused unread.
constexpr std::size_t kMaxRackFileSize = 64 * 1024;

struct RackParse {
    Rack rack;                        // the default rack whenever errors is not empty
    std::vector<std::string> errors;  // one text per problem, in line order
    bool fromFile = false;            // a rack text was read (even one with errors)
};

// Reads a rack text: one `SLOT CODE` entry per line (whitespace separated, e.g. "3 E" or "5 68"),
// '#' starts a comment to the end of the line, blank lines are ignored. Slots are 1..7, each named
// at most once; codes are words for parseModuleCode. Every bad line gives an error such as
// `rack.txt line 3: slot "9" is not 1 to 7`, and with any error the rack is the default rack.
// Text without entries is a valid rack with every slot 0. fromFile is true.
// Any bytes are accepted as input.
RackParse parseRackText(std::string_view text, std::string_view fileName);

// Reads `<programFolder>/rack.txt` when it exists (fromFile true); without one, the default rack
// (fromFile false). A file that cannot be read or is larger than kMaxRackFileSize is an error.
RackParse loadRack(const std::string& programFolder);

}  // namespace tarvo::backplane
