#pragma once
// The machines that a rack file describes, applied to the simulated modules.
#include "platform/backplane/RackFile.h"
#include "platform/motion/sim/SimulatedModules.h"

#include <vector>

namespace tarvo::motion::sim {

// The default sensors of an axis with the entry's settings over them.
AxisSensors sensorsFor(const backplane::AxisMachineEntry& entry);
// Every entry in file order (a later line for the same axis overrides an earlier one's settings).
void applyRackMachines(SimulatedModules& modules, const std::vector<backplane::AxisMachineEntry>& entries);

} // namespace tarvo::motion::sim
