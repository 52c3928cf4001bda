#pragma once
// The per-axis hardware settings of every slot: 9 slot blocks of 4 records of 208 bytes, held as
// the raw image that the configuration files store. Zero at program start. One instance, beside
// AppState; the record layout is defined once, in kAxisFields.
#include <array>
#include <cstddef>
#include <limits>
#include <cstdint>
#include <span>

namespace tarvo::config {

inline constexpr std::size_t kAxisConfigSize = 208;
inline constexpr std::size_t kSlotBlocks = 9;
inline constexpr std::size_t kRecordsPerSlot = 4;
inline constexpr std::size_t kConfigTableSize = kSlotBlocks * kRecordsPerSlot * kAxisConfigSize;  // 7488

// One axis record, decoded. Flags are 0/1 bytes in the record; the other fields are signed 32-bit
// little-endian integers. Reserved bytes are not part of it: storing a record keeps them.
struct AxisConfig {
    std::int32_t pulseModeSet = 0;
    std::int32_t pulseMode = 0;
    std::int32_t maxVEnabled = 0;
    std::int32_t maxV = 0;
    std::int32_t limitSet = 0;
    std::int32_t limitPlusLogic = 0;
    std::int32_t limitMinusLogic = 0;
    std::int32_t limitStopModeSet = 0;
    std::int32_t limitStopMode = 0;
    std::int32_t nearHomeSet = 0;
    std::int32_t nearHomeLogic = 0;
    std::int32_t homeSet = 0;
    std::int32_t homeLogic = 0;
    std::int32_t encoderSet = 0;
    std::int32_t encoderChoice = 0;
    std::int32_t zPhaseLogic = 0;
    std::int32_t servoOn = 0;
    std::int32_t alarmEnabled = 0;
    std::int32_t alarmLogic = 0;
    std::int32_t inpEnabled = 0;
    std::int32_t inpLogic = 0;
    std::int32_t filterSet = 0;
    std::int32_t filterInputs = 0;
    std::int32_t filterDelay = 0;
    std::int32_t vringEnabled = 0;
    std::int32_t vringValue = 0;
    std::int32_t avtriEnabled = 0;

    bool operator==(const AxisConfig&) const = default;
};

// A field of the record: its name as in the code, its byte offset, its width (1: a flag byte,
// read unsigned; 4: a signed 32-bit little-endian integer), its member, and the values that the
// Configuration dialog can store in it (minValue..maxValue; a file may hold any value the width
// can carry).
struct AxisField {
    const char* name;
    std::size_t offset;
    std::size_t width;
    std::int32_t AxisConfig::*member;
    std::int32_t minValue = 0;
    std::int32_t maxValue = 1;
};

// Bounds of a field that takes any 32-bit value the dialog's edit accepts.
inline constexpr std::int32_t kAnyInt32Min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kAnyInt32Max = std::numeric_limits<std::int32_t>::max();

inline constexpr std::array<AxisField, 27> kAxisFields{{
    {"pulseModeSet", 0, 1, &AxisConfig::pulseModeSet},
    {"pulseMode", 4, 4, &AxisConfig::pulseMode, 0, 5},
    {"maxVEnabled", 16, 1, &AxisConfig::maxVEnabled},
    {"maxV", 20, 4, &AxisConfig::maxV, kAnyInt32Min, kAnyInt32Max},
    {"limitSet", 32, 1, &AxisConfig::limitSet},
    {"limitPlusLogic", 36, 4, &AxisConfig::limitPlusLogic},
    {"limitMinusLogic", 40, 4, &AxisConfig::limitMinusLogic},
    {"limitStopModeSet", 48, 1, &AxisConfig::limitStopModeSet},
    {"limitStopMode", 52, 4, &AxisConfig::limitStopMode},
    {"nearHomeSet", 64, 1, &AxisConfig::nearHomeSet},
    {"nearHomeLogic", 68, 4, &AxisConfig::nearHomeLogic},
    {"homeSet", 80, 1, &AxisConfig::homeSet},
    {"homeLogic", 84, 4, &AxisConfig::homeLogic},
    {"encoderSet", 96, 1, &AxisConfig::encoderSet},
    {"encoderChoice", 100, 4, &AxisConfig::encoderChoice, 0, 3},
    {"zPhaseLogic", 104, 4, &AxisConfig::zPhaseLogic},
    {"servoOn", 112, 1, &AxisConfig::servoOn},
    {"alarmEnabled", 128, 1, &AxisConfig::alarmEnabled},
    {"alarmLogic", 132, 4, &AxisConfig::alarmLogic},
    {"inpEnabled", 144, 1, &AxisConfig::inpEnabled},
    {"inpLogic", 148, 4, &AxisConfig::inpLogic},
    {"filterSet", 160, 1, &AxisConfig::filterSet},
    {"filterInputs", 164, 4, &AxisConfig::filterInputs, 0, 31},
    {"filterDelay", 168, 4, &AxisConfig::filterDelay, 0, 7},
    {"vringEnabled", 176, 1, &AxisConfig::vringEnabled},
    {"vringValue", 180, 4, &AxisConfig::vringValue, kAnyInt32Min, kAnyInt32Max},
    {"avtriEnabled", 192, 1, &AxisConfig::avtriEnabled},
}};

// Whether byte `offset` (0..207) of a record belongs to no field.
bool isReservedByte(std::size_t offset);

// Decodes / encodes one 208-byte record; encoding writes only the fields' bytes (a flag byte
// takes the low 8 bits of its member), so reserved bytes stay as they were.
AxisConfig decodeAxisConfig(std::span<const std::uint8_t, kAxisConfigSize> record);
void encodeAxisConfig(const AxisConfig& config, std::span<std::uint8_t, kAxisConfigSize> record);

// The three values of a SET_ENCODER call for a stored encoder choice and Z-phase logic.
struct EncoderArguments {
    std::int32_t mode = 0;
    std::int32_t division = 0;
    std::int32_t zLogic = 0;
};
EncoderArguments encoderArguments(std::int32_t encoderChoice, std::int32_t zPhaseLogic);

class ConfigTable {
public:
    // The record of slot 0..8 and axis 0..3 (record slot * 4 + axis); out of range: std::out_of_range.
    AxisConfig axisRecord(int slot, int axis) const;
    void storeAxisRecord(int slot, int axis, const AxisConfig& config);
    // Reads the record, lets `change` modify it and stores it back.
    template <class F>
    void updateAxisRecord(int slot, int axis, F&& change) {
        AxisConfig c = axisRecord(slot, axis);
        change(c);
        storeAxisRecord(slot, axis, c);
    }

    // The table image: the 7488 bytes in record order.
    std::array<std::uint8_t, kConfigTableSize> bytes{};

private:
    static std::size_t recordOffset(int slot, int axis);
};

} // namespace tarvo::config
