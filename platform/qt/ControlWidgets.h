#pragma once
// Widgets that behave and look as the dialogs expect where Qt's defaults differ: buttons whose
// leading blanks make room for a picture, check boxes and radio buttons that leave their state
// to the dialog framework, pictures drawn as they are (also when disabled) that report clicks,
// group frames, a tree with lines but no expand buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

namespace tarvo::qt {

// A push button whose caption may begin with blanks that leave room for a picture lying over
// the button's left end: the rest of the caption is centred right of that room. A blank, disabled
// button (one that fills a gap between others) is drawn flat.
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    // Pixels at the left end covered by a picture (0: none).
    void setPictureRoom(int px);
    int pictureRoom() const { return pictureRoom_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int pictureRoom_ = 0;
};

// A check box whose state is set only from outside (the dialog toggles it and the view mirrors).
class ModelCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

// A radio button that neither checks itself nor unchecks its group.
class ModelRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit ModelRadioButton(const QString& text, QWidget* parent = nullptr)
        : QRadioButton(text, parent) {
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {}
};

// A drop-down list that takes the mouse wheel only while it has the focus: a wheel turned over
// an unfocused list scrolls the window instead of choosing an item (and sending its setting).
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* e) override;
};

// A bitmap or icon static: the picture at its natural size (fitted into the control), at the top
// left or centred, at the device pixel ratio of the window. Drawn as it is when disabled: the
// program shows grey pictures itself.
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    PictureWidget(bool icon, bool centred, QWidget* parent = nullptr);
    void setImage(int number);
    int image() const { return image_; }
    // Shows only the top `px` rows (the rest lies under other controls); -1: all of it.
    void setVisibleHeight(int px);
    int visibleHeight() const { return visibleHeight_; }
    // Called on a click (press and release inside the control); none: clicks are not reported.
    void setOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool icon_;
    bool centred_;
    int image_ = -1;
    int visibleHeight_ = -1;
    bool pressed_ = false;
    std::function<void()> onClick_;
};

// A group box as dialogs draw it: an etched frame whose top line runs through the middle of the
// title. Takes no input.
class GroupFrame : public QWidget {
    Q_OBJECT
public:
    explicit GroupFrame(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_;
};

// A tree view with dotted lines between the nodes (and at the root when asked), no expand
// buttons and no collapsing by the operator.
class LinedTree : public QTreeWidget {
    Q_OBJECT
public:
    LinedTree(bool lines, bool linesAtRoot, QWidget* parent = nullptr);

protected:
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    bool lines_;
};

} // namespace tarvo::qt
