#include "app/DesktopRecording.h"

#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/SaveFile.h"

#include <QFile>
#include <QMessageBox>

namespace tarvo::app {

DesktopRecording::DesktopRecording(Session& session, qt::QtHost& host)
    : recorder_(std::make_unique<SessionRecorder>(session)) {
    auto windowOf = [&host](ui::Dialog* where) -> QWidget* { return where ? host.window(*where) : nullptr; };
    auto choose = [windowOf](ui::Dialog* where, const std::string& offered) -> std::optional<std::string> {
        const auto choice = qt::chooseSaveFile(windowOf(where), QStringLiteral("Save the Recording"),
                                               QString::fromStdString(offered),
                                               {QStringLiteral("tarvo-script scenarios (*.scenario)")});
        if (!choice) return std::nullopt;
        return QFile::encodeName(qt::withSuffix(choice->path, QStringLiteral("*.scenario"))).toStdString();
    };
    auto tell = [windowOf](ui::Dialog* where, const std::string& message, bool failed) {
        if (failed) qt::tellSaveFailed(windowOf(where), message);
    };
    auto changed = [](bool on) {
        qt::DialogWindow::setTitleNote(on ? QString::fromUtf8(kTitleNote) : QString());
    };
    switch_ = std::make_unique<RecordingSwitch>(*recorder_, qt::dataFolder().toStdString(), choose, tell, changed);
}

void DesktopRecording::install(Program& program) {
    program.keyHandling().setAction(ui::Key::F4, [this](ui::Dialog& where) { switch_->toggle(&where); });
}

} // namespace tarvo::app
