#pragma once
// The window of one dialog: one widget per control at its template rectangle converted to pixels,
// mirroring every state change of the dialog at once (without feeding it back as input), and
// turning widget input into the dialog's operator input. The window stays on the screen: where
// the program's position and size do not fit the screen's available area, it is moved onto it,
// and a window larger than the screen scrolls its controls. A ring in the highlight colour marks
// the control that has the keyboard focus.
#include "platform/qt/WindowFit.h"
#include "platform/ui/Dialog.h"

#include <QFont>
#include <QMargins>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

class QScrollArea;
class QResizeEvent;
class QTreeWidgetItem;

namespace tarvo::qt {

class PanelSheet;
class WindowPlaces;

class DialogWindow : public QWidget, public ui::DialogView {
    Q_OBJECT
public:
    // Builds the window over `dialog` in the state its controls hold now. `owner` is the owner's
    // window (the new window stays above it) or null. A live window passes input to the dialog;
    // a snapshot (live false) only shows it.
    DialogWindow(ui::Dialog& dialog, QWidget* owner, bool live = true);
    ~DialogWindow() override;

    ui::Dialog& dialog() const { return *dialog_; }

    // Where the window's place and size are kept between runs (null: nowhere). A place kept for
    // this layout is where the window opens, brought onto the screen.
    void setPlaces(WindowPlaces* places);
    // Whether the operator can enlarge the window (its tree and list views take the room).
    bool resizable() const { return resizable_; }
    // How much lower the splash picture is drawn than its layout says (a small screen).
    int splashShrink() const { return splashShrink_; }
    bool live() const { return live_; }

    // Creates the controls' widgets in the controls' present state, if not done yet. A live
    // window does so when first shown or asked for a widget.
    void build();
    bool built() const { return built_; }

    // The widget of the (first) control with this identifier, or null.
    QWidget* widget(int id);
    // The widget of the control at this place in template order.
    QWidget* widgetAt(std::size_t index) {
        build();
        return widgets_.at(index);
    }
    std::size_t widgetCount() {
        build();
        return widgets_.size();
    }

    // The widget that holds the controls, at the dialog's full size; the window shows it through
    // a scroll area that scrolls only when the window had to be made smaller than the dialog.
    QWidget* content() const { return content_; }
    // The focus mark: shown around the control that has the focus, while it is in this window.
    QWidget* focusMark() const { return focusRing_; }

    // Height in pixels of a drop-down list's own field; the template height is that of the
    // dropped-down list.
    int dropDownHeight() const { return dropDownHeight_; }
    // A note after every window's caption in its title bar (" - recording"); empty: none.
    static void setTitleNote(const QString& note);
    static QString& titleNote();

    // The font the controls use: the system font, sized so that the captions fit the layout.
    static QFont fontFor(const ui::DialogTemplate& tpl);

    // DialogView.
    void controlChanged(ui::Control& control, ui::ControlChange what) override;
    void dialogChanged(ui::DialogChange what) override;
    void changesBegin() override;
    void changesEnd() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct TreeState {
        std::vector<QTreeWidgetItem*> items;  // by handle - 1
    };

    QWidget* createWidget(ui::Control& control);
    void connectInput(ui::Control& control, QWidget* w);
    void showAll(ui::Control& control);
    void mirror(ui::Control& control, QWidget* w, ui::ControlChange what);
    void mirrorTreeItems(ui::Control& control, QWidget* w);
    void mirrorTreeSelection(ui::Control& control, QWidget* w);
    void mirrorTreeImages(ui::Control& control, QWidget* w);
    void applyGeometry();
    void relayout();
    void clipSplash();
    QSize viewportFor(QSize client) const;
    void rememberPlace();
    // Brings the dialog's way out (its close command) into view when the window opens; true when
    // the focus was moved there because the focused control and it do not fit together.
    bool revealOnOpen(QWidget* focused);
    // Raises the shown window above the program's others and gives it the focus.
    void bringForward();
    void followFocus(QWidget* now);
    // Where a child of the content that has the focus shows it: its place, or the focused part of
    // the instrument panel (empty when no part has it).
    QRect focusArea(QWidget* control) const;
    QMargins currentFrame() const;
    QWidget* widgetOf(const ui::Control& control) const;

    ui::Dialog* dialog_;
    bool live_;
    bool built_ = false;
    int dropDownHeight_ = 0;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QSize layoutSize_;  // the dialog's own size, grown to take every control
    QWidget* focusRing_ = nullptr;
    QMargins placedFrame_;  // the frame the present placement was made for
    QSize need_;            // the content's least size
    bool resizable_ = false;
    bool anchored_ = false;  // laid out with anchors
    int splashShrink_ = 0;
    std::vector<FitItem> fit_;  // by template row
    WindowPlaces* places_ = nullptr;
    std::optional<QRect> own_;  // the place the window has taken (or was given from the last run)
    bool shownOnce_ = false;
    bool revealOnOpen_ = false;
    std::vector<QWidget*> widgets_;  // by template row; the instrument panel's rows all hold sheet_
    PanelSheet* sheet_ = nullptr;      // draws the controls of style Panel, if there are any
    std::unordered_map<const ui::Control*, std::size_t> index_;
    std::unordered_map<const ui::Control*, TreeState> trees_;
};

} // namespace tarvo::qt
