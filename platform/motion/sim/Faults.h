#pragma once
// Faults of the machine around a simulated axis: its encoder, its mechanics, its drive and its
// limit switches. They belong to the machine, not to the module: RESET_CARD keeps them, and the
// program learns of them only through what the module reports. See docs/simulated-modules.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo::motion::sim {

enum class FaultKind : std::uint8_t { Slip, DeadEncoder, Stuck, Alarm, Chatter };
inline constexpr int kFaultKindCount = 5;

// "slip", "dead-encoder", "stuck", "alarm", "chatter".
const char* faultKindName(FaultKind kind);
// The names above, case-insensitive.
std::optional<FaultKind> parseFaultKindName(std::string_view name);

// A chattering limit switch toggles every this many ms: actuated for the first 3 ms after the
// carriage reaches it, released for the next 3, and so on. (Not a divisor of the 50 ms and 100 ms
// the program's timers read at, so that their readings fall now on one state, now on the other.)
inline constexpr double kChatterHalfPeriodMs = 3;

// The largest count or time a fault takes.
inline constexpr std::int64_t kMaxFaultCount = 2'147'483'647;
inline constexpr std::int64_t kMaxChatterMs = 60'000;

// One fault to set on an axis.
struct AxisFault {
    FaultKind kind = FaultKind::Stuck;
    std::int64_t lost = 0;   // slip: the encoder misses `lost` of every `every` pulses
    std::int64_t every = 0;
    std::int64_t afterPulses = 0;  // alarm: ALM comes after this many pulses output (0: at once)
    std::int64_t chatterMs = 0;    // chatter: how long the switch toggles once reached

    static AxisFault slip(std::int64_t lost, std::int64_t every) { return {FaultKind::Slip, lost, every, 0, 0}; }
    static AxisFault deadEncoder() { return {FaultKind::DeadEncoder}; }
    static AxisFault stuck() { return {FaultKind::Stuck}; }
    static AxisFault alarm(std::int64_t afterPulses = 0) { return {FaultKind::Alarm, 0, 0, afterPulses, 0}; }
    static AxisFault chatter(std::int64_t ms) { return {FaultKind::Chatter, 0, 0, 0, ms}; }
};

// Why a fault cannot be set (its values out of range), or nothing when it can:
// slip 1 <= lost <= every <= kMaxFaultCount, alarm after 0 to kMaxFaultCount pulses,
// chatter 1 to kMaxChatterMs ms.
std::optional<std::string> faultProblem(const AxisFault& fault);

// The faults acting on one axis, at most one of each kind.
struct AxisFaults {
    struct Slip {
        std::int64_t lost = 0, every = 0;
        bool operator==(const Slip&) const = default;
    };
    std::optional<Slip> slip;
    bool deadEncoder = false;
    bool stuck = false;
    std::optional<std::int64_t> alarmAfter;  // pulses output after the fault was set
    std::optional<std::int64_t> chatterMs;

    bool none() const { return !slip && !deadEncoder && !stuck && !alarmAfter && !chatterMs; }
    bool has(FaultKind kind) const;
    bool operator==(const AxisFaults&) const = default;
};

// Of k pulses moved from where a slip began (either way), the pulses the encoder counts: of every
// `every` the last `lost` are missed going forward, the first `lost` going backward, so the count
// is a function of the position and exact for any k.
std::int64_t slipCount(std::int64_t k, std::int64_t lost, std::int64_t every);

} // namespace tarvo::motion::sim
