/*
 * Translates fault kinds to and from their text names, checks a fault's numbers before it is set,
 * and computes in closed form how many pulses a slipping encoder counts.
 */
#include "platform/motion/sim/Faults.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tarvo::motion::sim {

namespace {

// Indexed by the enum's value, so the order must follow FaultKind; entries stay lowercase because
// parsing lowers only the input.
constexpr std::array<const char*, kFaultKindCount> kNames{"slip", "dead-encoder", "stuck", "alarm", "chatter"};

// Rounds toward minus infinity where plain division truncates toward zero: -1 / 4 gives -1, not 0;
// b must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

const char* faultKindName(FaultKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

std::optional<FaultKind> parseFaultKindName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const std::string_view n = kNames[i];
        // Comparing sizes first keeps std::equal from reading past the end of name.
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<FaultKind>(i);
    }
    return std::nullopt;
}

std::optional<std::string> faultProblem(const AxisFault& f) {
    switch (f.kind) {
    case FaultKind::Slip:
        if (f.every < 1 || f.every > kMaxFaultCount) return "the pulses of a slip are 1 to 2147483647";
        // Losing all is allowed: kept is then 0 and the count stands still.
        if (f.lost < 1 || f.lost > f.every) return "a slip loses 1 to all of its pulses";
        return std::nullopt;
    case FaultKind::Alarm:
        if (f.afterPulses < 0 || f.afterPulses > kMaxFaultCount) return "an alarm comes after 0 to 2147483647 pulses";
        return std::nullopt;
    case FaultKind::Chatter:
        if (f.chatterMs < 1 || f.chatterMs > kMaxChatterMs) return "a switch chatters for 1 to 60000 ms";
        return std::nullopt;
    case FaultKind::DeadEncoder:
    case FaultKind::Stuck: return std::nullopt;
    }
    return "unknown fault";
}

bool AxisFaults::has(FaultKind kind) const {
    switch (kind) {
    case FaultKind::Slip: return slip.has_value();
    case FaultKind::DeadEncoder: return deadEncoder;
    case FaultKind::Stuck: return stuck;
    // An alarm set with 0 pulses still counts as present.
    case FaultKind::Alarm: return alarmAfter.has_value();
    case FaultKind::Chatter: return chatterMs.has_value();
    }
    return false;
}

std::int64_t slipCount(std::int64_t k, std::int64_t lost, std::int64_t every) {
    const std::int64_t kept = every - lost;
    // Flooring keeps the remainder within 0 to every - 1 for negative k too. With lost 1 and every
    // 4, k = 7 gives 3 + 3 = 6, and k = -1 gives -3 + 3 = 0.
    const std::int64_t groups = floorDiv(k, every);
    return groups * kept + std::min(k - groups * every, kept);
}

} // namespace tarvo::motion::sim
