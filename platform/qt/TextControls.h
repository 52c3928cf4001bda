#pragma once
// Widgets of the text controls beyond the single-line edit: an edit of several lines (words
// wrapped, scrolling down) and a link that opens its target with the desktop's own program.
#include "platform/ui/Control.h"

#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>

namespace tarvo::qt {

// The text a static shows for a caption: "&x" shows as x, "&&" as &.
QString withoutMnemonics(const QString& s);
// A control's text colour (0xRRGGBB).
inline QColor colorOf(std::uint32_t rgb) { return QColor::fromRgb(rgb & 0xFFFFFFu); }

// A multi-line edit. Read-only, it has the window's background, as a read-only edit does; Tab
// moves the focus on rather than typing a tab.
QPlainTextEdit* createMultilineEdit(const ui::Control& control, QWidget* parent);
// Shows the control's text, keeping the cursor (and scroll position) when it is already shown.
void showMultilineText(QPlainTextEdit& edit, const ui::Control& control);

// A link: its text underlined in the link colour; a click (or Enter while it has the focus)
// opens the target. Text and target are shown as they are: neither is read as markup.
QLabel* createLink(QWidget* parent);
void showLink(QLabel& label, const ui::Control& control);

} // namespace tarvo::qt
