#pragma once
// The places and sizes of the program's windows, kept between runs of the desktop program in
// windows.conf of a folder (the user's configuration folder, $XDG_CONFIG_HOME/tarvo): one line per
// window, "layout x y width height" (the frame's top-left corner and the client size), followed by
// "open" or "closed" for a window whose being open is kept too (the Rack window). A file that
// cannot be read as a whole is ignored; the file is replaced atomically.
#include <QRect>
#include <QString>

#include <map>
#include <optional>

namespace tarvo::qt {

class WindowPlaces {
public:
    // Reads the file in `folder`, if there is a good one.
    explicit WindowPlaces(QString folder);

    // $XDG_CONFIG_HOME/tarvo, or ~/.config/tarvo; empty when neither can be told.
    static QString defaultFolder();
    static constexpr const char* kFileName = "windows.conf";

    std::optional<QRect> place(int layout) const;
    void remember(int layout, const QRect& place);
    // Whether the window was left open; kept only with its place (a window never shown has none).
    std::optional<bool> open(int layout) const;
    void rememberOpen(int layout, bool open);
    // Writes the file when a place changed since it was read or written. False on failure.
    bool save();

    const QString& folder() const { return folder_; }
    const std::map<int, QRect>& places() const { return places_; }

private:
    QString folder_;
    std::map<int, QRect> places_;
    std::map<int, bool> open_;
    bool dirty_ = false;
};

struct WindowFile {
    std::map<int, QRect> places;
    std::map<int, bool> open;  // of the windows whose line says
};
// A file's text; nothing when any line is not a place.
std::optional<WindowFile> parseWindowFile(const QByteArray& text);
// The places alone.
std::optional<std::map<int, QRect>> parseWindowPlaces(const QByteArray& text);

} // namespace tarvo::qt
