// tarvo-script: runs a scenario file headless and prints its transcript.
#include "tools/ScenarioDriver.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#ifdef TARVO_WITH_QT
#include "platform/qt/Render.h"
#endif

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::cerr << "usage: tarvo-script SCENARIO-FILE   (- reads standard input)\n"
                     "Runs the program headless on the virtual clock and the simulated rack.\n";
        return argc == 2 ? 0 : 2;
    }
    const std::string path = argv[1];
    // The path as messages show it: control bytes as \xNN.
    std::string shownPath;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shownPath += hex;
        } else {
            shownPath += ch;
        }
    }
    std::string text;
    try {
        text = tarvo::tools::readScenarioFile(path);
    } catch (const std::runtime_error& e) {
        std::cerr << "tarvo-script: " << shownPath << ": " << e.what() << '\n';
        return 2;
    }
    tarvo::tools::ScenarioOptions options;
    if (path != "-") options.scenarioFolder = std::filesystem::path(path).parent_path().string();
    if (options.scenarioFolder.empty()) options.scenarioFolder = ".";
#ifdef TARVO_WITH_QT
    options.shooter = [](tarvo::ui::Dialog& d, const std::string& file) {
        tarvo::qt::ensureOffscreenApplication();
        return tarvo::qt::renderDialogToPng(d, file);
    };
#endif
    try {
        tarvo::tools::runScenario(text, std::cout, options);
    } catch (const tarvo::tools::ScenarioError& e) {
        std::cout.flush();
        std::cerr << "tarvo-script: " << shownPath << ' ' << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "tarvo-script: " << shownPath << ": " << e.what() << '\n';
        return 2;
    }
    return 0;
}
