#pragma once
// Writing switch positions moved in the Rack window back to rack.txt: the `axis` lines' lmt+,
// lmt-, nhome and home settings, every other line, setting and comment kept as it was.
#include "platform/motion/sim/Inputs.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::files {
class FileSystem;
}

namespace tarvo::instruments {

struct SwitchPlaces {
    int slot = 1;
    int axis = 0;  // 0..3
    motion::sim::AxisSensors sensors;
};

// The four switch settings of one axis as rack-file words: "lmt+=500000", "home=-3500..-2500",
// "nhome=none".
std::vector<std::string> switchSettings(const motion::sim::AxisSensors& sensors);

// The rack text with each axis's switches set: in the last `axis` line of that axis (a later
// line's setting wins), or in a new line at the end. Other lines are kept byte for byte; in an
// edited line the other settings, their order and the comment stay.
std::string withSwitches(std::string_view text, const std::vector<SwitchPlaces>& places);

// The rack text for a folder without rack.txt: the slots as the program found them (empty
// slots reading 0 left out), so that the new file describes the same rack.
std::string rackTextFor(const std::array<std::uint8_t, 8>& codes);

enum class SaveOutcome {
    Saved,
    Unparsable,  // rack.txt is there but is no valid rack file: left as it is
    Unreadable,  // it cannot be read, or is too large: left as it is
    NoFolder,    // the program has no folder
    WriteFailed, // the replace failed: the old file stays
};
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    std::string detail;  // the first problem of an unparsable file
};

// Reads rack.txt of the program folder (or starts from rackTextFor(codes) without one), sets
// the switches, checks that the new text reads back as those switches, and replaces the file
// atomically.
SaveResult saveSwitches(const files::FileSystem& files, const std::array<std::uint8_t, 8>& codes,
                        const std::vector<SwitchPlaces>& places);

} // namespace tarvo::instruments
