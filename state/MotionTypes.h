#pragma once
// Types that both operation dialogs share: the speed profile, the symmetry of acceleration and
// deceleration, and the direction of a move.
#include <cstdint>

namespace tarvo {

enum class AccMode : std::int32_t { Const, TCurve, SCurve };  // Basic Operation offers TCurve and SCurve only
enum class AccSymmetry : std::int32_t { Sym, Asym };
enum class MoveDirection { Forward, Backward };

} // namespace tarvo
