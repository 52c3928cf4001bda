#pragma once

#include "platform/backplane/Rack.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::backplane {

// Name of the rack file in the program's folder.
constexpr const char* kRackFileName = "rack.txt";
// Larger rack files are refused unread.
constexpr std::size_t kMaxRackFileSize = 64 * 1024;
// A rack text may begin with it; anywhere else it is text of its line.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Machine positions (pulses) where a sensor is actuated: lo..hi, both included; an open end is
// the extreme of std::int64_t on that side; lo > hi: nowhere.
struct SensorRange {
    std::int64_t lo = 1;
    std::int64_t hi = 0;
    bool operator==(const SensorRange&) const = default;
};

// The inputs of an `axis` line's `high=` list, in this order of bits.
inline constexpr const char* kRackInputNames[] = {"LMT+", "LMT-", "NHOME", "HOME", "Z", "EMG", "ALM", "INP"};

// One `axis SLOT AXIS KEY=VALUE...` line: the sensors and wiring of one simulated axis. Settings
// the line does not name keep the simulator's defaults.
struct AxisMachineEntry {
    std::uint8_t slot = 0;
    std::uint8_t axis = 0;  // 0..3 for X, Y, Z, U
    std::optional<SensorRange> limitPlus, limitMinus, nearHome, home;
    std::optional<std::int64_t> indexPeriod;  // 0: no index pulse
    std::optional<std::int64_t> indexAt;
    std::optional<std::optional<std::int64_t>> softLimitPlus, softLimitMinus;  // inner none: no limit
    std::optional<std::uint8_t> activeHigh;  // bit i: input kRackInputNames[i] wired active-high
    bool operator==(const AxisMachineEntry&) const = default;
};

struct RackParse {
    Rack rack;                        // the default rack whenever errors is not empty
    std::vector<std::string> errors;  // one text per problem, in line order
    bool fromFile = false;            // a rack text was read (even one with errors)
    std::vector<AxisMachineEntry> machines;  // empty whenever errors is not empty
};

// Reads a rack text: one `SLOT CODE` entry per line (whitespace separated, e.g. "3 E" or "5 68"),
// '#' starts a comment to the end of the line, blank lines are ignored. Slots are 1..7, each named
// at most once; codes are words for parseModuleCode. Every bad line gives an error such as
// `rack.txt line 3: slot "9" is not 1 to 7`, and with any error the rack is the default rack.
// Text without entries is a valid rack with every slot 0. fromFile is true.
// Lines beginning with the word `axis` describe the machine of a simulated axis (docs/rack-file.md).
// A UTF-8 byte-order mark at the very start is skipped. Any bytes are accepted as input.
RackParse parseRackText(std::string_view text, std::string_view fileName);

// Reads `<programFolder>/rack.txt` when it exists (fromFile true); without one, the default rack
// (fromFile false), also for an empty folder (the program has none). A file that cannot be read
// or is larger than kMaxRackFileSize is an error.
RackParse loadRack(const std::string& programFolder);

}  // namespace tarvo::backplane
