// Configuration loading over files of any content and length: a load either takes the first 7488
// bytes (and applies them) or fails with the table untouched; showing the loaded settings on the
// dialog never crashes.
#include "app/Session.h"
#include "config/ConfigFiles.h"
#include "platform/ui/HeadlessHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace tarvo;

struct Program {
    std::string folder;
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    std::unique_ptr<app::Session> session;

    Program() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvo-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        folder = tmpl;
        backplane::Rack rack{};
        rack[2] = 'R';
        rack[3] = 'E';
        rack[5] = 'D';
        session = std::make_unique<app::Session>(clock, host, app::SessionOptions{folder, rack});
        session->start();
    }
    ~Program() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Program p;
    app::Program& program = *p.session->program();
    config::ConfigurationDialog& dialog = program.configurationDialog();
    AppState& state = program.state();

    // The first byte picks the module and the selection, and whether the file is the input itself
    // or the input repeated past the image's size (so that whole images are tried as often).
    const std::uint8_t pick = size > 0 ? data[0] : 0;
    const std::uint8_t slots[] = {2, 3, 5};
    const std::uint8_t slot = slots[pick % 3];
    const int count = slot == 2 ? 2 : 4;
    state.currentSlot = slot;
    state.axisIndex = (pick / 3) % (count + 1);
    state.axisMask = state.axisIndex == count ? (count == 2 ? 3 : 15) : 1 << state.axisIndex;
    std::vector<std::uint8_t> file(data, data + size);
    if ((pick & 0x80) != 0) {
        file.resize(config::kConfigTableSize + size);
        for (std::size_t i = size; i < file.size(); ++i) file[i] = data[i % size];
    }
    const auto name = config::configFileName(state, slot);
    {
        std::ofstream out(p.folder + "/" + *name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    config::ConfigTable& table = program.configTable();
    for (std::size_t i = 0; i < table.bytes.size(); ++i) table.bytes[i] = static_cast<std::uint8_t>(i * 13);
    const config::ConfigTable before = table;

    const int result = config::loadConfiguration(dialog.services(), dialog, slot);
    if (result == 0) {
        if (file.size() < config::kConfigTableSize) std::abort();
        for (std::size_t i = 0; i < table.bytes.size(); ++i)
            if (table.bytes[i] != file[i]) std::abort();
    } else {
        if (result != -1 || file.size() >= config::kConfigTableSize) std::abort();
        if (table.bytes != before.bytes) std::abort();
    }
    dialog.showSelectionSettings();
    p.session->recorder().clear();
    return 0;
}
