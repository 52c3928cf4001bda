#include "platform/ui/Dialog.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace tarvo::ui {

namespace {
// An operator input to a dialog (and one of its controls), as its observer is told of it.
OperatorInput inputTo(Dialog* dialog, OperatorInput::Kind kind, int control = 0) {
    OperatorInput input;
    input.kind = kind;
    input.dialog = dialog;
    input.control = control;
    return input;
}
} // namespace

// The template is held by pointer and must outlive the dialog. The window's size is converted from
// dialog units to pixels here, but no control is built yet.
Dialog::Dialog(EventLoop& loop, const DialogTemplate& tpl)
    : loop_(&loop), tpl_(&tpl), units_(dialogUnitsFor(tpl.font)), caption_(tpl.caption) {
    window_ = {0, 0, units_.toPixelsX(tpl.w), units_.toPixelsY(tpl.h)};
}

Dialog::~Dialog() {
    // Both directions of the ownership link are cut, so neither an owner nor an owned dialog keeps
    // a pointer to this one. Owned dialogs are not deleted; they just lose their owner.
    if (owner_) std::erase(owner_->owned_, this);
    for (Dialog* d : owned_) d->owner_ = nullptr;
    loop_->removeTimers(*this);
    // The host is told only about dialogs it was told of in create(). destroy() leaves created_
    // set, so this also runs for a dialog already destroyed.
    if (created_) loop_->host().dialogDestroyed(*this);
}

void Dialog::buildControls() {
    controls_.clear();
    controls_.reserve(tpl_->controls.size());
    for (const auto& row : tpl_->controls) controls_.push_back(std::make_unique<Control>(*this, row));
    indexControls();
    assignRadioGroups();
}

void Dialog::indexControls() {
    byId_.clear();
    sparseIds_.clear();
    // hi below lo means that no identifier has been seen; the first one found sets both.
    int lo = 0, hi = -1;
    for (const auto& c : controls_) {
        if (c->id() == kStaticId) continue;
        if (hi < lo) lo = hi = c->id();
        lo = std::min(lo, c->id());
        hi = std::max(hi, c->id());
    }
    if (hi < lo) return;
    // Computed in 64 bits, since the distance between two int identifiers may not fit in an int.
    const std::int64_t span = std::int64_t{hi} - lo + 1;
    // A table indexed by identifier is used while it stays small: up to 4096 slots, or 8 per
    // control if that is more. Identifiers 1000 to 1100 need 101 slots and get the table; ten
    // controls spread from 1 to 60000 go to the map.
    const bool dense = span <= std::max<std::int64_t>(4096, 8 * static_cast<std::int64_t>(controls_.size()));
    if (dense) {
        firstId_ = lo;
        byId_.assign(static_cast<std::size_t>(span), nullptr);
    }
    for (const auto& c : controls_) {
        if (c->id() == kStaticId) continue;
        Control*& slot = dense ? byId_[static_cast<std::size_t>(c->id() - lo)] : sparseIds_[c->id()];
        if (!slot) slot = c.get();  // the first of the template's rows with that identifier
    }
}

// Consecutive radio buttons share a group until another kind of control or a Group style
// intervenes. Two radio buttons, a label and a third radio button get groups 0, 0 and 1. Template
// order therefore decides which buttons exclude each other.
void Dialog::assignRadioGroups() {
    int group = -1;
    bool inRun = false;
    for (auto& c : controls_) {
        if (c->kind() != ControlKind::RadioButton) {
            inRun = false;
            continue;
        }
        if (!inRun || c->hasStyle(style::Group)) ++group;
        inRun = true;
        c->radioGroup_ = group;
    }
}

void Dialog::create(Dialog* owner) {
    // A dialog is created once; after destroy() it cannot be created again.
    if (created_ || destroyed_) return;
    owner_ = owner;
    if (owner_) owner_->owned_.push_back(this);
    buildControls();
    // By now the controls are built and the flag is set, so onInitDialog, which runs last, can
    // look up controls and even end the dialog.
    created_ = true;
    loop_->host().dialogCreated(*this);
    onInitDialog();
}

int Dialog::doModal() {
    ended_ = false;
    create(nullptr);
    // ended_ was cleared before create(), so it can be set here only by an endDialog call made
    // meanwhile.
    if (ended_) return result_;  // ended by its own initialisation: never shown
    show();
    loop_->host().runModal(*this);
    return result_;
}

void Dialog::endDialog(int result) {
    // The result is stored before the host is told of the end, because doModal returns it once
    // runModal comes back.
    result_ = result;
    ended_ = true;
    hide();
    destroy();
    loop_->host().endModal(*this);
}

void Dialog::destroy() {
    if (!created_ || destroyed_) return;
    // Owned dialogs go first. The loop walks a copy because a dialog's destructor erases it from
    // owned_.
    for (Dialog* d : std::vector<Dialog*>(owned_)) d->destroy();
    hide();
    // Nothing is freed here, so a handler that ends its own dialog still returns into existing
    // controls.
    destroyed_ = true;
    loop_->removeTimers(*this);
}

void Dialog::show() {
    if (destroyed_) return;
    if (visible_) {
        // Showing a visible dialog changes no state, but the view still hears of the request.
        notifyView(DialogChange::ShownAgain);
        return;
    }
    visible_ = true;
    notifyView(DialogChange::Visible);
}

void Dialog::hide() {
    if (!visible_) return;
    visible_ = false;
    notifyView(DialogChange::Visible);
}

void Dialog::bringToFront() {
    if (visible_) notifyView(DialogChange::Raised);
}

void Dialog::setCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    notifyView(DialogChange::Caption);
}

void Dialog::setIcon(int image) {
    icon_ = image;
    notifyView(DialogChange::Icon);
}

void Dialog::moveWindow(int x, int y, int w, int h) {
    window_ = {x, y, w, h};
    notifyView(DialogChange::Geometry);
}

void Dialog::centerWindow() {
    const ScreenSize s = loop_->host().screenSize();
    // On a screen 1920 wide, a window 600 wide gets x = 660. A window larger than the screen gets
    // a negative position.
    moveWindow((s.w - window_.w) / 2, (s.h - window_.h) / 2, window_.w, window_.h);
}

// The rectangle comes from the template row, not from anything changed at run time. An unknown
// identifier throws, through control().
PixelRect Dialog::controlRect(int id) const {
    const ControlTemplate& t = control(id).row();
    return {units_.toPixelsX(t.x), units_.toPixelsY(t.y), units_.toPixelsX(t.w),
            units_.toPixelsY(t.h)};
}

Control* Dialog::findControl(int id) {
    // A filled table means indexControls chose the dense form, and the map is then unused. Gaps
    // between identifiers hold null, so they read as not found.
    if (!byId_.empty()) {
        const std::int64_t at = std::int64_t{id} - firstId_;
        return at >= 0 && at < static_cast<std::int64_t>(byId_.size()) ? byId_[static_cast<std::size_t>(at)]
                                                                       : nullptr;
    }
    if (sparseIds_.empty()) return nullptr;
    const auto it = sparseIds_.find(id);
    return it == sparseIds_.end() ? nullptr : it->second;
}

// The throwing lookup, for identifiers that must exist; the operator input methods use findControl
// and answer NotApplicable instead.
Control& Dialog::control(int id) {
    if (Control* c = findControl(id)) return *c;
    throw std::out_of_range("dialog " + std::to_string(tpl_->id) + " has no control " +
                            std::to_string(id));
}

const Control& Dialog::control(int id) const { return const_cast<Dialog*>(this)->control(id); }

MessageAnswer Dialog::messageBox(const std::string& text, const std::string& caption,
                                 MessageButtons buttons, MessageIcon icon) {
    return loop_->messageBox(this, {caption, text, buttons, icon});
}

// Returns false once a field has failed to parse. Members stored before the failing field keep
// their new values; there is no rollback.
bool Dialog::updateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    doDataExchange(dx);
    return !dx.failed();
}

void Dialog::on(int id, Notify what, std::function<void()> handler) {
    // One handler per control and notification: a second registration replaces the first.
    handlers_[{id, what}] = std::move(handler);
}

void Dialog::on(std::initializer_list<int> ids, Notify what, const std::function<void()>& handler) {
    for (int id : ids) on(id, what, handler);
}

void Dialog::dispatch(int id, Notify what) {
    auto it = handlers_.find({id, what});
    // A notification without a handler is simply dropped.
    if (it == handlers_.end()) return;
    auto handler = it->second;  // a handler may replace itself
    handler();
}

void Dialog::dispatchTimer(int timerId) { onTimer(timerId); }

InputResult Dialog::requestClose() {
    if (!created_ || ended_ || !visible_) return InputResult::Ignored;
    // With no close command, an owned dialog refuses to close this way, while one without an owner
    // ends with result 1 below.
    if (tpl_->closeCommand == kStaticId && owner_) return InputResult::Ignored;
    if (tpl_->closeCommand != kStaticId) {
        Control* c = findControl(tpl_->closeCommand);
        // A close command that is missing or accepts no input goes through click(), which returns
        // the fitting refusal, and no Close input is announced.
        if (!c || !c->acceptsInput()) return click(tpl_->closeCommand);
    }
    OperatorInput input = inputTo(this, OperatorInput::Kind::Close);
    const ObservedInput observed(*loop_, input);
    // The input was already announced as Close, so the click is not announced a second time.
    if (tpl_->closeCommand != kStaticId) return clickControl(tpl_->closeCommand, false);
    endDialog(1);
    return InputResult::Delivered;
}

InputResult Dialog::click(int id) { return clickControl(id, true); }

InputResult Dialog::clickControl(int id, bool observe) {
    Control* c = findControl(id);
    if (!c) return InputResult::NotApplicable;
    switch (c->kind()) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        break;
    case ControlKind::CycleLamp:
        break;
    case ControlKind::Picture:
    case ControlKind::Icon:
        // Pictures and icons can be clicked only if their template row carries the Notify style.
        if (!c->hasStyle(style::Notify)) return InputResult::NotApplicable;
        break;
    default:
        return InputResult::NotApplicable;
    }
    if (!c->acceptsInput()) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::Click, id);
    // Held in an optional at this level so that, when made, it lives until after the handler has
    // run, as in the other input methods.
    std::optional<ObservedInput> observed;
    if (observe) observed.emplace(*loop_, input);
    // State changes come before dispatch, so the handler sees the result of the click. The lamp
    // steps 0, 1, 2 and back to 0.
    if (c->kind() == ControlKind::CycleLamp) c->setLampState((c->lampState() + 1) % kLampStates);
    if (c->kind() == ControlKind::CheckBox) c->setChecked(!c->checked());
    if (c->kind() == ControlKind::RadioButton) {
        // The rest of the group is cleared first, so two buttons of one group are not shown
        // checked in between.
        for (auto& other : controls_)
            if (other.get() != c && other->radioGroup() == c->radioGroup()) other->setChecked(false);
        c->setChecked(true);
    }
    dispatch(id, Notify::Clicked);
    return InputResult::Delivered;
}

InputResult Dialog::dragMark(int id, int mark, std::int64_t position) {
    Control* c = findControl(id);
    if (!c || c->kind() != ControlKind::TravelBar) return InputResult::NotApplicable;
    // A mark that does not exist or cannot be dragged is NotApplicable; a draggable one that is
    // merely absent at the moment is Ignored.
    if (mark < 0 || mark >= static_cast<int>(c->marks().size()) || !c->marks()[static_cast<std::size_t>(mark)].draggable)
        return InputResult::NotApplicable;
    if (!c->acceptsInput() || !c->marks()[static_cast<std::size_t>(mark)].present) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::Drag, id);
    input.mark = mark;
    // The announced amount is the raw position, while the mark is clamped: on a range of 0 to 100,
    // a drag to 130 announces 130 and leaves the mark at 100.
    input.amount = position;
    const ObservedInput observed(*loop_, input);
    c->setMark(mark, std::clamp(position, c->rangeLo(), c->rangeHi()), true);
    c->draggedMark_ = mark;
    dispatch(id, Notify::MarkMoved);
    return InputResult::Delivered;
}

// No handler runs for a zoom; only the view learns of it. The requested value is announced as
// given, and setZoom clamps it.
InputResult Dialog::zoomTravel(int id, int zoom) {
    Control* c = findControl(id);
    if (!c || c->kind() != ControlKind::TravelBar) return InputResult::NotApplicable;
    if (!c->acceptsInput()) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::Zoom, id);
    input.amount = zoom;
    const ObservedInput observed(*loop_, input);
    c->setZoom(zoom);
    return InputResult::Delivered;
}

InputResult Dialog::turn(int id, std::int64_t detents) {
    Control* c = findControl(id);
    // A turn may be negative, but zero detents is no turn and is refused before anything is
    // announced.
    if (!c || c->kind() != ControlKind::Dial || detents == 0) return InputResult::NotApplicable;
    if (!c->acceptsInput()) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::Turn, id);
    input.amount = detents;
    const ObservedInput observed(*loop_, input);
    c->detents_ += detents;
    c->lastTurn_ = detents;
    // Dialog writes these fields directly as a friend of Control, so it has to tell the view
    // itself.
    c->changed(ControlChange::Dial);
    dispatch(id, Notify::Turned);
    return InputResult::Delivered;
}

InputResult Dialog::choose(int id, int index) {
    Control* c = findControl(id);
    if (!c || c->kind() != ControlKind::ComboBox) return InputResult::NotApplicable;
    if (index < 0 || index >= static_cast<int>(c->items().size())) return InputResult::NotApplicable;
    if (!c->acceptsInput()) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::Choose, id);
    input.index = index;
    const ObservedInput observed(*loop_, input);
    c->setSelection(index);
    // Runs even when the chosen item was already selected, although setSelection then tells the
    // view nothing.
    dispatch(id, Notify::SelChange);
    return InputResult::Delivered;
}

InputResult Dialog::type(int id, std::string text) {
    Control* c = findControl(id);
    if (!c || c->kind() != ControlKind::Edit) return InputResult::NotApplicable;
    if (!c->acceptsInput() || c->hasStyle(style::ReadOnly)) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::Type, id);
    // A copy, because text itself is moved into the control below.
    input.text = text;
    const ObservedInput observed(*loop_, input);
    c->setText(std::move(text));
    dispatch(id, Notify::Change);
    return InputResult::Delivered;
}

InputResult Dialog::selectNode(int id, TreeItem item) {
    Control* c = findControl(id);
    if (!c || c->kind() != ControlKind::TreeView || !c->node(item)) return InputResult::NotApplicable;
    if (!c->acceptsInput()) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::Node, id);
    input.item = item;
    const ObservedInput observed(*loop_, input);
    // selectItem dispatches TreeSelChanged itself; a dispatch here would run the handler twice.
    // Choosing the selected node again is Delivered but runs no handler.
    c->selectItem(item);
    return InputResult::Delivered;
}

InputResult Dialog::movePlotView(int id, const PlotView& view) {
    Control* c = findControl(id);
    if (!c || c->kind() != ControlKind::Plot) return InputResult::NotApplicable;
    if (!(view.x.to > view.x.from) || !(view.y.to > view.y.from)) return InputResult::NotApplicable;
    if (!c->acceptsInput()) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::PlotView, id);
    input.view = view;
    const ObservedInput observed(*loop_, input);
    c->setPlotView(view);
    dispatch(id, Notify::PlotView);
    return InputResult::Delivered;
}

InputResult Dialog::placePlotCursor(int id, int cursor, std::optional<double> x) {
    Control* c = findControl(id);
    if (!c || c->kind() != ControlKind::Plot || cursor < 0 || cursor > 1) return InputResult::NotApplicable;
    if (!c->acceptsInput()) return InputResult::Ignored;
    OperatorInput input = inputTo(this, OperatorInput::Kind::PlotCursor, id);
    input.cursor = cursor;
    input.at = x;
    const ObservedInput observed(*loop_, input);
    auto cursors = c->plot().cursors;
    cursors[static_cast<std::size_t>(cursor)] = x;
    c->setPlotCursors(cursors);
    dispatch(id, Notify::PlotCursor);
    return InputResult::Delivered;
}

InputResult Dialog::key(Key key) {
    if (!created_ || ended_ || !visible_) return InputResult::Ignored;
    loop_->handleKey(*this, key);
    return InputResult::Delivered;
}

void Dialog::notifyView(Control& control, ControlChange what) {
    if (view_) view_->controlChanged(control, what);
}

void Dialog::notifyView(DialogChange what) {
    if (view_) view_->dialogChanged(what);
}

// Accepts a whole decimal number with optional sign and surrounding blanks or tabs: " +42 " gives
// 42, while "12a", "" and "2147483648" fail. On failure out is left untouched.
bool parseInt32(const std::string& text, std::int32_t& out) {
    std::size_t b = 0, e = text.size();
    auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    if (b == e) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    if (*first == '+') {
        ++first;  // from_chars takes only '-'
        // Without the second test, "+-5" would pass as -5, since from_chars takes the minus sign
        // itself.
        if (first == last || *first == '-') return false;
    }
    std::int32_t v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, 10);
    if (ec != std::errc() || ptr != last) return false;
    out = v;
    return true;
}

std::int32_t textToInt(const std::string& text) {
    std::int32_t v = 0;
    // Unreadable text and a real "0" both give 0; use parseInt32 where the difference matters.
    return parseInt32(text, v) ? v : 0;
}

void DataExchange::integer(int id, std::int32_t& member) {
    // After one failure the remaining fields are skipped, so the operator gets a single message
    // per exchange and later members stay unchanged.
    if (failed_) return;
    Control& c = dialog_.control(id);
    if (!save_) {
        c.setText(std::to_string(member));
        return;
    }
    std::int32_t v = 0;
    if (!parseInt32(c.text(), v)) {
        failed_ = true;
        dialog_.loop().messageBox(&dialog_, {dialog_.loop().applicationName(), kIntegerPrompt,
                                             MessageButtons::Ok, MessageIcon::Warning});
        return;
    }
    member = v;
}

// Any nonzero member shows as checked, but saving writes exactly 1 or 0, so a 5 comes back as 1.
void DataExchange::check(int id, int& member) {
    if (failed_) return;
    Control& c = dialog_.control(id);
    if (save_)
        member = c.checked() ? 1 : 0;
    else
        c.setChecked(member != 0);
}

} // namespace tarvo::ui
