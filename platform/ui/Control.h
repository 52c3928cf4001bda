#pragma once
// A control is state only. Setters are programmatic changes: they tell the front end's view (if any)
// and never dispatch a notification, except that a tree's selection change does (see selectItem).
#include "platform/ui/Plot.h"
#include "platform/ui/Template.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tarvo::ui {

class Dialog;

// What changed on a control, for the front end's view.
enum class ControlChange {
    Text, Enabled, Visible, Checked, Items, Selection, Image, TextColor,
    TreeItems, TreeSelection, ImageList, Columns, Rows, Target,
    Travel, Lamp, Dial,
    Plot,  // anything of a plot's state: its revision says whether it is new
};

using TreeItem = int;             // handle of a tree node; 0 is no node
constexpr TreeItem kNoItem = 0;

struct TreeNode {
    TreeItem handle = kNoItem;
    std::string text;
    int image = 0;
    int selectedImage = 0;
    TreeItem parent = kNoItem;
    std::vector<TreeItem> children;
    bool expanded = false;
};

struct ImageList {
    int size = 16;                          // pixels, square
    std::vector<int> images;                // icon or bitmap resource numbers, by index
    std::uint32_t background = 0xFFFFFFFF;  // 0xRRGGBB, or 0xFFFFFFFF for none (masked)
};

struct ListColumn {
    std::string title;
    int width = 0;  // pixels
};

struct ListRow {
    std::vector<std::string> cells;  // cell 0 is the item text (the tag)
    int image = kNoImage;
    bool selected = false;
};

// The last change to a report list's rows, for a view that follows one row at a time.
struct RowChange {
    enum Kind { None, Inserted, Changed } kind = None;
    int row = -1;
};

// A mark on a travel bar: a switch's edge, a dog, a limit. Positions are on the bar's own scale.
struct TravelMark {
    std::string name;   // "LMT+", "HOME", ...: what the bar shows and scenarios name
    std::int64_t position = 0;
    bool present = false;   // drawn only when present
    bool draggable = false; // the operator may drag it
};

// The part of a travel bar's range in view: the whole range at zoom 1; at a higher zoom the
// range / zoom around the carriage, kept inside the range.
struct TravelView {
    std::int64_t lo = 0, hi = 0;
};

// A lamp that cycles: its state (0, 1, 2; the dialog says what they mean) and whether it is lit.
inline constexpr int kLampStates = 3;

constexpr std::uint32_t rgb(int r, int g, int b) {
    return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

class Control {
public:
    Control(Dialog& dialog, const ControlTemplate& row);

    Dialog& dialog() const { return *dialog_; }
    int id() const { return id_; }
    ControlKind kind() const { return kind_; }
    std::uint32_t styles() const { return styles_; }
    bool hasStyle(std::uint32_t s) const { return (styles_ & s) != 0; }
    const ControlTemplate& row() const { return *row_; }
    int radioGroup() const { return radioGroup_; }  // -1 unless a radio button

    // Window text: caption of buttons, labels and group boxes; content of an edit.
    const std::string& text() const { return text_; }
    void setText(std::string text);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    // Input reaches a control only when it is enabled and shown in a shown dialog.
    bool acceptsInput() const;

    bool checked() const { return checked_; }
    void setChecked(bool on);

    // Picture, icon: the resource number shown.
    int image() const { return image_; }
    void setImage(int image);

    std::uint32_t textColor() const { return textColor_; }
    void setTextColor(std::uint32_t color);

    // Link: the URL it opens; its text is the window text.
    const std::string& target() const { return target_; }
    void setTarget(std::string target);

    // Drop-down list.
    const std::vector<std::string>& items() const { return items_; }
    void addItem(std::string item);
    int selection() const { return selection_; }
    // Programmatic selection; an index outside the items clears it and returns false.
    bool setSelection(int index);

    // Tree view.
    TreeItem insertItem(TreeItem parent, std::string text, int image, int selectedImage);
    void expand(TreeItem item);
    const TreeNode* node(TreeItem item) const;
    const std::vector<TreeItem>& roots() const { return roots_; }
    TreeItem selectedItem() const { return selectedItem_; }
    TreeItem firstVisibleItem() const { return roots_.empty() ? kNoItem : roots_.front(); }
    // Selects a node (kNoItem clears). When the selection really changes, the dialog's
    // selection-changed handler runs, also for this programmatic change.
    void selectItem(TreeItem item);
    // Tree nodes in display order (depth first).
    std::vector<TreeItem> itemsInOrder() const;
    const ImageList& imageList() const { return imageList_; }
    void setImageList(ImageList list);

    // Report list.
    const std::vector<ListColumn>& columns() const { return columns_; }
    int insertColumn(int index, std::string title, int width);
    // Rows in display order. A deque: a row inserted at or near the top costs the same however
    // many rows the list holds.
    const std::deque<ListRow>& rows() const { return rows_; }
    // What the latest Rows notification was about.
    RowChange lastRowChange() const { return lastRowChange_; }
    // Inserts a row at index (clamped to the row count) and returns where it went.
    int insertRow(int index, std::string tag, int image = kNoImage);
    void setRowText(int row, int column, std::string text);
    void setRowSelected(int row, bool selected);
    // Takes every row away (the view shows the list again from its state).
    void deleteAllRows();
    const ImageList& smallImages() const { return smallImages_; }
    const ImageList& largeImages() const { return largeImages_; }
    void setSmallImages(ImageList list);
    void setLargeImages(ImageList list);

    // Travel bar: the range drawn (lo < hi), the carriage, the marks (added once, then moved),
    // the zoom (1 shows the whole range; at most kMaxZoom).
    static constexpr int kMaxZoom = 1 << 16;
    std::int64_t rangeLo() const { return rangeLo_; }
    std::int64_t rangeHi() const { return rangeHi_; }
    void setRange(std::int64_t lo, std::int64_t hi);
    std::int64_t carriage() const { return carriage_; }
    void setCarriage(std::int64_t position);
    const std::vector<TravelMark>& marks() const { return marks_; }
    int addMark(std::string name, bool draggable);
    int findMark(const std::string& name) const;  // -1 when there is none
    void setMark(int index, std::int64_t position, bool present);
    int zoom() const { return zoom_; }
    void setZoom(int zoom);  // clamped to 1..kMaxZoom
    TravelView travelView() const;
    // The mark the operator dragged last, -1 before any drag.
    int draggedMark() const { return draggedMark_; }

    // Cycling lamp: its state (0..kLampStates-1) and whether it is lit.
    int lampState() const { return lampState_; }
    void setLampState(int state);
    bool lit() const { return lit_; }
    void setLit(bool on);

    // Dial: the detents turned in all, and by the operator's last turn.
    std::int64_t detents() const { return detents_; }
    std::int64_t lastTurn() const { return lastTurn_; }

    // Plot. Every change raises the revision and tells the view once.
    const PlotState& plot() const { return plot_; }
    void setPlotTraces(std::vector<PlotTrace> traces);
    void setPlotView(const PlotView& view);
    void setPlotCursors(const std::array<std::optional<double>, 2>& cursors);
    void setPlotLegend(bool on);
    void setPlotLabels(std::string x, std::string y, bool xy);
    // The samples behind the traces changed (appended, dropped).
    void plotSamplesChanged();

private:
    friend class Dialog;
    void changed(ControlChange what);
    void selectItemSilently(TreeItem item);

    Dialog* dialog_;
    const ControlTemplate* row_;
    int id_;
    ControlKind kind_;
    std::uint32_t styles_;
    int radioGroup_ = -1;
    std::string text_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    int image_ = kNoImage;
    std::uint32_t textColor_ = 0;
    std::string target_;
    std::vector<std::string> items_;
    int selection_ = -1;
    std::vector<TreeNode> nodes_;  // handle h at index h - 1
    std::vector<TreeItem> roots_;
    TreeItem selectedItem_ = kNoItem;
    ImageList imageList_;
    std::vector<ListColumn> columns_;
    std::deque<ListRow> rows_;
    RowChange lastRowChange_;
    ImageList smallImages_{16, {}, 0xFFFFFFFF};
    ImageList largeImages_{32, {}, 0xFFFFFFFF};
    std::int64_t rangeLo_ = 0, rangeHi_ = 1;
    std::int64_t carriage_ = 0;
    std::vector<TravelMark> marks_;
    int zoom_ = 1;
    int draggedMark_ = -1;
    int lampState_ = 0;
    bool lit_ = false;
    std::int64_t detents_ = 0;
    std::int64_t lastTurn_ = 0;
    PlotState plot_;
};

} // namespace tarvo::ui
