#include "config/ConfigFiles.h"

#include "platform/files/File.h"

#include <algorithm>
#include <filesystem>

namespace tarvo::config {

using motion::Op;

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

int saveConfiguration(modules::ProgramServices& services, ui::Dialog& owner, std::uint8_t slot) {
    const auto name = configFileName(services.state, slot);
    if (!name) {
        owner.messageBox(kNoModule, kErrorCaption);
        return -1;
    }
    const std::string folder = services.files.programFolder();
    const std::string path = folder + *name;
    const auto& image = services.configTable.bytes;
    files::ReplaceStatus status = services.files.replaceFile(path, image.data(), image.size());
    if (status == files::ReplaceStatus::CannotCreate) {
        // The folder may be missing: create it with its parents and try once more.
        std::error_code ec;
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
    if (read.bytes.size() < kConfigTableSize) {
        owner.messageBox(kDamaged, kErrorCaption);
        return -1;
    }
    std::copy(read.bytes.begin(), read.bytes.end(), services.configTable.bytes.begin());
    applyConfiguration(services.configTable, services.modules, slot);
    return 0;
}

void applyConfiguration(const ConfigTable& table, const modules::ModuleAccess& modules, std::uint8_t slot) {
    const AppState& state = modules.state();
    const modules::ModuleCode code = slot < state.moduleCodes.size() ? state.moduleCodes[slot] : 0;
    const auto family = modules::moduleFamily(code);
    if (!family) return;
    const int count = modules::axisCount(code);
    for (int i = 0; i < count; ++i) {
        const std::int64_t b = std::int64_t{1} << i;
        const AxisConfig r = table.axisRecord(slot, i);
        auto call = [&](Op op, auto... rest) { modules.callCard(slot, op, {b, std::int64_t{rest}...}); };
        if (r.pulseModeSet) call(Op::SET_PULSE_MODE, r.pulseMode);
        if (r.maxVEnabled) call(Op::SET_MAX_V, r.maxV);
        if (r.limitSet) call(Op::SET_HLMT, r.limitPlusLogic, r.limitMinusLogic);
        if (r.limitStopModeSet) call(Op::LIMITSTOP_MODE, r.limitStopMode);
        if (r.nearHomeSet) call(Op::SET_NHOME, r.nearHomeLogic);
        if (r.homeSet) call(Op::SET_HOME_EDGE, r.homeLogic);
        if (r.encoderSet) {
            const EncoderArguments e = encoderArguments(r.encoderChoice, r.zPhaseLogic);
            call(Op::SET_ENCODER, e.mode, e.division, e.zLogic);
        }
        if (*family != modules::ModuleFamily::mcx4H) call(r.servoOn ? Op::SERVO_ON : Op::SERVO_OFF);
        if (r.alarmEnabled) call(Op::SET_ALARM, r.alarmEnabled, r.alarmLogic);
        if (r.inpEnabled) call(Op::SET_INPOS, r.inpEnabled, r.inpLogic);
        if (r.filterSet) call(Op::SET_FILTER, r.filterInputs, r.filterDelay);
        if (r.vringEnabled) call(Op::VRING_ENABLE, r.vringValue);
        call(r.avtriEnabled ? Op::AVTRI_ENABLE : Op::AVTRI_DISABLE);
    }
}

} // namespace tarvo::config
