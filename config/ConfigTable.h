#pragma once
// The per-axis hardware settings of every slot: 9 slot blocks of 4 records of 208 bytes, held as
// the raw image that the configuration files store. Zero at program start.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvo::config {

inline constexpr std::size_t kAxisConfigSize = 208;
inline constexpr std::size_t kSlotBlocks = 9;
inline constexpr std::size_t kRecordsPerSlot = 4;
inline constexpr std::size_t kConfigTableSize = kSlotBlocks * kRecordsPerSlot * kAxisConfigSize;  // 7488

struct ConfigTable {
    std::array<std::uint8_t, kConfigTableSize> bytes{};
};

} // namespace tarvo::config
