#include "config/ConfigFiles.h"

#include "platform/files/File.h"

namespace tarvo::config {

std::optional<std::string> configFileName(const AppState& state, std::uint8_t slot) {
    const auto family = modules::moduleFamily(slot < state.moduleCodes.size() ? state.moduleCodes[slot] : 0);
    if (!family) return std::nullopt;
    switch (*family) {
    case modules::ModuleFamily::mcx4H: return "mcx4H_Config.ini";
    case modules::ModuleFamily::mcx4MF: return "mcx4_Config.ini";
    case modules::ModuleFamily::mcx2MF: return "mcx2_Config.ini";
    }
    return std::nullopt;
}

int saveConfiguration(modules::ProgramServices& services, const ConfigTable& table, ui::Dialog& owner,
                      std::uint8_t slot) {
    const auto name = configFileName(services.state, slot);
    if (!name) return -1;  // no module, no file
    const std::string folder = services.files.programFolder();
    const std::string path = folder + *name;
    files::File file;
    if (!file.openForWrite(path)) {
        // The folder may be missing: create it and try once more.
        std::string dir = folder;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        files::createFolder(dir);
        if (!file.openForWrite(path)) {
            owner.messageBox("Can not write the Configuration INI File", "Error");
            return -1;
        }
    }
    file.write(table.bytes.data(), table.bytes.size());
    file.close();
    return 0;
}

} // namespace tarvo::config
