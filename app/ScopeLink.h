#pragma once
// What the Motion scope reads of the program: the move Basic Operation would start now.
#include "instruments/ScopePlan.h"

#include <optional>

namespace tarvo::app {

class Program;

// The calls Forward or Backward (the dialog's last direction) would make now, from the dialog's
// fields and profile, while the dialog is shown on one axis in a mode that starts a planned move
// (fixed distance or continuous); none otherwise.
std::optional<instruments::MoveRequest> pendingBasicMove(Program& program);

} // namespace tarvo::app
