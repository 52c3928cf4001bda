/*
 * Asks for a save path, completes its name and writes the bytes, with each failure turned into a
 * sentence for the operator. A caller gets a path from chooseSaveFile, may pass it with the chosen
 * filter through withSuffix, and hands a non-empty result of saveFileAtomically to tellSaveFailed.
 * The dialog and the message box each give way to a replacement held for the whole process, once
 * one is set.
 */
#include "platform/qt/SaveFile.h"

#include "platform/files/File.h"
#include "platform/files/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include <cstdlib>

namespace tarvo::qt {

namespace {

// Built at the first call and shared by setter and user; being local, it does not depend on the
// order in which other statics are built.
SaveChooser& chooser() {
    static SaveChooser c;
    return c;
}

std::function<void(QWidget*, const std::string&)>& teller() {
    static std::function<void(QWidget*, const std::string&)> t;
    return t;
}

} // namespace

std::optional<SaveChoice> chooseSaveFile(QWidget* parent, const QString& caption, const QString& offered,
                                         const QStringList& filters) {
    if (chooser()) return chooser()(parent, caption, offered, filters);
    QString selected = filters.isEmpty() ? QString() : filters.front();
    // `selected` goes in as the preselected filter and comes back as the one the operator left
    // chosen.
    const QString path = QFileDialog::getSaveFileName(parent, caption, offered, filters.join(";;"), &selected);
    if (path.isEmpty()) return std::nullopt;
    // indexOf gives -1 for a filter that is not in the list, which becomes 0; an empty list
    // therefore also yields 0, so check it before indexing.
    return SaveChoice{path, std::max(0, static_cast<int>(filters.indexOf(selected)))};
}

void setSaveChooser(SaveChooser c) { chooser() = std::move(c); }

QString dataFolder() {
    const std::string folder = files::userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!folder.empty() && QDir().mkpath(QString::fromStdString(folder))) return QString::fromStdString(folder);
    const QString home = QDir::homePath();
    return home.isEmpty() ? QString() : home + '/';
}

QString timeStampForName() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")); }

// "log" with "Text (*.txt)" becomes "log.txt"; "log.v2" already has the suffix "v2" and stays. The
// first pattern of a filter counts, and "(*)" adds nothing.
QString withSuffix(const QString& path, const QString& filter) {
    if (!QFileInfo(path).suffix().isEmpty()) return path;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? path + '.' + m.captured(1) : path;
}

std::string saveFileAtomically(const QString& path, const std::string& bytes) {
    const std::string p = QFile::encodeName(path).toStdString();
    // Stays null for a status the switch does not name, and the message then falls back to general
    // words.
    const char* why = nullptr;
    switch (files::replaceFile(p, bytes.data(), bytes.size())) {
    case files::ReplaceStatus::Replaced: return {};
    case files::ReplaceStatus::CannotCreate: why = "its folder is missing or a new file cannot be made there"; break;
    case files::ReplaceStatus::NotWritable: why = "it is not a regular file that may be written"; break;
    case files::ReplaceStatus::Busy: why = "another program is replacing it right now"; break;
    case files::ReplaceStatus::WriteFailed: why = "writing or flushing the new file failed (is the disk full?)"; break;
    }
    return "Cannot save " + path.toStdString() + ": " + (why ? why : "unknown failure") +
           ". Nothing was written; a file that was there is as it was.";
}

void tellSaveFailed(QWidget* parent, const std::string& message) {
    if (teller()) return teller()(parent, message);
    QMessageBox::warning(parent, QStringLiteral("Error"), QString::fromStdString(message));
}

void setSaveFailedTeller(std::function<void(QWidget*, const std::string&)> t) { teller() = std::move(t); }

} // namespace tarvo::qt
