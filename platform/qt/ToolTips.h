#pragma once
// Tooltips on the desktop: every control's own sentence from its layout row, and the whole text
// of what a control shows cut: the chosen entry of a drop-down list too narrow for it, a row of
// a report list cut by a column or by the edge of the view.
#include "platform/ui/Control.h"

#include <QPoint>
#include <QString>

class QComboBox;
class QTableView;
class QWidget;

namespace tarvo::qt {

// Gives the control's widget its layout row's tooltip (where that is empty, a widget keeps its
// own: an instrument's, saying what the mouse does to it, shows while it is enabled), and a
// drop-down list or report list the whole text of what it cuts, shown when the mouse rests over
// it: wrapped to a readable width, beside the pointer where it fits on the screen.
void installToolTip(const ui::Control& control, QWidget* widget);

// Shows a tooltip for the pointer at `pointer` (global), wrapped to a readable width, where it
// fits on the screen; none for an empty text.
void showToolTip(QWidget* widget, QPoint pointer, const QString& text);

// What a drop-down list's tooltip says now: its chosen entry when the list cuts it, then the
// list's own tooltip; empty when neither is there.
QString dropDownToolTip(const QComboBox& box);

// The whole text of a report list's row (its cells, two blanks between them) when the view cuts
// any of its cells; empty when every cell is shown whole.
QString cutRowToolTip(const QTableView& view, int row);

} // namespace tarvo::qt
