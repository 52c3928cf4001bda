#pragma once
// The identification byte of a slot and the library family that drives it. Every caller chooses
// the library through moduleFamily(); nothing else switches on module codes.
#include "platform/motion/Operations.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarvo::modules {

using ModuleCode = std::uint8_t;

inline constexpr ModuleCode kMcx4H = 'D';
inline constexpr ModuleCode kMcx4 = 'E';
inline constexpr ModuleCode kMcx2 = 'R';
inline constexpr ModuleCode kMcx4F = 'S';
inline constexpr ModuleCode kMcx4A = 'U';

using ModuleFamily = motion::Family;

// The family of a code, or nothing when the slot holds no motion module.
std::optional<ModuleFamily> moduleFamily(ModuleCode code);
inline bool isMotionModule(ModuleCode code) { return moduleFamily(code).has_value(); }
// Axes of the module: 2 for the two-axis family, 4 for the others, 0 for no module.
int axisCount(ModuleCode code);
int axisCount(ModuleFamily family);
inline bool isFourAxisModule(ModuleCode code) { return axisCount(code) == 4; }
// The whole-module axis mask: 3 or 15 (0 for no module).
int wholeModuleMask(ModuleCode code);
// "MCX-4 in Slot:5" and its siblings; empty for no module.
std::string moduleLabel(ModuleCode code, int slot);

} // namespace tarvo::modules
