// tarvo-script: runs a scenario file headless and prints its transcript.
#include "tools/ScenarioDriver.h"

#include <fstream>
#include <iostream>
#include <sstream>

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
    std::stringstream text;
    if (path == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "tarvo-script: cannot read " << path << '\n';
            return 2;
        }
        text << in.rdbuf();
    }
    tarvo::tools::ScenarioOptions options;
#ifdef TARVO_WITH_QT
    options.shooter = [](tarvo::ui::Dialog& d, const std::string& file) {
        tarvo::qt::ensureOffscreenApplication();
        return tarvo::qt::renderDialogToPng(d, file);
    };
#endif
    try {
        tarvo::tools::runScenario(text.str(), std::cout, options);
    } catch (const tarvo::tools::ScenarioError& e) {
        std::cout.flush();
        std::cerr << "tarvo-script: " << path << ' ' << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "tarvo-script: " << path << ": " << e.what() << '\n';
        return 2;
    }
    return 0;
}
