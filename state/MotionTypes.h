#pragma once
// Types that both operation dialogs share: the speed profile, the symmetry of acceleration and
// deceleration, and the direction of a move.
#include <cstdint>
#include <limits>

namespace tarvo {

enum class AccMode : std::int32_t { Const, TCurve, SCurve };  // Basic Operation offers TCurve and SCurve only
enum class AccSymmetry : std::int32_t { Sym, Asym };
enum class MoveDirection { Forward, Backward };

// A value of the opposite direction; the most negative value, which has no opposite in 32 bits,
// gives the largest, so that a backward move never runs forward.
constexpr std::int32_t negated(std::int32_t x) {
    return x == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -x;
}

} // namespace tarvo
