// The desktop program: the dialogs of the program on the Qt front end, over a backend: the
// simulator installed beside it, or the one --backend names. --help and --version are answered,
// and the backend loaded and checked, before it looks for a display.
#include "app/About.h"
#include "app/DesktopRecording.h"
#include "app/Session.h"
#include "instruments/RackLayout.h"
#include "platform/qt/Appearance.h"
#include "platform/qt/BenchHooks.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/WindowPlaces.h"
#include "platform/qt/RackWindowMemory.h"
#include "platform/ui/Clock.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <optional>
#include <iostream>
#include <memory>

namespace {

bool hasDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* s = std::getenv(v);
        if (s && *s) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    namespace about = tarvo::app::about;
    const about::CommandLine line = about::readCommandLine(argc, argv);
    switch (line.request) {
    case about::Request::Help: std::cout << about::helpText(); return 0;
    case about::Request::Version: std::cout << about::versionText("tarvo"); return 0;
    case about::Request::Refused: std::cerr << line.message; return 2;
    case about::Request::Run: break;
    }
    namespace backend = tarvo::motion::backend;
    std::string backendPath = line.backend;
    if (backendPath.empty()) {
        backendPath = backend::installedBackend(backend::kSimulatorFile);
        if (backendPath.empty()) {
            std::cerr << "tarvo: the simulator backend " << backend::kSimulatorFile
                      << " is not installed beside the program; name a backend with --backend PATH\n";
            return 1;
        }
    }
    tarvo::app::SessionOptions options;
    try {
        options.backend = backend::Backend::load(backendPath);
    } catch (const backend::BackendError& e) {
        std::cerr << "tarvo: " << e.what() << '\n';
        return 1;
    }
    if (!hasDisplay()) {
        std::cerr << "tarvo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Run it on a desktop, or without one under a virtual X server:\n"
                     "    xvfb-run -a "
                  << (argc > 0 && argv[0] && *argv[0] ? argv[0] : "tarvo") << '\n';
        return 1;
    }
    tarvo::qt::quietPlatformNotices();
    QApplication qapp(argc, argv);
    tarvo::qt::applyAppearance();
    tarvo::qt::bench::installHooks(true);  // the host times its wake-ups

    tarvo::ui::RealClock clock;
    tarvo::qt::QtHost host;
    host.rememberPlaces(tarvo::qt::WindowPlaces::defaultFolder());  // the windows where they were
    options.recordCalls = false;  // nothing reads them here
    constexpr int kRackLayout = tarvo::instruments::rack_layout::kDialogId;
    options.rackWindowAtStart = tarvo::qt::rackWindowOpensAtStart(*host.places(), kRackLayout);
    std::unique_ptr<tarvo::app::DesktopRecording> recording;
    options.programMade = [&recording](tarvo::app::Program& program) { recording->install(program); };
    std::optional<tarvo::app::Session> opened;
    try {
        opened.emplace(clock, host, options);
    } catch (const backend::BackendError& e) {
        std::cerr << "tarvo: " << e.what() << '\n';
        return 1;
    }
    tarvo::app::Session& session = *opened;
    recording = std::make_unique<tarvo::app::DesktopRecording>(session, host);  // F4, F5
    host.attach(session.loop());
    if (!session.files().hasFolder()) std::cerr << "tarvo: " << tarvo::files::kNoDataFolder << '\n';
    for (const auto& e : session.rackErrors()) std::cerr << e << '\n';
    if (const std::string message = session.startMessage(); !message.empty()) {
        // Started from a menu nobody sees standard error: tell it once the main window is open.
        std::function<void()> tell;
        tell = [&session, &tell, message] {
            tarvo::app::Program* program = session.program();
            tarvo::ui::Dialog* owner = program ? program->application().mainDialog() : nullptr;
            if (!owner || !owner->visible()) {
                QTimer::singleShot(20, tell);  // not open yet
                return;
            }
            session.loop().messageBox(owner, {"Error", message, tarvo::ui::MessageButtons::Ok,
                                              tarvo::ui::MessageIcon::Error});
        };
        QTimer::singleShot(0, tell);
    }
    session.start();  // returns when the main window has closed
    if (tarvo::app::Program* program = session.program())
        if (const auto* rack = program->rackDialog())
            tarvo::qt::keepRackWindow(*host.places(), kRackLayout, rack->leftOpen());
    recording->finish();
    recording.reset();  // it observes the session's event loop: gone before the session
    return 0;
}
