/*
 * Moves the configuration table between memory and a file chosen by module family, and replays
 * stored records to a module as card calls. Saving and loading both start from configFileName, and
 * a successful load ends in applyConfiguration. The slot selects only the file name and the module
 * to be set: the image covers all slots, so a load replaces the records of the other slots too,
 * without sending them.
 */
#include "config/ConfigFiles.h"

#include "config/GroupCalls.h"

#include "platform/files/File.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <filesystem>

namespace tarvo::config {

std::optional<std::string> configFileName(const AppState& state, std::uint8_t slot) {
    // A slot beyond moduleCodes is looked up as code 0 instead of indexing past the end.
    const auto family = modules::moduleFamily(slot < state.moduleCodes.size() ? state.moduleCodes[slot] : 0);
    if (!family) return std::nullopt;
    switch (*family) {
    case modules::ModuleFamily::mcx4H: return "mcx4H_Config.ini";
    case modules::ModuleFamily::mcx4MF: return "mcx4_Config.ini";
    case modules::ModuleFamily::mcx2MF: return "mcx2_Config.ini";
    }
    return std::nullopt;
}

int saveConfiguration(modules::ProgramServices& services, ui::Dialog& owner, std::uint8_t slot) {
    const auto name = configFileName(services.state, slot);
    if (!name) {
        owner.messageBox(kNoModule, kErrorCaption);
        return -1;
    }
    const std::string folder = services.files.programFolder();
    if (folder.empty()) {  // an installed program without a data folder keeps nothing
        owner.messageBox(std::string(kCannotWrite) + "\n\n" + files::kNoDataFolder, kErrorCaption);
        return -1;
    }
    const std::string path = folder + *name;
    const auto& image = services.configTable.bytes;
    files::ReplaceStatus status = services.files.replaceFile(path, image.data(), image.size());
    // Only CannotCreate leads to a second attempt; other failures go straight to the message
    // below.
    if (status == files::ReplaceStatus::CannotCreate) {
        // The folder may be missing: create it with its parents and try once more.
        std::error_code ec;
        // This overload reports through ec instead of throwing. ec is not examined, because the
        // second replaceFile shows whether the folder is usable.
        std::filesystem::create_directories(folder, ec);
        status = services.files.replaceFile(path, image.data(), image.size());
    }
    if (status != files::ReplaceStatus::Replaced) {
        owner.messageBox(kCannotWrite, kErrorCaption);
        return -1;
    }
    return 0;
}

int loadConfiguration(modules::ProgramServices& services, ui::Dialog& owner, std::uint8_t slot) {
    const auto name = configFileName(services.state, slot);
    if (!name) return -1;
    const files::ReadResult read = services.files.readFile(services.files.programFolder() + *name, kConfigTableSize);
    if (read.status != files::ReadStatus::Read) {
        owner.messageBox(kCannotOpen, kErrorCaption);
        return -1;
    }
    // A short image is refused before the copy, as it would leave new records mixed with old ones.
    if (read.bytes.size() < kConfigTableSize) {
        owner.messageBox(kDamaged, kErrorCaption);
        return -1;
    }
    std::copy(read.bytes.begin(), read.bytes.end(), services.configTable.bytes.begin());
    // Must follow the copy, since the records sent are read from the table.
    applyConfiguration(services.configTable, services.modules, slot);
    return 0;
}

void applyConfiguration(const ConfigTable& table, const modules::ModuleAccess& modules, std::uint8_t slot) {
    const AppState& state = modules.state();
    const modules::ModuleCode code = slot < state.moduleCodes.size() ? state.moduleCodes[slot] : 0;
    const auto family = modules::moduleFamily(code);
    if (!family) return;
    const int count = modules::axisCount(code);
    using G = SettingGroup;
    for (int i = 0; i < count; ++i) {
        // One bit per axis, passed as the first argument of each call: axis 0 gives 1, axis 3
        // gives 8.
        const std::int64_t b = std::int64_t{1} << i;
        const AxisConfig r = table.axisRecord(slot, i);
        auto send = [&](SettingGroup g) {
            const GroupCall c = groupCall(g, r);
            // The argument list has to match the group's own count, so a group with one value
            // sends two numbers, the axis bit and that value.
            switch (c.count) {
            case 0: modules.callCard(slot, c.op, {b}); break;
            case 1: modules.callCard(slot, c.op, {b, c.args[0]}); break;
            case 2: modules.callCard(slot, c.op, {b, c.args[0], c.args[1]}); break;
            default: modules.callCard(slot, c.op, {b, c.args[0], c.args[1], c.args[2]}); break;
            }
        };
        // In this order, one axis finished before the next.
        if (r.pulseModeSet) send(G::PulseMode);
        // A group whose flag is 0 is skipped, and nothing is sent for it.
        if (r.maxVEnabled) send(G::MaxSpeed);
        if (r.limitSet) send(G::HardwareLimit);
        if (r.limitStopModeSet) send(G::LimitStop);
        if (r.nearHomeSet) send(G::NearHome);
        if (r.homeSet) send(G::Home);
        if (r.encoderSet) send(G::Encoder);
        // No flag guards this group: outside the mcx4H family it is sent even from a record that
        // is all zero.
        if (*family != modules::ModuleFamily::mcx4H) send(G::Servo);
        if (r.alarmEnabled) send(G::ServoAlarm);
        if (r.inpEnabled) send(G::InPosition);
        if (r.filterSet) send(G::InputFilter);
        if (r.vringEnabled) send(G::RingCounter);
        // Also sent without a flag, for every axis of any known family.
        send(G::TrianglePrevention);
    }
}

} // namespace tarvo::config
