#include "platform/qt/RackWindowMemory.h"

#include "platform/qt/WindowPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace tarvo::qt {

namespace {

// The open state an earlier version kept, taken out of its file (the file goes when nothing else
// is left in it). Nothing without one.
std::optional<bool> takeOldRackWindowOpen(const QString& folder) {
    if (folder.isEmpty()) return std::nullopt;
    const QString path = QDir(folder).filePath(QString::fromLatin1(kOldSettingsFile));
    if (!QFileInfo(path).isFile()) return std::nullopt;  // neither a FIFO nor a device is read
    std::optional<bool> open;
    {
        QSettings s(path, QSettings::IniFormat);
        if (!s.contains(kOldRackWindowKey)) return std::nullopt;
        open = s.value(kOldRackWindowKey).toBool();
        s.remove(kOldRackWindowKey);
        s.sync();
        if (!s.allKeys().isEmpty()) return open;
    }
    QFile::remove(path);
    return open;
}

} // namespace

bool rackWindowOpensAtStart(WindowPlaces& places, int layout) {
    if (auto open = places.open(layout)) return *open;
    if (auto old = takeOldRackWindowOpen(places.folder())) {
        places.rememberOpen(layout, *old);
        return *old;
    }
    return true;
}

void keepRackWindow(WindowPlaces& places, int layout, bool open) {
    places.rememberOpen(layout, open);
    places.save();
}

} // namespace tarvo::qt
