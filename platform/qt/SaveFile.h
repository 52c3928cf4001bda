#pragma once
// Saving a file the operator names: the save dialog (replaceable, so that tests choose without a
// dialog), the user's data folder as the place offered first, and the atomic replace of the file
// services with a message that says what went wrong.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tarvo::qt {

struct SaveChoice {
    QString path;
    int filter = 0;  // index of the chosen name filter
};

// Asks where to save: caption, the path offered, name filters ("Text (*.txt)"). Nothing: cancelled.
using SaveChooser = std::function<std::optional<SaveChoice>(QWidget* parent, const QString& caption,
                                                            const QString& offered,
                                                            const QStringList& filters)>;
std::optional<SaveChoice> chooseSaveFile(QWidget* parent, const QString& caption, const QString& offered,
                                         const QStringList& filters);
// Replaces the save dialog (tests); an empty chooser brings the dialog back.
void setSaveChooser(SaveChooser chooser);

// The user's data folder with a trailing '/' ($XDG_DATA_HOME/tarvo/ or ~/.local/share/tarvo/),
// created when missing; the home folder when there is none, or "" when that is unknown too.
QString dataFolder();
// "20260314-093005": local date and time, for names of files.
QString timeStampForName();
// `path` with the suffix of the name filter ("*.csv") when its name has no suffix of its own.
QString withSuffix(const QString& path, const QString& filter);

// Writes the file atomically (files::replaceFile). Empty when written, else what went wrong, for
// the operator: "Cannot save /x/y.txt: ...; nothing was written."
std::string saveFileAtomically(const QString& path, const std::string& bytes);
// Tells the operator of a failed save in a message box over `parent` (replaceable for tests).
void tellSaveFailed(QWidget* parent, const std::string& message);
void setSaveFailedTeller(std::function<void(QWidget*, const std::string&)> teller);

} // namespace tarvo::qt
