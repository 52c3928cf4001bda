#pragma once
// A dialog: its template's controls, its handlers by (control, notification), its window state.
// Operator input changes state as the real control would, then dispatches to the handler.
// Programmatic changes through Control never dispatch (except a tree selection that changes).
#include "platform/ui/Control.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Host.h"
#include "platform/ui/Key.h"
#include "platform/ui/Template.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvo::ui {

enum class Notify {
    Clicked,      // button, check box, radio button, clickable picture or icon
    SelChange,    // drop-down list: the operator picked an item
    Change,       // edit: the text changed by the operator
    TreeSelChanged,
    MarkMoved,    // travel bar: the operator dragged a mark (Control::draggedMark)
    Turned,       // dial: the operator turned it (Control::lastTurn detents)
    PlotView,     // plot: the operator zoomed or panned
    PlotCursor,   // plot: the operator placed a cursor
};

enum class InputResult { Delivered, Ignored /* disabled or hidden */, NotApplicable };

class DataExchange;

class Dialog {
public:
    Dialog(EventLoop& loop, const DialogTemplate& tpl);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    const DialogTemplate& dialogTemplate() const { return *tpl_; }
    EventLoop& loop() const { return *loop_; }
    DialogUnits units() const { return units_; }

    // Creates the window and its controls hidden, then runs the initialisation.
    void create(Dialog* owner);
    bool created() const { return created_; }
    // Modal: creates, shows and runs the modal loop until endDialog (a headless host returns at once).
    int doModal();
    // Ends the modal loop; the windows it owns are destroyed with it.
    void endDialog(int result);
    bool ended() const { return ended_; }
    // The window is gone: hidden for good, its timers killed, its input ignored; its owned
    // windows go first. The object and its control state stay readable.
    void destroy();
    bool destroyed() const { return destroyed_; }
    int result() const { return result_; }
    Dialog* owner() const { return owner_; }

    void show();
    void hide();
    bool visible() const { return visible_; }
    // Brings a shown window in front of the other windows, with the focus; a hidden one stays so.
    void bringToFront();

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    int iconImage() const { return icon_; }
    void setIcon(int image);
    // Window rectangle in screen pixels.
    PixelRect windowRect() const { return window_; }
    void moveWindow(int x, int y, int w, int h);
    void centerWindow();
    // A control's rectangle in dialog pixels (its template rectangle converted).
    PixelRect controlRect(int id) const;

    Control& control(int id);
    const Control& control(int id) const;
    Control* findControl(int id);
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    void setTimer(int id, int periodMs) {
        if (!destroyed_) loop_->setTimer(*this, id, periodMs);
    }
    void killTimer(int id) { loop_->killTimer(*this, id); }
    MessageAnswer messageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None);

    // Data exchange: false = members to controls; true = controls to members (stops at the first
    // field that is not a valid integer, after the framework's prompt). Returns success.
    bool updateData(bool saveAndValidate);

    // Operator input.
    InputResult click(int id);
    InputResult choose(int id, int index);
    InputResult type(int id, std::string text);
    InputResult selectNode(int id, TreeItem item);
    // A travel bar's mark dragged to a position (inside the bar's range), its zoom changed, a
    // dial turned by n detents (n != 0). A click on a cycling lamp moves it to its next state.
    InputResult dragMark(int id, int mark, std::int64_t position);
    InputResult zoomTravel(int id, int zoom);
    InputResult turn(int id, std::int64_t detents);
    // A plot zoomed or panned by the operator (the view as the front end shows it now).
    InputResult movePlotView(int id, const PlotView& view);
    // A plot's cursor (0 or 1) placed at x by the operator; none takes it away.
    InputResult placePlotCursor(int id, int cursor, std::optional<double> x);
    // A key pressed while the dialog's window has the focus: goes to the event loop's key handler.
    // Ignored while the dialog is not shown.
    InputResult key(Key key);
    // A close request from the window (its close box): does what the template's close command
    // does when clicked; without one, a dialog without owner ends and an owned one ignores it.
    InputResult requestClose();

    // Runs the handler of (id, what) if there is one.
    void dispatch(int id, Notify what);
    void dispatchTimer(int timerId);

    void setView(DialogView* view) { view_ = view; }
    DialogView* view() const { return view_; }

    // Changes to many controls that belong together, for as long as it lives (see
    // DialogView::changesBegin); they may nest.
    class ChangeBatch {
    public:
        explicit ChangeBatch(Dialog& dialog) : dialog_(dialog) {
            if (dialog_.batches_++ == 0 && dialog_.view_) dialog_.view_->changesBegin();
        }
        ~ChangeBatch() {
            if (--dialog_.batches_ == 0 && dialog_.view_) dialog_.view_->changesEnd();
        }
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        Dialog& dialog_;
    };

protected:
    virtual void onInitDialog() {}
    virtual void onTimer(int /*timerId*/) {}
    virtual void doDataExchange(DataExchange&) {}
    void on(int id, Notify what, std::function<void()> handler);
    void on(std::initializer_list<int> ids, Notify what, const std::function<void()>& handler);

private:
    friend class Control;
    void notifyView(Control& control, ControlChange what);
    void notifyView(DialogChange what);
    // A click, told to the input observer unless it is part of another input (a close request).
    InputResult clickControl(int id, bool observe);
    void buildControls();
    void indexControls();
    void assignRadioGroups();

    EventLoop* loop_;
    const DialogTemplate* tpl_;
    DialogUnits units_;
    Dialog* owner_ = nullptr;
    std::vector<Dialog*> owned_;  // the windows created with this one as owner
    bool created_ = false;
    bool destroyed_ = false;
    bool visible_ = false;
    bool ended_ = false;
    int result_ = 0;
    std::string caption_;
    int icon_ = kNoImage;
    PixelRect window_;
    std::vector<std::unique_ptr<Control>> controls_;
    // The first control of each identifier, built once with the controls: a table by identifier
    // from the smallest one up when the identifiers lie close together (as a template's do), else
    // a hash map. Handlers look controls up on every tick.
    std::vector<Control*> byId_;
    int firstId_ = 0;
    std::unordered_map<int, Control*> sparseIds_;
    std::map<std::pair<int, Notify>, std::function<void()>> handlers_;
    DialogView* view_ = nullptr;
    int batches_ = 0;  // ChangeBatch objects alive
};

// Binds signed 32-bit members to edits.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool save) : dialog_(dialog), save_(save) {}
    bool saving() const { return save_; }
    bool failed() const { return failed_; }
    // Exchanges one field; once a read has failed, later fields are left alone.
    void integer(int id, std::int32_t& member);
    void check(int id, int& member);  // check box state 0 or 1

private:
    Dialog& dialog_;
    bool save_;
    bool failed_ = false;
};

// The framework's own prompt for a field that does not hold an integer.
inline constexpr const char* kIntegerPrompt = "Please enter an integer.";

// Parses a whole field as a signed 32-bit decimal; blanks around it are allowed.
bool parseInt32(const std::string& text, std::int32_t& out);
// Reads a field's text as a signed integer, giving 0 for text that cannot be converted.
std::int32_t textToInt(const std::string& text);

} // namespace tarvo::ui
