#pragma once
// What the Motion scope reads of the program: the move Basic Operation would start now, and the
// path of an interpolation the Advanced Feature dialog starts.
#include "instruments/ScopePath.h"
#include "instruments/ScopePlan.h"
#include "interpolation/InterpolationMove.h"
#include "state/AppState.h"

#include <optional>

namespace tarvo::app {

class Program;

// The calls Forward or Backward (the dialog's last direction) would make now, from the dialog's
// fields and profile, while the dialog is shown on one axis in a mode that starts a planned move
// (fixed distance or continuous); none otherwise.
std::optional<instruments::MoveRequest> pendingBasicMove(Program& program);

// The path an Advanced Feature move makes on the module in currentSlot, as its calls carry it
// (Backward negates the points); none when an axis of the path has no selection.
std::optional<instruments::PathCommand> pathCommandOf(const AppState& state,
                                                      const interpolation::InterpolationMoveRequest& request);

} // namespace tarvo::app
