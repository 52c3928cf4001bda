#include "platform/qt/DialogWindow.h"

#include "platform/qt/ControlWidgets.h"
#include "platform/qt/InstrumentWidgets.h"
#include "platform/qt/KeyShortcuts.h"
#include "platform/qt/PanelSheet.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/PlotWidget.h"
#include "platform/qt/ReadoutLabel.h"
#include "platform/qt/ReportList.h"
#include "platform/qt/TextControls.h"
#include "platform/qt/ToolTips.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/qt/WindowPlaces.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace tarvo::qt {

using ui::ControlChange;
using ui::ControlKind;

namespace {

QString toQt(const std::string& s) { return QString::fromStdString(s); }

constexpr int kDropDownFieldUnits = 13;  // one line of a drop-down list, in vertical dialog units

Qt::WindowFlags flagsFor(bool owned, bool ownedCloseBox) {
    // An owned window is a dialog of its owner's: transient for it, so that it stays above it.
    Qt::WindowFlags f = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Working dialogs are left through their own buttons only: no close box.
    if (!owned || ownedCloseBox) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return f;
}

// The frame a window manager drew around one of our windows, for placing the next one before
// its own frame is known.
QMargins& knownFrame() {
    static QMargins frame;
    return frame;
}

// The focus mark: a ring in the highlight colour just outside the focused control.
class FocusRing : public QWidget {
public:
    static constexpr int kWidth = 2;
    static constexpr int kMargin = kWidth + 1;  // from the ring's edge to the control's
    explicit FocusRing(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    // The ring covers only the band around the control, so that the control's own repaints (a
    // list adding rows) do not repaint the ring over it.
    void resizeEvent(QResizeEvent*) override {
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin))));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kWidth);
        p.setPen(pen);
        p.drawRoundedRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0,
                                                  -kWidth / 2.0),
                          kWidth, kWidth);
    }
};

} // namespace

QFont DialogWindow::fontFor(const ui::DialogTemplate& tpl) {
    const ui::DialogUnits u = ui::dialogUnitsFor(tpl.font);
    QStyle* style = QApplication::style();
    const int checkRoom = style->pixelMetric(QStyle::PM_IndicatorWidth) +
                          style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const int radioRoom = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    constexpr int buttonRoom = 6;  // frame and margin of a push button
    constexpr int groupRoom = 12;  // frame and indent of a group box title

    // Start from the character cell of the dialog units (baseY) less its leading, and step down
    // until every caption fits its control; at each size the narrower face is the second choice.
    QFont font = QApplication::font();
    auto fits = [&](const QFont& f) {
        const QFontMetrics metrics(f);
        return std::all_of(tpl.controls.begin(), tpl.controls.end(), [&](const auto& row) {
            int room = u.toPixelsX(row.w);
            switch (row.kind) {
            case ControlKind::Label: break;
            case ControlKind::CheckBox: room -= checkRoom; break;
            case ControlKind::RadioButton: room -= radioRoom; break;
            case ControlKind::PushButton: room -= buttonRoom; break;
            case ControlKind::GroupBox: room -= groupRoom; break;
            default: return true;
            }
            return metrics.horizontalAdvance(withoutMnemonics(toQt(row.caption))) <= room;
        });
    };
    const int largest = std::max(6, u.baseY - 2);
    const int smallest = std::max(6, u.baseY * 2 / 3);
    for (int px = largest; px > smallest; --px) {
        font.setPixelSize(px);
        for (int stretch : {int(QFont::Unstretched), int(QFont::SemiCondensed)}) {
            font.setStretch(stretch);
            if (fits(font)) return font;
        }
    }
    font.setPixelSize(smallest);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

DialogWindow::DialogWindow(ui::Dialog& dialog, QWidget* owner, bool live)
    : QWidget(owner, flagsFor(owner != nullptr || dialog.owner() != nullptr,
                              dialog.dialogTemplate().ownedCloseBox)),
      dialog_(&dialog),
      live_(live) {
    setWindowTitle(toQt(dialog.caption()) + titleNote());
    if (dialog.iconImage() >= 0) setWindowIcon(pictureIcon(dialog.iconImage()));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    content_ = new QWidget;
    const ui::DialogUnits u = dialog.units();
    layoutSize_ = QSize(u.toPixelsX(dialog.dialogTemplate().w), u.toPixelsY(dialog.dialogTemplate().h));
    scroll_->setWidget(content_);
    dropDownHeight_ = dialog.units().toPixelsY(kDropDownFieldUnits);
    // A window with a tree or a list view, or laid out with anchors, can be enlarged: its trees
    // and lists, or its anchored controls, take the extra room.
    for (const auto& row : dialog.dialogTemplate().controls) {
        if (row.kind == ControlKind::TreeView || row.kind == ControlKind::ListView) resizable_ = true;
        if (row.anchors) resizable_ = anchored_ = true;
    }
    applyGeometry();
    if (live_) installKeyShortcuts(*this, dialog);
    // A live window builds its controls when it is first shown or looked at: the program
    // creates its working dialogs hidden at start.
    if (!live_) build();
}

void DialogWindow::build() {
    if (built_) return;
    built_ = true;
    ui::Dialog& dialog = *dialog_;
    setFont(fontFor(dialog.dialogTemplate()));
    const auto& controls = dialog.controls();
    // The content grows to take every control (a layout may reach past its own size).
    QSize contentSize = layoutSize_;
    widgets_.reserve(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        ui::Control& c = *controls[i];
        const ui::ControlTemplate& row = c.row();
        const ui::DialogUnits u = dialog.units();
        int h = u.toPixelsY(row.h);
        if (c.kind() == ControlKind::ComboBox) h = std::min(h, dropDownHeight_);
        const QRect place(u.toPixelsX(row.x), u.toPixelsY(row.y), u.toPixelsX(row.w), h);
        QWidget* w = nullptr;
        if (PanelSheet::draws(c)) {  // the instrument panel's controls: one surface for all
            if (!sheet_) sheet_ = new PanelSheet(live_, content_);
            sheet_->add(c, place);
            w = sheet_;
        } else {
            w = createWidget(c);
            installToolTip(c, w);
            w->setGeometry(place);
        }
        contentSize = contentSize.expandedTo(QSize(place.right() + 1, place.bottom() + 1));
        index_.emplace(&c, i);
        widgets_.push_back(w);
    }
    if (sheet_) {
        sheet_->endPlacing();
        sheet_->lower();  // nothing should lie over it; what does stays in view
        connect(sheet_, &PanelSheet::focusMoved, this, [this] { followFocus(QApplication::focusWidget()); });
    }
    // Pictures that report clicks lie over the left end of push buttons: above them. Group boxes
    // frame other controls: below them.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ui::Control& c = *controls[i];
        const bool picture = c.kind() == ControlKind::Picture || c.kind() == ControlKind::Icon;
        if (picture && c.hasStyle(ui::style::Notify)) {
            widgets_[i]->raise();
            // The button under the picture centres its caption right of it.
            const QRect pic = widgets_[i]->geometry();
            for (std::size_t j = 0; j < controls.size(); ++j) {
                if (controls[j]->kind() != ControlKind::PushButton) continue;
                const QRect button = widgets_[j]->geometry();
                if (!button.intersects(pic) || pic.left() >= button.left() + button.width() / 3)
                    continue;
                auto* b = static_cast<CaptionButton*>(widgets_[j]);
                b->setPictureRoom(std::max(b->pictureRoom(), pic.right() + 1 - button.left() + 2));
            }
        }
        if (c.kind() == ControlKind::GroupBox) widgets_[i]->lower();
    }
    raiseOftenRepainted(widgets_, [&](std::size_t i) {
        if (widgets_[i] == sheet_) return false;
        return controls[i]->kind() == ControlKind::TravelBar || controls[i]->hasStyle(ui::style::Readout);
    });
    // The places at the layout's size, and what each does when the window is not at it: a plain
    // picture that runs under push buttons (the main window's splash) ends above them, and may get
    // lower on a small screen.
    fit_.clear();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ui::Control& c = *controls[i];
        FitItem item{widgets_[i] == sheet_ ? sheet_->placeOf(c) : widgets_[i]->geometry(), FitItem::Role::Fixed};
        if (anchored_) {
            item.role = FitItem::Role::Anchored;
            item.anchors = c.row().anchors.value_or(ui::Anchors{});
        } else if (resizable_ && (c.kind() == ControlKind::TreeView || c.kind() == ControlKind::ListView)) {
            item.role = FitItem::Role::Stretch;
        }
        const bool plainPicture = (c.kind() == ControlKind::Picture || c.kind() == ControlKind::Icon) &&
                                  !c.hasStyle(ui::style::Notify);
        if (plainPicture && c.visible())
            for (std::size_t j = 0; j < controls.size(); ++j)
                if (controls[j]->kind() == ControlKind::PushButton &&
                    widgets_[j]->geometry().intersects(item.base) && widgets_[j]->y() > item.base.y())
                    item.role = FitItem::Role::Splash;
        fit_.push_back(item);
    }
    clipSplash();
    layoutSize_ = contentSize;
    applyGeometry();
    focusRing_ = new FocusRing(content_);
    if (live_)
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { followFocus(now); });
    for (std::size_t i = 0; i < controls.size(); ++i) {
        showAll(*controls[i]);
        if (live_) connectInput(*controls[i], widgets_[i]);
    }
}

DialogWindow::~DialogWindow() {
    if (dialog_->view() == this) dialog_->setView(nullptr);
    // The children go after this destructor, moving the focus as they go: not to this window.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    focusRing_ = nullptr;
    // The children go after this destructor: let none of them reach the dialog any more.
    for (QWidget* w : widgets_) w->blockSignals(true);
}

QString& DialogWindow::titleNote() {
    static QString note;
    return note;
}

void DialogWindow::setTitleNote(const QString& note) {
    titleNote() = note;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DialogWindow*>(w)) d->setWindowTitle(toQt(d->dialog().caption()) + note);
}

QWidget* DialogWindow::widget(int id) {
    if (id == ui::kStaticId) return nullptr;
    build();
    const ui::Control* c = dialog_->findControl(id);
    return c ? widgetOf(*c) : nullptr;
}

QWidget* DialogWindow::widgetOf(const ui::Control& control) const {
    auto it = index_.find(&control);
    return it == index_.end() ? nullptr : widgets_[it->second];
}

QWidget* DialogWindow::createWidget(ui::Control& control) {
    const ui::ControlTemplate& row = control.row();
    const bool border = control.hasStyle(ui::style::Border);
    switch (control.kind()) {
    case ControlKind::PushButton: {
        auto* b = new CaptionButton(content_);
        b->setAutoDefault(false);
        return b;
    }
    case ControlKind::CheckBox: return new ModelCheckBox(content_);
    case ControlKind::RadioButton: return new ModelRadioButton(QString(), content_);
    case ControlKind::Edit: {
        if (control.hasStyle(ui::style::Multiline)) return createMultilineEdit(control, content_);
        auto* e = new QLineEdit(content_);
        e->setFrame(border);
        if (control.hasStyle(ui::style::ReadOnly)) {
            e->setReadOnly(true);
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, pal.color(QPalette::Window));
            e->setPalette(pal);
        }
        return e;
    }
    case ControlKind::ComboBox: {
        auto* box = new DropDownList(content_);
        box->setFocusPolicy(Qt::StrongFocus);
        box->setEditable(false);
        // The template height is that of the dropped-down list.
        const int listHeight = dialog_->units().toPixelsY(row.h) - dropDownHeight_;
        const int itemHeight = QFontMetrics(font()).height() + 2;
        box->setMaxVisibleItems(std::max(1, listHeight / std::max(1, itemHeight)));
        return box;
    }
    case ControlKind::TreeView: {
        auto* tree = new LinedTree(control.hasStyle(ui::style::TreeLines),
                                   control.hasStyle(ui::style::TreeLinesAtRoot), content_);
        tree->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
        return tree;
    }
    case ControlKind::ListView: {
        auto* list = new ReportList(control, control.hasStyle(ui::style::ListShowSelAlways), content_);
        list->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
        return list;
    }
    case ControlKind::Picture:
    case ControlKind::Icon:
        return new PictureWidget(control.kind() == ControlKind::Icon,
                                 control.hasStyle(ui::style::CenterImage), content_);
    case ControlKind::Label: {
        if (control.hasStyle(ui::style::Readout)) return new ReadoutLabel(content_);
        auto* l = new QLabel(content_);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    }
    case ControlKind::GroupBox: {
        return new GroupFrame(content_);
    }
    case ControlKind::Link: return createLink(content_);
    case ControlKind::TravelBar: return new TravelBarWidget(control, content_);
    case ControlKind::CycleLamp: return new CycleLampWidget(control, content_);
    case ControlKind::Dial: return new DialWidget(control, content_);
    case ControlKind::Plot: return new PlotWidget(control, content_);
    }
    return new QWidget(content_);
}

void DialogWindow::connectInput(ui::Control& control, QWidget* w) {
    const int id = control.id();
    if (id == ui::kStaticId) return;
    ui::Dialog* d = dialog_;
    switch (control.kind()) {
    case ControlKind::PushButton:
        connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this,
                [d, id] { d->click(id); });
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        auto* b = static_cast<QAbstractButton*>(w);
        // The button does not toggle itself; the dialog does, and the view mirrors it.
        connect(b, &QAbstractButton::clicked, this, [this, d, id, &control, b] {
            d->click(id);
            mirror(control, b, ControlChange::Checked);
        });
        break;
    }
    case ControlKind::Edit: {
        if (auto* page = qobject_cast<QPlainTextEdit*>(w)) {
            connect(page, &QPlainTextEdit::textChanged, this, [this, d, id, &control, page] {
                d->type(id, page->toPlainText().toStdString());
                mirror(control, page, ControlChange::Text);
            });
            break;
        }
        auto* e = static_cast<QLineEdit*>(w);
        connect(e, &QLineEdit::textEdited, this, [this, d, id, &control, e](const QString& text) {
            d->type(id, text.toStdString());
            mirror(control, e, ControlChange::Text);
        });
        break;
    }
    case ControlKind::ComboBox: {
        auto* box = static_cast<QComboBox*>(w);
        connect(box, &QComboBox::activated, this, [this, d, id, &control, box](int index) {
            d->choose(id, index);
            mirror(control, box, ControlChange::Selection);
        });
        break;
    }
    case ControlKind::TreeView: {
        auto* tree = static_cast<QTreeWidget*>(w);
        connect(tree, &QTreeWidget::itemSelectionChanged, this, [this, d, id, &control, tree] {
            const auto selected = tree->selectedItems();
            if (!selected.isEmpty())
                d->selectNode(id, selected.front()->data(0, Qt::UserRole).toInt());
            mirrorTreeSelection(control, tree);
        });
        break;
    }
    case ControlKind::Picture:
    case ControlKind::Icon:
        if (control.hasStyle(ui::style::Notify))
            static_cast<PictureWidget*>(w)->setOnClick([d, id] { d->click(id); });
        break;
    default: break;
    }
}

void DialogWindow::showAll(ui::Control& control) {
    QWidget* w = widgetOf(control);
    for (ControlChange what : {ControlChange::Text, ControlChange::Enabled, ControlChange::Visible,
                               ControlChange::Checked, ControlChange::Items, ControlChange::Image,
                               ControlChange::TreeItems, ControlChange::ImageList,
                               ControlChange::TreeSelection, ControlChange::Columns})
        mirror(control, w, what);
    if (control.textColor() != 0) mirror(control, w, ControlChange::TextColor);
}

void DialogWindow::controlChanged(ui::Control& control, ControlChange what) {
    if (!built_) return;  // building reads every control's state
    if (QWidget* w = widgetOf(control)) mirror(control, w, what);
}

void DialogWindow::mirror(ui::Control& control, QWidget* w, ControlChange what) {
    if (w == sheet_) return sheet_->controlChanged(control, what);
    const QSignalBlocker blocker(w);
    const ControlKind kind = control.kind();
    switch (what) {
    case ControlChange::Travel:
        if (kind == ControlKind::TravelBar) static_cast<TravelBarWidget*>(w)->travelChanged();
        return;
    case ControlChange::Lamp:
    case ControlChange::Dial: w->update(); return;  // drawn from the control's state
    case ControlChange::Text: {
        if (auto* readout = qobject_cast<ReadoutLabel*>(w)) {  // no QString made
            readout->showText(control.text());
            break;
        }
        const QString text = toQt(control.text());
        switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: static_cast<QAbstractButton*>(w)->setText(text); break;
        case ControlKind::Label: static_cast<QLabel*>(w)->setText(withoutMnemonics(text)); break;
        case ControlKind::GroupBox:
            static_cast<GroupFrame*>(w)->setTitle(withoutMnemonics(text));
            break;
        case ControlKind::Link: showLink(*static_cast<QLabel*>(w), control); break;
        case ControlKind::Edit: {
            if (auto* page = qobject_cast<QPlainTextEdit*>(w)) {
                showMultilineText(*page, control);
                break;
            }
            auto* e = static_cast<QLineEdit*>(w);
            if (e->text() != text) e->setText(text);  // keeps the cursor while the operator types
            break;
        }
        default: break;
        }
        break;
    }
    case ControlChange::Enabled:
        if (w->testAttribute(Qt::WA_Disabled) == control.enabled())
            w->setEnabled(control.enabled());
        break;
    case ControlChange::Visible:
        if (w->isHidden() == control.visible()) w->setVisible(control.visible());
        break;
    case ControlChange::Checked:
        if (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton)
            static_cast<QAbstractButton*>(w)->setChecked(control.checked());
        break;
    case ControlChange::Items:
        if (kind == ControlKind::ComboBox) {
            auto* box = static_cast<QComboBox*>(w);
            box->clear();
            for (const auto& item : control.items()) box->addItem(toQt(item));
            box->setCurrentIndex(control.selection());
        }
        break;
    case ControlChange::Selection:
        if (kind == ControlKind::ComboBox)
            static_cast<QComboBox*>(w)->setCurrentIndex(control.selection());
        break;
    case ControlChange::Image:
        if (kind == ControlKind::Picture || kind == ControlKind::Icon)
            static_cast<PictureWidget*>(w)->setImage(control.image());
        break;
    case ControlChange::TextColor: {
        // A view's rows take the colour, not its header and scroll bars.
        if (kind == ControlKind::ListView) {
            static_cast<ReportList*>(w)->showAll();
            break;
        }
        QPalette pal = w->palette();
        pal.setColor(QPalette::Text, colorOf(control.textColor()));
        pal.setColor(QPalette::WindowText, colorOf(control.textColor()));
        w->setPalette(pal);
        break;
    }
    case ControlChange::TreeItems:
        if (kind == ControlKind::TreeView) mirrorTreeItems(control, w);
        break;
    case ControlChange::TreeSelection:
        if (kind == ControlKind::TreeView) mirrorTreeSelection(control, w);
        break;
    case ControlChange::ImageList:
        if (kind == ControlKind::TreeView) mirrorTreeImages(control, w);
        if (kind == ControlKind::ListView) static_cast<ReportList*>(w)->showAll();
        break;
    case ControlChange::Columns:
        if (kind == ControlKind::ListView) static_cast<ReportList*>(w)->showAll();
        break;
    case ControlChange::Rows:
        if (kind == ControlKind::ListView) static_cast<ReportList*>(w)->reportModel().followRowChange();
        break;
    case ControlChange::Target:
        if (kind == ControlKind::Link) showLink(*static_cast<QLabel*>(w), control);
        break;
    case ControlChange::Plot:
        if (kind == ControlKind::Plot) static_cast<PlotWidget*>(w)->showState();
        break;
    }
}

void DialogWindow::changesBegin() {
    if (sheet_) sheet_->changesBegin();
}

void DialogWindow::changesEnd() {
    if (sheet_) sheet_->changesEnd();
}

void DialogWindow::dialogChanged(ui::DialogChange what) {
    switch (what) {
    case ui::DialogChange::Visible:
        if (dialog_->visible()) {
            build();
            revealOnOpen_ = true;
            show();
            shownOnce_ = true;
            if (!testAttribute(Qt::WA_ShowWithoutActivating)) bringForward();
        } else {
            hide();
        }
        break;
    case ui::DialogChange::ShownAgain: bringForward(); break;
    case ui::DialogChange::Geometry:
        // Until the window is first shown, a place remembered from an earlier run wins.
        if (shownOnce_) own_.reset();
        applyGeometry();
        break;
    case ui::DialogChange::Caption: setWindowTitle(toQt(dialog_->caption()) + titleNote()); break;
    case ui::DialogChange::Icon: setWindowIcon(pictureIcon(dialog_->iconImage())); break;
    case ui::DialogChange::Raised: bringForward(); break;
    }
}

void DialogWindow::bringForward() {
    if (!isVisible()) return;
    if (isMinimized()) showNormal();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;  // no stacking there
    raise();
    activateWindow();
}

QMargins DialogWindow::currentFrame() const {
    if (!isVisible()) return knownFrame();
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    const QMargins own(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Until the window manager has framed this window, assume the frame of an earlier one.
    return own.isNull() ? knownFrame() : own;
}

void DialogWindow::applyGeometry() {
    const ui::PixelRect r = dialog_->windowRect();
    QRect wanted = own_.value_or(QRect(r.x, r.y, r.w, r.h));
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    placedFrame_ = currentFrame();
    // What must fit: the layout; a fixed window also the client size the program asked for.
    QSize content = resizable_ ? layoutSize_ : layoutSize_.expandedTo(wanted.size());
    QRect placed = wanted;
    splashShrink_ = 0;
    if (screen) {
        const QRect available = screen->availableGeometry();
        placed = placeOnScreen(wanted, placedFrame_, available);
        // Too low for the screen: a splash picture gets lower first, so that what lies below
        // it stays in view.
        if (!resizable_ && placed.height() < content.height()) {
            splashShrink_ = std::min(largestSplashShrink(fit_), content.height() - placed.height());
            if (splashShrink_ > 0) {
                content.setHeight(content.height() - splashShrink_);
                wanted.setHeight(std::min(wanted.height(), content.height()));
                placed = placeOnScreen(wanted, placedFrame_, available);
            }
        }
        // Scrolling one way only: the window grows by the scroll bar, if the screen has room,
        // so that the other way needs none.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
        QRect grown = wanted;
        if (placed.height() < content.height() && placed.width() >= content.width())
            grown.setWidth(std::max(wanted.width(), content.width() + bar));
        else if (placed.width() < content.width() && placed.height() >= content.height())
            grown.setHeight(std::max(wanted.height(), content.height() + bar));
        if (grown != wanted) {
            const QRect again = placeOnScreen(grown, placedFrame_, available);
            if (again.width() >= grown.width() || again.height() >= grown.height()) placed = again;
        }
    }
    need_ = content;
    if (resizable_) {
        setMinimumSize(placed.size().boundedTo(layoutSize_));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(placed.size());
    } else {
        setFixedSize(placed.size());
    }
    relayout();
    move(placed.topLeft());
}

QSize DialogWindow::viewportFor(QSize client) const {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    bool vertical = client.height() < need_.height();
    bool horizontal = client.width() < need_.width();
    for (int pass = 0; pass < 2; ++pass) {  // a bar one way takes room from the other
        vertical = client.height() - (horizontal ? bar : 0) < need_.height();
        horizontal = client.width() - (vertical ? bar : 0) < need_.width();
    }
    return {client.width() - (vertical ? bar : 0), client.height() - (horizontal ? bar : 0)};
}

void DialogWindow::relayout() {
    scroll_->setGeometry(rect());
    QSize content = need_;
    if (resizable_) content = content.expandedTo(viewportFor(size()));
    content_->setFixedSize(content);
    if (!built_) return;
    const std::vector<QRect> rects = fitControls(fit_, layoutSize_, content, splashShrink_);
    for (std::size_t i = 0; i < rects.size() && i < widgets_.size(); ++i) {
        if (widgets_[i] == sheet_) sheet_->setPlace(*dialog_->controls()[i], rects[i]);
        else if (widgets_[i]->geometry() != rects[i]) widgets_[i]->setGeometry(rects[i]);
    }
    if (sheet_) sheet_->endPlacing();
    clipSplash();
    if (live_) followFocus(QApplication::focusWidget());
}

void DialogWindow::clipSplash() {
    const auto& controls = dialog_->controls();
    for (std::size_t i = 0; i < fit_.size() && i < widgets_.size(); ++i) {
        if (fit_[i].role != FitItem::Role::Splash) continue;
        const QRect pic = widgets_[i]->geometry();
        int bottom = pic.bottom() + 1;
        for (std::size_t j = 0; j < controls.size(); ++j)
            if (controls[j]->kind() == ControlKind::PushButton &&
                widgets_[j]->geometry().intersects(pic) && widgets_[j]->y() > pic.y())
                bottom = std::min(bottom, widgets_[j]->y() - 2);
        static_cast<PictureWidget*>(widgets_[i])->setVisibleHeight(bottom <= pic.bottom() ? bottom - pic.y() : -1);
    }
}

void DialogWindow::setPlaces(WindowPlaces* places) {
    places_ = places;
    if (!places_) return;
    if (auto place = places_->place(dialog_->dialogTemplate().id)) {
        own_ = *place;
        applyGeometry();
    }
}

void DialogWindow::rememberPlace() {
    if (!live_ || !isVisible()) return;
    own_ = QRect(frameGeometry().topLeft(), size());
    if (places_) places_->remember(dialog_->dialogTemplate().id, *own_);
}

void DialogWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

bool DialogWindow::event(QEvent* e) {
    const bool done = QWidget::event(e);
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
        // The window manager's frame becomes known once the window is shown: place the window
        // again when it is not the frame the placement assumed (a move by the operator keeps it).
        if (isVisible()) {
            const QMargins frame = currentFrame();
            if (!frame.isNull()) knownFrame() = frame;
            if (frame != placedFrame_) applyGeometry();
            else if (e->type() == QEvent::Move || e->type() == QEvent::Resize) rememberPlace();
        }
        break;
    case QEvent::Hide:
        if (places_) places_->save();
        break;
    default: break;
    }
    return done;
}

void DialogWindow::followFocus(QWidget* now) {
    if (!focusRing_) return;
    if (!now || now == focusRing_ || !content_->isAncestorOf(now) || !now->isVisible()) {
        focusRing_->hide();
        return;
    }
    // Around the focused control's own widget (a child of the content), just outside it.
    QWidget* control = now;
    while (control->parentWidget() && control->parentWidget() != content_)
        control = control->parentWidget();
    if (revealOnOpen_) {
        revealOnOpen_ = false;
        // Not when the operator clicked a control into focus: it stays where it is.
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            if (revealOnOpen(control)) return;  // the focus moved on; this ran again for it
    }
    const int m = FocusRing::kMargin;
    const QRect area = focusArea(control);
    if (area.isEmpty()) {
        focusRing_->hide();
        return;
    }
    // The focused control is always in view, with its ring.
    scroll_->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + m + 1, area.height() / 2 + m + 1);
    focusRing_->setGeometry(area.adjusted(-m, -m, m, m));
    focusRing_->raise();
    focusRing_->show();
    focusRing_->update();
}

QRect DialogWindow::focusArea(QWidget* control) const {
    return control == sheet_ ? sheet_->focusArea() : control->geometry();
}

bool DialogWindow::revealOnOpen(QWidget* focused) {
    QWidget* leave = widget(dialog_->dialogTemplate().closeCommand);
    if (!leave || !leave->isVisible() || !leave->isEnabled()) return false;
    auto inView = [this](QWidget* w) {
        const QRect r = focusArea(w).translated(content_->mapTo(scroll_->viewport(), QPoint(0, 0)));
        return scroll_->viewport()->rect().contains(r);
    };
    if (inView(leave)) return false;
    // The way out in view when the window opens; the focus goes there when both do not fit.
    scroll_->ensureWidgetVisible(leave, 0, 0);
    if (inView(focused)) return false;
    leave->setFocus(Qt::OtherFocusReason);
    return true;
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    // The close box (a window manager may draw one on a working dialog too) does what the
    // dialog's close command does; a window without owner ends.
    if (live_) dialog_->requestClose();
}

} // namespace tarvo::qt
