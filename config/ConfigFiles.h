#pragma once
// The configuration file of a module family: the raw 7488-byte image of the table in the
// program's folder. Saving replaces the file whole; loading takes a whole image or nothing and
// then sends the current slot's stored settings to its module.
#include "state/ConfigTable.h"
#include "modules/ProgramServices.h"
#include "platform/ui/Dialog.h"

#include <optional>
#include <string>

namespace tarvo::config {

// "mcx4H_Config.ini", "mcx4_Config.ini", "mcx2_Config.ini" by the slot's family; none for no module.
std::optional<std::string> configFileName(const AppState& state, std::uint8_t slot);

inline constexpr const char* kCannotWrite = "Can not write the Configuration INI File";
inline constexpr const char* kCannotOpen = "Can not open the Configuration INI File";
inline constexpr const char* kDamaged = "The Configuration INI File is damaged";
inline constexpr const char* kNoModule = "No motion module found";
inline constexpr const char* kErrorCaption = "Error";

// Writes the whole table to the file of the slot's family: 0, or -1 after the error message
// ("No motion module found" when the slot holds none; the file is then not touched).
int saveConfiguration(modules::ProgramServices& services, ui::Dialog& owner, std::uint8_t slot);

// Replaces the table with the first 7488 bytes of the slot's family file and applies the slot's
// settings: 0; or -1 after the error message, with the table and the module as they were. No
// module in the slot: -1, no message, no file read.
int loadConfiguration(modules::ProgramServices& services, ui::Dialog& owner, std::uint8_t slot);

// Sends the stored settings of the slot's axes to its module, one axis after the other, without
// echo. Nothing for a slot without a module of a known family.
void applyConfiguration(const ConfigTable& table, const modules::ModuleAccess& modules, std::uint8_t slot);

} // namespace tarvo::config
