/*
 * Widgets that paint or handle input differently from their Qt base classes: captions that leave
 * room for a picture, clickable pictures, etched group frames and a tree with dotted lines. The
 * setters of the painted widgets store a value and ask for a repaint only when it has changed; the
 * paint handlers then work out the layout afresh from the current size, font and palette, so no
 * cached geometry has to be kept in step. Input that a widget does not want goes on to its base
 * class or parent.
 */
#include "platform/qt/ControlWidgets.h"

#include "platform/qt/Pictures.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace tarvo::qt {

// The room is a minimum in pixels, used only for a caption with leading blanks followed by text;
// paintEvent takes the wider of it and the blanks.
void CaptionButton::setPictureRoom(int px) {
    if (px == pictureRoom_) return;
    pictureRoom_ = px;
    update();
}

// Leading blanks in the caption reserve room at the left. Such a caption is drawn in two steps,
// the button without text and then the text in the remaining area; other captions are left to the
// style.
void CaptionButton::paintEvent(QPaintEvent* e) {
    const QString caption = text();
    qsizetype blanks = 0;
    while (blanks < caption.size() && caption[blanks] == u' ') ++blanks;
    if (caption.isEmpty() && !isEnabled()) {
        // A blank, disabled button only fills a gap between buttons: drawn flat.
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.features |= QStyleOptionButton::Flat;
        p.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    // No leading blanks, or nothing but blanks (an empty caption of an enabled button included):
    // there is no text to shift.
    if (blanks == 0 || blanks == caption.size()) {
        QPushButton::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);

    const QString visible = caption.mid(blanks);
    const QFontMetrics fm(font());
    QString plain = visible;
    // The mnemonic marker is not drawn as a character, so it must not count in the width.
    plain.remove(u'&');
    const int textWidth = fm.horizontalAdvance(plain);
    constexpr int kMargin = 3;
    const int room = std::max(fm.horizontalAdvance(caption.left(blanks)), pictureRoom_);
    QRect area(room, 0, width() - room - kMargin, height());
    // Text too wide for its area takes back reserved room, down to the margin; setLeft leaves the
    // right edge where it is. With width 60, room 30 and text 40, the area is 27 wide, so its left
    // edge moves to 17 and it becomes 40 wide.
    if (area.width() < textWidth) area.setLeft(std::max(kMargin, width() - kMargin - textWidth));
    // The text is drawn apart from the button, so it has to follow the style's shift of a pressed
    // button itself.
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    p.drawItemText(area, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), visible,
                   QPalette::ButtonText);
}

void CaptionButton::keyPressEvent(QKeyEvent* e) {
    // Enter presses the button that has the focus, as in a dialog.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // Enter on the number pad carries KeypadModifier, which is masked out above so that both keys
    // act alike. With Ctrl, Shift or Alt the key goes to the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (isEnabled()) click();
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void DropDownList::wheelEvent(QWheelEvent* e) {
    // Without this, scrolling a page with the pointer over the list would change its selection.
    if (!hasFocus()) {
        e->ignore();  // to the parent: the scroll area
        return;
    }
    QComboBox::wheelEvent(e);
}

PictureWidget::PictureWidget(bool icon, bool centred, QWidget* parent)
    : QWidget(parent), icon_(icon), centred_(centred) {}

// A negative number shows no picture.
void PictureWidget::setImage(int number) {
    if (number == image_) return;
    image_ = number;
    update();
}

// A negative height shows the whole picture, and 0 hides all of it.
void PictureWidget::setVisibleHeight(int px) {
    if (px == visibleHeight_) return;
    visibleHeight_ = px;
    update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
    if (image_ < 0) return;
    const PictureKind kind = icon_ ? PictureKind::Icon : PictureKind::Bitmap;
    // Fitted into the whole control; a shortened one is cut off at the bottom rather than shrunk.
    const QPixmap pix = picture(image_, kind, size(), devicePixelRatioF());
    if (pix.isNull()) return;
    QPainter p(this);
    if (visibleHeight_ >= 0) p.setClipRect(0, 0, width(), visibleHeight_);
    // The pixmap's size is in device pixels, while the painter works in logical ones: 64 pixels at
    // a ratio of 2 take up 32.
    const QSize logical = (QSizeF(pix.size()) / pix.devicePixelRatio()).toSize();
    QPoint at(0, 0);
    // Centred in the full height, not the visible one, so that shortening the picture does not
    // move it.
    if (centred_) at = QPoint((width() - logical.width()) / 2, (height() - logical.height()) / 2);
    p.drawPixmap(at, pix);
}

void PictureWidget::mousePressEvent(QMouseEvent* e) {
    // Without a click handler the press goes to QWidget, which ignores it and so lets the parent
    // have it.
    if (onClick_ && e->button() == Qt::LeftButton) {
        pressed_ = true;
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (onClick_ && e->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        e->accept();
        // A release outside the widget cancels the click. The pressed state is cleared before the
        // handler runs.
        if (rect().contains(e->position().toPoint())) onClick_();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

GroupFrame::GroupFrame(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the frame to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupFrame::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    update();
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    // The top line runs at half the font height, through the middle of the title. The 2 pixels
    // taken off leave room for drawRect's extra pixel and for the second rectangle, shifted by 1,
    // that gives the etched look.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame);
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.translated(1, 1));
    if (title_.isEmpty()) return;
    const int left = fm.averageCharWidth() + 2;
    // A long title is cut so that its background ends short of the right edge: with width 100 and
    // left 8, the text gets at most 86 and the filled area ends at 98.
    const int textWidth = std::min(fm.horizontalAdvance(title_), width() - left - 6);
    const QRect textRect(left, 0, textWidth + 4, fm.height());
    // Wipes out the frame line behind the title.
    p.fillRect(textRect, palette().color(QPalette::Window));
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               title_);
}

LinedTree::LinedTree(bool lines, bool linesAtRoot, QWidget* parent)
    : QTreeWidget(parent), lines_(lines) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(linesAtRoot);
    // Only the user is kept from opening and closing items; code can still expand them.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

// Replaces the base drawing altogether, so no expand arrows appear. rect is the indentation area
// left of the item's text, one column of indentation() pixels per level.
void LinedTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    if (!lines_) return;
    const int indent = indentation();
    // Half way between the text and the background: visible on a light and on a dark palette.
    const QColor text = palette().color(QPalette::Text);
    const QColor base = palette().color(QPalette::Base);
    QPen pen(QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                    (text.blue() + base.blue()) / 2));
    pen.setStyle(Qt::DotLine);
    painter->save();
    painter->setPen(pen);
    const int top = rect.top();
    const int bottom = rect.bottom();
    const int midY = rect.top() + rect.height() / 2;
    // The branch column of the item itself is the last indentation step before its text.
    int column = rect.right() + 1 - indent;
    const bool decorated = index.parent().isValid() || rootIsDecorated();
    if (decorated) {
        const int x = column + indent / 2;
        const bool hasNext = index.sibling(index.row() + 1, 0).isValid();
        const bool hasAbove = index.row() > 0 || index.parent().isValid();
        // The vertical line stops half way down at a last sibling and starts half way at the first
        // top-level item, so no line leads to nothing.
        painter->drawLine(x, hasAbove ? top : midY, x, hasNext ? bottom : midY);
        painter->drawLine(x, midY, column + indent - 2, midY);
    }
    // Lines passing through this row for the ancestors that have siblings below.
    for (QModelIndex a = index.parent(); a.isValid(); a = a.parent()) {
        // One column to the left per ancestor. With an indentation of 19 and a rect 57 wide, the
        // item's column starts at 38, its parent's at 19 and its grandparent's at 0.
        column -= indent;
        // Top-level items have no column of their own when the root is not decorated.
        if (!a.parent().isValid() && !rootIsDecorated()) break;
        if (a.sibling(a.row() + 1, 0).isValid()) {
            const int x = column + indent / 2;
            painter->drawLine(x, top, x, bottom);
        }
    }
    painter->restore();
}

} // namespace tarvo::qt
