#pragma once
// The input signals of one simulated axis: where its sensors sit, how they are wired, which level
// the module counts as active, what the operator forces, and the status words the families report.
#include "platform/motion/Operations.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tarvo::motion::sim {

enum class Input : std::uint8_t { LimitPlus, LimitMinus, NearHome, Home, Index, Emg, Alarm, InPosition };
inline constexpr int kInputCount = 8;

// What the operator does to an input line: leaves it as wired (it follows its sensor), or holds
// it actuated (On) or released (Off) whatever the sensor says.
enum class Force : std::uint8_t { Wired, On, Off };
// "wired", "on", "off".
const char* forceName(Force force);
std::optional<Force> parseForceName(std::string_view name);

// Scenario and rack-file names: "LMT+", "LMT-", "NHOME", "HOME", "Z", "EMG", "ALM", "INP".
const char* inputName(Input input);
// Also accepts "INDEX" for Z; case-insensitive.
std::optional<Input> parseInputName(std::string_view name);

inline constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

// Machine positions (pulses from the power-on position) where a sensor is actuated: the closed
// interval lo..hi. kNoEnd on either side: the dog runs to that end of the travel.
struct SensorSpan {
    std::int64_t lo = 1;  // lo > hi: nowhere
    std::int64_t hi = 0;
    bool contains(std::int64_t p) const { return p >= lo && p <= hi; }
    bool empty() const { return lo > hi; }
    static SensorSpan from(std::int64_t lo) { return {lo, kNoEnd}; }
    static SensorSpan upTo(std::int64_t hi) { return {-kNoEnd, hi}; }
    bool operator==(const SensorSpan&) const = default;
};

// The axis's machine as the rack file describes it (documented defaults in docs/rack-file.md).
struct AxisSensors {
    SensorSpan limitPlus = SensorSpan::from(1'000'000);
    SensorSpan limitMinus = SensorSpan::upTo(-1'000'000);
    SensorSpan nearHome = SensorSpan::upTo(-2'000);
    SensorSpan home = SensorSpan::upTo(-3'000);
    std::int64_t indexPeriod = 10'000;  // one Z pulse per period; 0: no index pulse
    std::int64_t indexAt = 5'000;       // one of the Z pulse positions (the others: +- periods)
    bool indexContains(std::int64_t p) const {
        if (indexPeriod <= 0) return false;
        const std::int64_t r = (p - indexAt) % indexPeriod;
        return r == 0;
    }
    // Software limits on the logic position; none unless the rack file sets them.
    std::optional<std::int64_t> softLimitPlus;
    std::optional<std::int64_t> softLimitMinus;
    // Level (0 low, 1 high) each input line carries while its sensor is actuated; the other
    // level at rest. Every line is wired active-low unless the rack file says otherwise.
    std::array<std::uint8_t, kInputCount> actuatedLevel{};

    bool operator==(const AxisSensors&) const = default;
};

// Four-axis status word (GET_DI_ALL): the bit of each signal, set while the signal is active.
namespace di4 {
inline constexpr std::uint16_t kDrive = 1 << 0;
inline constexpr std::uint16_t kLimitPlus = 1 << 1;
inline constexpr std::uint16_t kLimitMinus = 1 << 2;
inline constexpr std::uint16_t kEmg = 1 << 3;
inline constexpr std::uint16_t kAlarm = 1 << 4;
inline constexpr std::uint16_t kHome = 1 << 5;
inline constexpr std::uint16_t kNearHome = 1 << 6;
inline constexpr std::uint16_t kIndex = 1 << 7;
inline constexpr std::uint16_t kInPosition = 1 << 8;
} // namespace di4

// Two-axis status word (GET_DI_ALL): a home bit, a ready bit that is set while no stop signal is
// active, and one bit per stop signal.
namespace di2 {
inline constexpr std::uint16_t kHome = 1 << 0;   // HOME active and none of EMG, ALM, LMT+, LMT-
inline constexpr std::uint16_t kReady = 1 << 1;  // none of EMG, ALM, LMT+, LMT- active
inline constexpr std::uint16_t kEmg = 1 << 2;
inline constexpr std::uint16_t kAlarm = 1 << 3;
inline constexpr std::uint16_t kNearHome = 1 << 4;
inline constexpr std::uint16_t kLimitPlus = 1 << 5;
inline constexpr std::uint16_t kLimitMinus = 1 << 6;
inline constexpr std::uint16_t kDrive = 1 << 7;
inline constexpr std::uint16_t kInPosition = 1 << 8;
inline constexpr std::uint16_t kIndex = 1 << 9;
} // namespace di2

// Error code word (GET_ERROR_CODE): why the axis last stopped, plus the software limits while
// the logic position is beyond one. Codes 1 and 2 alone are the software limits.
namespace err {
inline constexpr std::uint16_t kSoftLimitPlus = 1 << 0;
inline constexpr std::uint16_t kSoftLimitMinus = 1 << 1;
inline constexpr std::uint16_t kLimitPlus = 1 << 2;
inline constexpr std::uint16_t kLimitMinus = 1 << 3;
inline constexpr std::uint16_t kAlarm = 1 << 4;
inline constexpr std::uint16_t kEmg = 1 << 5;
inline constexpr std::uint16_t kHomeSearch = 1 << 6;  // a home search ended without its sensor
} // namespace err

// Which signals are active, one flag per Input, plus the drive-busy state.
struct ActiveSignals {
    std::array<bool, kInputCount> active{};
    bool busy = false;
    bool operator[](Input i) const { return active[static_cast<std::size_t>(i)]; }
    bool operator==(const ActiveSignals&) const = default;
};

std::uint16_t statusWord(Family family, const ActiveSignals& s);
// The signals a status word reports, as a window reads a module it cannot look into. The
// two-axis word has HOME only while no stop signal is active: with one, HOME reads inactive.
ActiveSignals signalsOf(Family family, std::uint16_t word);

} // namespace tarvo::motion::sim
