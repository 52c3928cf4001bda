/*
 * Binds Esc and F1 to F5 in one window to shortcuts that pass the matching ui::Key to the dialog's
 * key().
 */
#include "platform/qt/KeyShortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <utility>

namespace tarvo::qt {

void installKeyShortcuts(QWidget& window, ui::Dialog& dialog) {
    static constexpr std::pair<Qt::Key, ui::Key> kKeys[] = {
        {Qt::Key_Escape, ui::Key::Escape}, {Qt::Key_F1, ui::Key::F1}, {Qt::Key_F2, ui::Key::F2},
        {Qt::Key_F3, ui::Key::F3},         {Qt::Key_F4, ui::Key::F4}, {Qt::Key_F5, ui::Key::F5},
    };
    for (const auto& [qtKey, key] : kKeys) {
        auto* shortcut = new QShortcut(QKeySequence(qtKey), &window);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);  // a held Esc stops once
        // The lambda holds a plain pointer, so the dialog has to live as long as these shortcuts,
        // which the window owns, can fire.
        QObject::connect(shortcut, &QShortcut::activated, &window,
                         [d = &dialog, k = key] { d->key(k); });
    }
}

} // namespace tarvo::qt
