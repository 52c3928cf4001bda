/*
 * Supplies the built-in rack and turns a module code word into its identification byte.
 */
#include "platform/backplane/Rack.h"

namespace tarvo::backplane {

Rack defaultRack()
{
    // Slots not set here keep the 0 that Rack starts with.
    Rack rack;
    rack[2] = 'R';
    rack[4] = 'E';
    rack[6] = 'D';
    rack[7] = 0xFF;
    return rack;
}

std::optional<std::uint8_t> parseModuleCode(std::string_view word)
{
    if (word.size() == 1) {
        switch (word[0]) {
        case 'D':
        case 'E':
        case 'R':
        case 'S':
        case 'U':
            return static_cast<std::uint8_t>(word[0]);
        default:
            break;
        }
    }
    // A single digit gets here from the switch above. Three digits reach 999 at most, so value
    // cannot overflow; 007 gives 7 and 256 is refused below.
    if (word.empty() || word.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace tarvo::backplane
