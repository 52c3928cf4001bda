#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvo::backplane {

constexpr std::uint8_t kFirstSlot = 1;
constexpr std::uint8_t kLastSlot = 7;

// The identification byte read from each slot of a backplane. Index 0 is unused; slots 1..7
// read 0 unless set.
struct Rack {
    std::array<std::uint8_t, 8> codes{};

    std::uint8_t& operator[](std::size_t slot) { return codes[slot]; }
    std::uint8_t operator[](std::size_t slot) const { return codes[slot]; }
    bool operator==(const Rack&) const = default;
};

// The rack used when the program's folder has no rack file: an MCX-2 ('R') in slot 2, an MCX-4
// ('E') in slot 4, an MCX-4H ('D') in slot 6, and slot 7 empty with its floating bus reading 0xFF.
Rack defaultRack();

// A module code word: one of the letters D, E, R, S, U (upper case only) or a decimal byte
// 0..255, so codes that name no module (67 'C', 0) can be placed too. Nothing else.
std::optional<std::uint8_t> parseModuleCode(std::string_view word);

}  // namespace tarvo::backplane
