/*
 * Keeps window rectangles and open states in memory between one read at construction and the
 * writes of save. Parsing is all or nothing: a malformed line discards the whole text, so the
 * object then starts empty. The remember functions mark the object dirty only for a real change,
 * and save does nothing until one has happened.
 */
#include "platform/qt/WindowPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarvo::qt {

namespace {
constexpr qint64 kLargestFile = 64 * 1024;  // far more than the windows of the program need
constexpr int kLargestCoordinate = 1'000'000;
} // namespace

// "12 -300 40 800 600 closed" gives layout 12 the rectangle at (-300, 40) of 800x600 and the state
// false. Text with only blank lines and comments is valid and gives empty maps.
std::optional<WindowFile> parseWindowFile(const QByteArray& text) {
    WindowFile out;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        QList<QByteArray> words = line.simplified().split(' ');
        std::optional<bool> open;
        // The state is optional and is taken off first, so both forms go on as five numbers;
        // another sixth word leaves six and fails the count below.
        if (words.size() == 6 && (words[5] == "open" || words[5] == "closed")) {
            open = words[5] == "open";
            words.removeLast();
        }
        if (words.size() != 5) return std::nullopt;
        int v[5];
        for (int i = 0; i < 5; ++i) {
            bool ok = false;
            v[i] = words[i].toInt(&ok);
            // The range also keeps sums such as x + width well inside an int.
            if (!ok || v[i] < -kLargestCoordinate || v[i] > kLargestCoordinate) return std::nullopt;
        }
        // Positions may be negative, as on a screen left of the main one, but layout number and
        // size must be positive. A second line for the same layout is an error, not an override.
        if (v[0] <= 0 || v[3] <= 0 || v[4] <= 0 || out.places.count(v[0])) return std::nullopt;
        out.places[v[0]] = QRect(v[1], v[2], v[3], v[4]);
        if (open) out.open[v[0]] = *open;
    }
    return out;
}

std::optional<std::map<int, QRect>> parseWindowPlaces(const QByteArray& text) {
    auto file = parseWindowFile(text);
    if (!file) return std::nullopt;
    return std::move(file->places);
}

WindowPlaces::WindowPlaces(QString folder) : folder_(std::move(folder)) {
    if (folder_.isEmpty()) return;
    const QString path = QDir(folder_).filePath(QString::fromLatin1(kFileName));
    const QFileInfo info(path);
    // Only a regular file of a sensible size: a FIFO or device would block the start.
    if (!info.isFile() || info.size() > kLargestFile) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // The read is bounded as well, in case the file grows after its size was checked. After a
    // failed parse dirty_ stays false, so the file on disk is left alone until something new is
    // remembered.
    if (auto parsed = parseWindowFile(file.read(kLargestFile + 1))) {
        places_ = std::move(parsed->places);
        open_ = std::move(parsed->open);
    }
}

QString WindowPlaces::defaultFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over for HOME, as it would depend on the directory the
    // program was started in.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir(xdg).filePath(QStringLiteral("tarvo"));
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
    return QDir(home).filePath(QStringLiteral(".config/tarvo"));
}

std::optional<QRect> WindowPlaces::place(int layout) const {
    auto it = places_.find(layout);
    if (it == places_.end()) return std::nullopt;
    return it->second;
}

void WindowPlaces::remember(int layout, const QRect& place) {
    // An empty size must not get into the file: the parser would reject that line and with it
    // every other window's place.
    if (place.width() <= 0 || place.height() <= 0) return;
    auto it = places_.find(layout);
    if (it != places_.end() && it->second == place) return;
    places_[layout] = place;
    dirty_ = true;
}

std::optional<bool> WindowPlaces::open(int layout) const {
    auto it = open_.find(layout);
    if (it == open_.end()) return std::nullopt;
    return it->second;
}

void WindowPlaces::rememberOpen(int layout, bool open) {
    auto it = open_.find(layout);
    if (it != open_.end() && it->second == open) return;
    open_[layout] = open;
    dirty_ = true;
}

bool WindowPlaces::save() {
    // Having no folder counts as success: there is nowhere to write, and the places last only as
    // long as this object.
    if (!dirty_ || folder_.isEmpty()) return true;
    if (!QDir().mkpath(folder_)) return false;
    QSaveFile file(QDir(folder_).filePath(QString::fromLatin1(kFileName)));
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray text = "# Tarvo's windows: layout, x, y, width, height[, open or closed]\n";
    for (const auto& [layout, r] : places_) {
        text += QByteArray::number(layout) + ' ' + QByteArray::number(r.x()) + ' ' +
                QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) + ' ' +
                QByteArray::number(r.height());
        // The loop runs over places_, so an open state without a place stays in memory and is not
        // written.
        if (auto o = open_.find(layout); o != open_.end()) text += o->second ? " open" : " closed";
        text += '\n';
    }
    // QSaveFile replaces the old file only at commit. On failure dirty_ stays set, so a later save
    // tries again.
    if (file.write(text) != text.size() || !file.commit()) return false;
    dirty_ = false;
    return true;
}

} // namespace tarvo::qt
