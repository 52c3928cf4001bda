#pragma once
// The configuration file of a module family: the raw image of the table in the program's folder.
#include "state/ConfigTable.h"
#include "modules/ProgramServices.h"
#include "platform/ui/Dialog.h"

#include <optional>
#include <string>

namespace tarvo::config {

// "mcx4H_Config.ini", "mcx4_Config.ini", "mcx2_Config.ini" by the slot's family; none for no module.
std::optional<std::string> configFileName(const AppState& state, std::uint8_t slot);

// Writes the whole table to the file of the slot's family; 0, or -1 (after the error message) when
// the file cannot be opened for writing, also after creating the program folder.
int saveConfiguration(modules::ProgramServices& services, const ConfigTable& table, ui::Dialog& owner,
                      std::uint8_t slot);

} // namespace tarvo::config
