/*
 * Translates between raw axis records and AxisConfig values. Decoding, encoding and the
 * reserved-byte check all walk kAxisFields, so a change to that table reaches all three. The
 * ConfigTable accessors get a record's position from recordOffset, which checks the indices before
 * any byte is touched.
 */
#include "state/ConfigTable.h"

#include <stdexcept>
#include <string>

namespace tarvo::config {

bool isReservedByte(std::size_t offset) {
    // Each field covers a half-open range: pulseMode, at offset 4 with width 4, claims bytes 4..7,
    // so 3 and 8 are reserved.
    for (const AxisField& f : kAxisFields)
        if (offset >= f.offset && offset < f.offset + f.width) return false;
    return true;
}

AxisConfig decodeAxisConfig(std::span<const std::uint8_t, kAxisConfigSize> record) {
    AxisConfig c;
    for (const AxisField& f : kAxisFields) {
        const std::uint8_t* p = record.data() + f.offset;
        if (f.width == 1) {
            c.*f.member = p[0];
        } else {
            // Widening each byte to unsigned first keeps a high top byte out of an int's sign bit;
            // FE FF FF FF becomes -2.
            const std::uint32_t u = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                    std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
            c.*f.member = static_cast<std::int32_t>(u);
        }
    }
    return c;
}

void encodeAxisConfig(const AxisConfig& config, std::span<std::uint8_t, kAxisConfigSize> record) {
    for (const AxisField& f : kAxisFields) {
        std::uint8_t* p = record.data() + f.offset;
        const auto u = static_cast<std::uint32_t>(config.*f.member);
        p[0] = static_cast<std::uint8_t>(u);
        if (f.width == 4) {
            p[1] = static_cast<std::uint8_t>(u >> 8);
            p[2] = static_cast<std::uint8_t>(u >> 16);
            p[3] = static_cast<std::uint8_t>(u >> 24);
        }
    }
}

// A file can hold a choice outside 0..3; it gets the same arguments as 0.
EncoderArguments encoderArguments(std::int32_t encoderChoice, std::int32_t zPhaseLogic) {
    switch (encoderChoice) {
    case 1: return {0, 1, zPhaseLogic};
    case 2: return {0, 2, zPhaseLogic};
    case 3: return {1, 0, zPhaseLogic};
    default: return {0, 0, zPhaseLogic};
    }
}

std::size_t ConfigTable::recordOffset(int slot, int axis) {
    // Signs are tested before the casts, which would turn -1 into a huge index. The last record,
    // slot 8 axis 3, starts at 35 * 208 = 7280.
    if (slot < 0 || slot >= static_cast<int>(kSlotBlocks) || axis < 0 ||
        axis >= static_cast<int>(kRecordsPerSlot))
        throw std::out_of_range("no axis record for slot " + std::to_string(slot) + " axis " +
                                std::to_string(axis));
    return (static_cast<std::size_t>(slot) * kRecordsPerSlot + static_cast<std::size_t>(axis)) *
           kAxisConfigSize;
}

AxisConfig ConfigTable::axisRecord(int slot, int axis) const {
    return decodeAxisConfig(
        std::span<const std::uint8_t, kAxisConfigSize>(bytes.data() + recordOffset(slot, axis), kAxisConfigSize));
}

void ConfigTable::storeAxisRecord(int slot, int axis, const AxisConfig& config) {
    encodeAxisConfig(config,
                     std::span<std::uint8_t, kAxisConfigSize>(bytes.data() + recordOffset(slot, axis), kAxisConfigSize));
}

} // namespace tarvo::config
