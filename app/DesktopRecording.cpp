#include "app/DesktopRecording.h"

#include "platform/qt/DialogWindow.h"
#include "platform/qt/Render.h"
#include "tools/record/CommissioningRecord.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/SaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QMessageBox>

namespace tarvo::app {

DesktopRecording::DesktopRecording(Session& session, qt::QtHost& host)
    : session_(session), host_(host), recorder_(std::make_unique<SessionRecorder>(session)) {
    // A null dialog gives a null parent, so the save and error boxes can still open without a
    // window of the program.
    auto windowOf = [&host](ui::Dialog* where) -> QWidget* { return where ? host.window(*where) : nullptr; };
    auto choose = [windowOf](ui::Dialog* where, const std::string& offered) -> std::optional<std::string> {
        const auto choice = qt::chooseSaveFile(windowOf(where), QStringLiteral("Save the Recording"),
                                               QString::fromStdString(offered),
                                               {QStringLiteral("tarvo-script scenarios (*.scenario)")});
        if (!choice) return std::nullopt;
        // The path is encoded as the system's file names are, not simply as UTF-8, because it
        // leaves Qt here as plain bytes.
        return QFile::encodeName(qt::withSuffix(choice->path, QStringLiteral("*.scenario"))).toStdString();
    };
    auto tell = [windowOf](ui::Dialog* where, const std::string& message, bool failed) {
        // Only failures are reported; the message of a successful save is dropped.
        if (failed) qt::tellSaveFailed(windowOf(where), message);
    };
    auto changed = [](bool on) {
        qt::DialogWindow::setTitleNote(on ? QString::fromUtf8(kTitleNote) : QString());
    };
    switch_ = std::make_unique<RecordingSwitch>(*recorder_, qt::dataFolder().toStdString(), choose, tell, changed);
}

void DesktopRecording::install(Program& program) {
    program.keyHandling().setAction(ui::Key::F4, [this](ui::Dialog& where) { switch_->toggle(&where); });
    program.keyHandling().setAction(ui::Key::F5, [this](ui::Dialog& where) { saveRecord(&where); });
}

void DesktopRecording::finish() {
    // Read before the switch is finished, so the answer is that of the session as it was left.
    const bool ran = switch_->ran();
    switch_->finish();
    if (ran) saveRecord(nullptr);
}

void DesktopRecording::saveRecord(ui::Dialog* where) {
    QWidget* parent = where ? host_.window(*where) : nullptr;
    const std::string stamp = localTimeStamp();
    const QString offered = qt::dataFolder() + QStringLiteral("tarvo-record-") + QString::fromStdString(stamp) +
                            QStringLiteral(".html");
    const auto choice = qt::chooseSaveFile(parent, QStringLiteral("Save the Commissioning Record"), offered,
                                           {QStringLiteral("HTML pages (*.html)")});
    if (!choice) return;
    const std::string path = QFile::encodeName(qt::withSuffix(choice->path, QStringLiteral("*.html"))).toStdString();
    record::RecordContent content = record::sessionContent(session_, record::localDateTime());
    content.noPictures = "The Motion scope's window (F3) was not shown in this session.";
    if (Program* p = session_.program()) {
        instruments::ScopeDialog& scope = p->scopeDialog();
        if (scope.created() && !scope.traces().empty()) {
            // The scope as it shows its capture now, drawn as its window draws it.
            const QImage image = qt::renderDialog(scope);
            QByteArray png;
            QBuffer buffer(&png);
            if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
                content.pictures.push_back({"The Motion scope's window at " + content.date,
                                            std::vector<std::uint8_t>(png.begin(), png.end())});
        }
    }
    const std::string problem = record::writeRecord(path, record::commissioningRecordHtml(content));
    if (!problem.empty()) qt::tellSaveFailed(parent, problem);
}

} // namespace tarvo::app
