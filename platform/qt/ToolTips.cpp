#include "platform/qt/ToolTips.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QScreen>
#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolTip>

#include <algorithm>

namespace tarvo::qt {

namespace {

// Breaks a text into lines no wider than `width` pixels, at blanks.
QString wrapped(const QString& text, const QFontMetrics& fm, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    return lines.join(u'\n');
}

// Shows the tooltip `textAt` gives for a help event's position, or none.
class ToolTipShower final : public QObject {
public:
    using TextAt = QString (*)(QWidget* watched, QPoint at);
    ToolTipShower(QWidget* watched, TextAt textAt) : QObject(watched), textAt_(textAt) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        const QString text = textAt_(widget, help->pos());
        if (text.isEmpty()) event->ignore();
        showToolTip(widget, help->globalPos(), text);
        return true;
    }

private:
    TextAt textAt_;
};

bool isInstrument(ui::ControlKind kind) {
    return kind == ui::ControlKind::TravelBar || kind == ui::ControlKind::CycleLamp || kind == ui::ControlKind::Dial;
}

bool chosenEntryCut(const QComboBox& box) {
    const QString text = box.currentText();
    if (text.isEmpty()) return false;
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    option.currentText = text;
    const QRect field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    // The label is drawn a pixel in from each side of the field.
    return box.fontMetrics().horizontalAdvance(text) > field.width() - 2;
}

} // namespace

// Qt puts a tooltip
// 2 and 16 pixels right of and below the position it is given and, where it does not fit there,
// moves it to the other side of the pointer after laying it out, which an X server without a
// compositor can show as a black box: the position given is one where it fits.
void showToolTip(QWidget* widget, QPoint pointer, const QString& text) {
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QScreen* screen = widget->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 600);
    const QFontMetrics fm(QToolTip::font());
    const QString lines = wrapped(text, fm, std::min(460, area.width() / 2));
    constexpr int kRoom = 16;  // frame, margins and a little more
    const QSize size = fm.size(0, lines) + QSize(kRoom, kRoom);
    const QPoint offset(2, 16);
    QPoint at = pointer;
    if (at.x() + offset.x() + size.width() > area.right())
        at.setX(std::max(area.left(), area.right() - offset.x() - size.width()));
    if (at.y() + offset.y() + size.height() > area.bottom())
        at.setY(pointer.y() - 8 - offset.y() - size.height());  // above the pointer
    QToolTip::showText(at, lines, widget);
}

QString dropDownToolTip(const QComboBox& box) {
    const QString own = box.toolTip();
    if (!chosenEntryCut(box)) return own;
    const QString chosen = box.currentText().trimmed();
    return own.isEmpty() ? chosen : chosen + u'\n' + own;
}

QString cutRowToolTip(const QTableView& view, int row) {
    const QAbstractItemModel* model = view.model();
    if (!model || row < 0 || row >= model->rowCount()) return {};
    const QRect shown = view.viewport()->rect();
    bool cut = false;
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        cells << text.trimmed();
        const int visible = view.visualRect(index).intersected(shown).width();
        if (view.sizeHintForIndex(index).width() > visible) cut = true;
    }
    return cut ? cells.join(QStringLiteral("  ")) : QString();
}

void installToolTip(const ui::Control& control, QWidget* widget) {
    // The layout's sentence where it has one; else the widget keeps its own.
    const QString layoutText = QString::fromStdString(control.row().toolTip);
    if (!layoutText.isEmpty()) widget->setToolTip(layoutText);
    if (layoutText.isEmpty() && isInstrument(control.kind())) {
        // An instrument's own says what the mouse does to it: only while it takes the mouse.
        if (!widget->toolTip().isEmpty())
            new ToolTipShower(widget, [](QWidget* w, QPoint) { return w->isEnabled() ? w->toolTip() : QString(); });
        return;
    }
    switch (control.kind()) {
    case ui::ControlKind::ComboBox:
        new ToolTipShower(widget, [](QWidget* box, QPoint) {
            return dropDownToolTip(*static_cast<QComboBox*>(box));
        });
        break;
    case ui::ControlKind::ListView:
        if (auto* view = qobject_cast<QTableView*>(widget))
            new ToolTipShower(view->viewport(), [](QWidget* viewport, QPoint at) {
                auto* view = static_cast<QTableView*>(viewport->parentWidget());
                return cutRowToolTip(*view, view->indexAt(at).row());
            });
        break;
    default:
        if (!widget->toolTip().isEmpty())
            new ToolTipShower(widget, [](QWidget* w, QPoint) { return w->toolTip(); });
        break;
    }
}

} // namespace tarvo::qt
