// tarvo-script: runs a scenario file headless and prints its transcript.
#include "app/About.h"
#include "tools/ControlNames.h"
#include "tools/ScenarioDriver.h"
#include "platform/files/ShownText.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#ifdef TARVO_WITH_QT
#include "platform/qt/Appearance.h"
#include "platform/qt/Render.h"
#endif

namespace {

// Returns the status it was given so that main can print and leave in one statement: 0 on standard
// output when help was asked for, 2 on standard error after a mistake.
int usage(std::ostream& out, int status) {
    out << "Usage: tarvo-script [-v] [--backend PATH] SCENARIO-FILE\n"
           "  or:  tarvo-script --controls\n"
           "  or:  tarvo-script --version\n"
           "Runs the program headless on the virtual clock and the simulated rack (or the\n"
           "backend named), driven by SCENARIO-FILE (- reads standard input), and prints its\n"
           "transcript.\n"
           "\n"
           "Options:\n"
           "  -v              writes each scenario line into the transcript, after \""
        << tarvo::tools::kEchoPrefix
        << "\"\n"
           "  --backend PATH  runs on the backend PATH unless the scenario names one\n"
           "  --controls      prints the controls of every dialog as Markdown\n"
           "  --version       prints the version and the licence\n"
           "  -h, --help      prints this help\n";
    return status;
}

} // namespace

int main(int argc, char** argv) {
    tarvo::tools::ScenarioOptions options;
    std::string path;
    bool havePath = false;
    // Options must come before the scenario file. Once the path is taken, a further argument is a
    // usage error, even -v; only --help and -h are still honoured there.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return usage(std::cout, 0);
        // Valid only as the sole argument. Next to others it falls through to the usage error,
        // because it starts with a dash; --controls works the same way.
        if (arg == "--version" && argc == 2) {
            std::cout << tarvo::app::about::versionText("tarvo-script");
            return 0;
        }
        if (arg == "--controls" && argc == 2) {
            std::cout << tarvo::tools::controlsMarkdown();
            return 0;
        }
        if (arg == "-v" && !havePath) {
            options.echo = true;
        } else if (arg == "--backend" && !havePath && i + 1 < argc) {
            // Takes the next argument as the value, whatever it looks like. A trailing --backend
            // with no value fails the i + 1 < argc test and ends as a usage error.
            options.backend = argv[++i];
        } else if (!havePath && (arg == "-" || arg.empty() || arg[0] != '-')) {
            path = arg;
            // A separate flag, because an empty argument is accepted as a path and path.empty()
            // could not tell it from none.
            havePath = true;
        } else {
            return usage(std::cerr, 2);
        }
    }
    if (!havePath) return usage(std::cerr, 2);

    // The path as messages show it: control bytes as \xNN.
    const std::string shownPath = tarvo::files::withoutControlBytes(path);
    std::string text;
    try {
        text = tarvo::tools::readScenarioFile(path);
    } catch (const std::runtime_error& e) {
        std::cerr << "tarvo-script: " << shownPath << ": " << e.what() << '\n';
        return 2;
    }
    // Paths in the scenario are the scenario file's own: it runs from any folder.
    if (path != "-") options.scenarioFolder = std::filesystem::path(path).parent_path().string();
    // "tests/a.txt" gives "tests", but a bare "a.txt" has an empty parent, which becomes the
    // current folder.
    if (options.scenarioFolder.empty()) options.scenarioFolder = ".";
#ifdef TARVO_WITH_QT
    // Set only in builds with Qt. The offscreen application is ensured on every call, since
    // rendering needs one to exist first, and a scenario that takes no picture never starts it
    // here.
    options.shooter = [](tarvo::ui::Dialog& d, const std::string& file) {
        tarvo::qt::ensureOffscreenApplication();
        return tarvo::qt::renderDialogToPng(d, file);
    };
    options.palette = [](const std::string& name) {
        tarvo::qt::ensureOffscreenApplication();
        return tarvo::qt::setPalette(name);
    };
#endif
    try {
        tarvo::tools::runScenario(text, std::cout, options);
    } catch (const tarvo::tools::ScenarioError& e) {
        // Flushed first so that the transcript up to the failure comes out before the message when
        // both streams go to the same place.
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
