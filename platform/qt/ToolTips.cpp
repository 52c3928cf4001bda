#include "platform/qt/ToolTips.h"

#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolTip>

namespace tarvo::qt {

namespace {

// Shows the tooltip `textAt` gives for a help event's position, or none.
class CutTextToolTip final : public QObject {
public:
    using TextAt = QString (*)(QObject* watched, QPoint at);
    CutTextToolTip(QObject* watched, TextAt textAt) : QObject(watched), textAt_(textAt) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = textAt_(watched, help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, qobject_cast<QWidget*>(watched));
        }
        return true;
    }

private:
    TextAt textAt_;
};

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
    widget->setToolTip(QString::fromStdString(control.row().toolTip));
    switch (control.kind()) {
    case ui::ControlKind::ComboBox:
        new CutTextToolTip(widget, [](QObject* watched, QPoint) {
            return dropDownToolTip(*static_cast<QComboBox*>(watched));
        });
        break;
    case ui::ControlKind::ListView:
        if (auto* view = qobject_cast<QTableView*>(widget))
            new CutTextToolTip(view->viewport(), [](QObject* watched, QPoint at) {
                auto* view = static_cast<QTableView*>(watched->parent());
                return cutRowToolTip(*view, view->indexAt(at).row());
            });
        break;
    default: break;
    }
}

} // namespace tarvo::qt
