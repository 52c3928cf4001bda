/*
 * Keeps the state of a control, whatever its kind, and reports changes to the owning dialog, which
 * passes them to its view. A setter stores the new value first and calls changed() afterwards, so
 * a view that reads the control during the call finds the new state. Many setters return early
 * when nothing differs, sparing the view a needless update. Selecting a tree node goes one step
 * further and also runs the dialog's handler. Bad indexes and handles are clamped, ignored or
 * replaced by a default, not answered with an exception.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Dialog.h"

#include <algorithm>

namespace tarvo::ui {

// The template row is kept by pointer and must outlive the control. Text, image, target and items
// are copied from it as starting values, so later setters leave the template as it was.
Control::Control(Dialog& dialog, const ControlTemplate& row)
    : dialog_(&dialog), row_(&row), id_(row.id), kind_(row.kind), styles_(row.styles),
      text_(row.caption), enabled_(!(row.styles & style::Disabled)),
      visible_(!(row.styles & style::Hidden)), image_(row.image), target_(row.target), items_(row.items) {}

void Control::changed(ControlChange what) { dialog_->notifyView(*this, what); }

void Control::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed(ControlChange::Text);
}

void Control::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    changed(ControlChange::Enabled);
}

void Control::setVisible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    changed(ControlChange::Visible);
}

bool Control::acceptsInput() const { return enabled_ && visible_ && dialog_->visible(); }

void Control::setChecked(bool on) {
    if (on == checked_) return;
    checked_ = on;
    changed(ControlChange::Checked);
}

void Control::setImage(int image) {
    if (image == image_) return;
    image_ = image;
    changed(ControlChange::Image);
}

void Control::setTextColor(std::uint32_t color) {
    if (color == textColor_) return;
    textColor_ = color;
    changed(ControlChange::TextColor);
}

void Control::setTarget(std::string target) {
    if (target == target_) return;
    target_ = std::move(target);
    changed(ControlChange::Target);
}

void Control::addItem(std::string item) {
    items_.push_back(std::move(item));
    changed(ControlChange::Items);
}

bool Control::setSelection(int index) {
    const bool valid = index >= 0 && index < static_cast<int>(items_.size());
    // Any index outside the items becomes -1: with three items, setSelection(3) clears the
    // selection and returns false. Clearing twice tells the view once.
    const int next = valid ? index : -1;
    if (next != selection_) {
        selection_ = next;
        changed(ControlChange::Selection);
    }
    return valid;
}

TreeItem Control::insertItem(TreeItem parent, std::string text, int image, int selectedImage) {
    // An unknown parent turns the node into a root, which also keeps the index nodes_[parent - 1]
    // below in bounds.
    if (parent != kNoItem && !node(parent)) parent = kNoItem;
    TreeNode n;
    // Handles count from 1, so 0 stays free for kNoItem. They depend on nodes_ only ever growing:
    // removing or reordering entries would make existing handles name other nodes.
    n.handle = static_cast<TreeItem>(nodes_.size() + 1);
    n.text = std::move(text);
    n.image = image;
    n.selectedImage = selectedImage;
    n.parent = parent;
    // This may reallocate nodes_, so a pointer taken from node() must not be kept across an
    // insertion; keep the handle instead.
    nodes_.push_back(std::move(n));
    const TreeItem h = nodes_.back().handle;
    if (parent == kNoItem)
        roots_.push_back(h);
    else
        nodes_[parent - 1].children.push_back(h);
    changed(ControlChange::TreeItems);
    return h;
}

void Control::expand(TreeItem item) {
    if (item == kNoItem || !node(item) || nodes_[item - 1].expanded) return;
    nodes_[item - 1].expanded = true;
    changed(ControlChange::TreeItems);
}

const TreeNode* Control::node(TreeItem item) const {
    if (item < 1 || item > static_cast<TreeItem>(nodes_.size())) return nullptr;
    return &nodes_[item - 1];
}

// Stores the handle unchecked and runs no handler, so the caller must pass kNoItem or a handle
// that node() knows.
void Control::selectItemSilently(TreeItem item) {
    selectedItem_ = item;
    changed(ControlChange::TreeSelection);
}

void Control::selectItem(TreeItem item) {
    if (item != kNoItem && !node(item)) return;
    if (item == selectedItem_) return;
    // The selection is stored before the handler runs, so the handler reads the new node from
    // selectedItem(). A handler that selects the same node again stops at the test above instead
    // of recursing.
    selectItemSilently(item);
    dialog_->dispatch(id_, Notify::TreeSelChanged);
}

std::vector<TreeItem> Control::itemsInOrder() const {
    std::vector<TreeItem> out;
    // Roots and children are pushed in reverse so that the first one is popped first. With roots 1
    // and 2, and 3 a child of 1, the result is 1, 3, 2.
    std::vector<TreeItem> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const TreeItem h = stack.back();
        stack.pop_back();
        out.push_back(h);
        const auto& kids = nodes_[h - 1].children;
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

void Control::setImageList(ImageList list) {
    imageList_ = std::move(list);
    changed(ControlChange::ImageList);
}

int Control::insertColumn(int index, std::string title, int width) {
    // The upper bound is the size itself, so a large index appends; the returned index tells the
    // caller where the column really went.
    index = std::clamp(index, 0, static_cast<int>(columns_.size()));
    columns_.insert(columns_.begin() + index, ListColumn{std::move(title), width});
    changed(ControlChange::Columns);
    return index;
}

int Control::insertRow(int index, std::string tag, int image) {
    index = std::clamp(index, 0, static_cast<int>(rows_.size()));
    ListRow row;
    row.cells.push_back(std::move(tag));
    row.image = image;
    rows_.insert(rows_.begin() + index, std::move(row));
    // Set before changed(), because the view asks lastRowChange() which row the notification is
    // about.
    lastRowChange_ = {RowChange::Inserted, index};
    changed(ControlChange::Rows);
    return index;
}

void Control::setRowText(int row, int column, std::string text) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return;
    auto& cells = rows_[row].cells;
    // Cells are created on demand: writing column 3 of a row that has only its tag grows it from
    // one cell to four, with empty ones between.
    if (static_cast<int>(cells.size()) <= column) cells.resize(column + 1);
    cells[column] = std::move(text);
    lastRowChange_ = {RowChange::Changed, row};
    changed(ControlChange::Rows);
}

void Control::setRowSelected(int row, bool selected) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (rows_[row].selected == selected) return;
    rows_[row].selected = selected;
    lastRowChange_ = {RowChange::Changed, row};
    changed(ControlChange::Rows);
}

void Control::setSmallImages(ImageList list) {
    smallImages_ = std::move(list);
    changed(ControlChange::ImageList);
}

void Control::setLargeImages(ImageList list) {
    largeImages_ = std::move(list);
    changed(ControlChange::ImageList);
}

void Control::setRange(std::int64_t lo, std::int64_t hi) {
    // An empty or reversed range becomes one unit long, so (5, 5) is stored as 5 to 6. The clamps
    // in travelView and Dialog::dragMark need lo below hi.
    if (hi <= lo) hi = lo + 1;
    if (lo == rangeLo_ && hi == rangeHi_) return;
    rangeLo_ = lo;
    rangeHi_ = hi;
    changed(ControlChange::Travel);
}

// The position is kept as given, even outside the range; travelView clamps its own copy.
void Control::setCarriage(std::int64_t position) {
    if (position == carriage_) return;
    carriage_ = position;
    changed(ControlChange::Travel);
}

int Control::addMark(std::string name, bool draggable) {
    // A new mark starts absent at position 0 until setMark places it. Marks are only appended, so
    // the returned index stays valid.
    marks_.push_back({std::move(name), 0, false, draggable});
    changed(ControlChange::Travel);
    return static_cast<int>(marks_.size()) - 1;
}

int Control::findMark(const std::string& name) const {
    for (std::size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Control::setMark(int index, std::int64_t position, bool present) {
    if (index < 0 || index >= static_cast<int>(marks_.size())) return;
    TravelMark& m = marks_[static_cast<std::size_t>(index)];
    if (m.position == position && m.present == present) return;
    m.position = position;
    m.present = present;
    changed(ControlChange::Travel);
}

void Control::setZoom(int zoom) {
    zoom = std::clamp(zoom, 1, kMaxZoom);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    changed(ControlChange::Travel);
}

// With range 0 to 1000 and zoom 4 the width is 250. A carriage at 500 shows 375 to 625; at 100 the
// view is pushed to 0 to 250, and at 950 to 750 to 1000.
TravelView Control::travelView() const {
    // Halves of the span in unsigned arithmetic: a range may cover all of int64.
    const auto span = static_cast<std::uint64_t>(rangeHi_) - static_cast<std::uint64_t>(rangeLo_);
    // Returning here also keeps the full span out of the signed casts below: from zoom 2 on, the
    // width is at most 2^63 - 1 and fits.
    if (zoom_ <= 1) return {rangeLo_, rangeHi_};
    const std::uint64_t width = std::max<std::uint64_t>(1, span / static_cast<std::uint64_t>(zoom_));
    const std::int64_t c = std::clamp(carriage_, rangeLo_, rangeHi_);
    const auto half = static_cast<std::int64_t>(width / 2);
    std::int64_t lo = c - half;
    if (lo < rangeLo_ || c < rangeLo_ + half) lo = rangeLo_;
    std::int64_t hi = lo + static_cast<std::int64_t>(width);
    if (hi > rangeHi_ || hi < lo) {
        hi = rangeHi_;
        lo = hi - static_cast<std::int64_t>(width);
    }
    return {lo, hi};
}

void Control::setLampState(int state) {
    state = std::clamp(state, 0, kLampStates - 1);
    if (state == lampState_) return;
    lampState_ = state;
    changed(ControlChange::Lamp);
}

void Control::setLit(bool on) {
    if (on == lit_) return;
    lit_ = on;
    changed(ControlChange::Lamp);
}

void Control::deleteAllRows() {
    if (rows_.empty()) return;
    rows_.clear();
    // Forgets the last row change, whose index would otherwise point into the emptied list.
    lastRowChange_ = {};
    changed(ControlChange::Columns);  // the view reads the whole list again
}

void Control::setPlotTraces(std::vector<PlotTrace> traces) {
    if (traces == plot_.traces) return;
    plot_.traces = std::move(traces);
    plotSamplesChanged();
}

void Control::setPlotView(const PlotView& view) {
    if (view == plot_.view) return;
    plot_.view = view;
    plotSamplesChanged();
}

void Control::setPlotCursors(const std::array<std::optional<double>, 2>& cursors) {
    if (cursors == plot_.cursors) return;
    plot_.cursors = cursors;
    plotSamplesChanged();
}

void Control::setPlotLegend(bool on) {
    if (on == plot_.legend) return;
    plot_.legend = on;
    plotSamplesChanged();
}

void Control::setPlotLabels(std::string x, std::string y, bool xy) {
    // The three values are compared and stored together, so changing them all costs one revision
    // and one notification.
    if (x == plot_.xLabel && y == plot_.yLabel && xy == plot_.xy) return;
    plot_.xLabel = std::move(x);
    plot_.yLabel = std::move(y);
    plot_.xy = xy;
    plotSamplesChanged();
}

// Makes no comparison: a call always counts as a change. The revision rises before the view is
// told, so the view can see that the state is new.
void Control::plotSamplesChanged() {
    ++plot_.revision;
    changed(ControlChange::Plot);
}

} // namespace tarvo::ui
