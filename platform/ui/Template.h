#pragma once
// Dialog templates as data: one row per control, in dialog units, as the layout tables read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::ui {

enum class ControlKind {
    PushButton,
    RadioButton,  // auto radio button: checks itself and unchecks its group
    CheckBox,     // auto check box: toggles itself
    Edit,         // single-line edit
    ComboBox,     // drop-down list (no typing)
    TreeView,
    ListView,     // report-view list
    Picture,      // bitmap static
    Icon,         // icon static
    Label,
    GroupBox,
    Link,         // a text that opens its target (a URL) when the operator follows it
    TravelBar,  // an axis's travel to scale: the carriage and marks; marks may be dragged
    CycleLamp,  // a lamp whose click cycles it through three states
    Dial,       // a knob turned in detents
    Plot,         // traces over time or a path (see Plot.h); drawn by the front end
};

const char* kindName(ControlKind kind);

// Style flags of a control row.
namespace style {
constexpr std::uint32_t None = 0;
constexpr std::uint32_t Disabled = 1u << 0;
constexpr std::uint32_t Hidden = 1u << 1;
constexpr std::uint32_t ReadOnly = 1u << 2;     // edit
constexpr std::uint32_t Group = 1u << 3;        // radio button that starts a new group
constexpr std::uint32_t Notify = 1u << 4;       // picture or icon that reports clicks
constexpr std::uint32_t Border = 1u << 5;
constexpr std::uint32_t AutoHScroll = 1u << 6;  // edit scrolls horizontally
constexpr std::uint32_t VScroll = 1u << 7;      // drop-down list with a vertical scroll bar
constexpr std::uint32_t TreeLines = 1u << 8;
constexpr std::uint32_t TreeLinesAtRoot = 1u << 9;
constexpr std::uint32_t TreeShowSelAlways = 1u << 10;
constexpr std::uint32_t TreeNoDragDrop = 1u << 11;
constexpr std::uint32_t ListReport = 1u << 12;
constexpr std::uint32_t ListShowSelAlways = 1u << 13; // without it the selection shows only with focus
constexpr std::uint32_t ListNoSort = 1u << 14;
constexpr std::uint32_t ListNoLabelEdit = 1u << 15;
constexpr std::uint32_t DefaultButton = 1u << 16;
constexpr std::uint32_t CenterImage = 1u << 17;
constexpr std::uint32_t Multiline = 1u << 18;   // edit of several lines, words wrapped, scrolls down
constexpr std::uint32_t Readout = 1u << 19;     // label of one line that changes many times a second
// Label, travel bar or lamp of an instrument panel: the front end may draw all of a dialog's Panel
// controls as one surface (a grid of readouts that changes many times a second). No other control
// may lie among them.
constexpr std::uint32_t Panel = 1u << 20;
} // namespace style

constexpr int kNoImage = -1;
constexpr int kStaticId = -1;  // labels, group boxes and pictures without an identifier

// How a control follows a window enlarged past its layout's size: the share (0 to 1) of the extra
// width by which its left and right edges move, and of the extra height for its top and bottom.
// A window with any anchored control places each of its controls by its anchors (none: where the
// layout has it); other windows give the extra room to their trees and lists.
struct Anchors {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Anchors&) const = default;
};

struct ControlTemplate {
    int id = kStaticId;
    ControlKind kind = ControlKind::Label;
    std::string caption;              // text of buttons, labels, group boxes; initial edit text
    int x = 0, y = 0, w = 0, h = 0;   // dialog units; for a drop-down list h is the dropped-down height
    std::uint32_t styles = style::None;
    int image = kNoImage;             // picture or icon resource number
    std::vector<std::string> items;   // drop-down list items, in order
    std::string toolTip;              // one sentence saying what the control is; empty: none
    std::string target;               // link: the URL it opens
    std::optional<Anchors> anchors;   // see Anchors
};

struct DialogFont {
    std::string name = "System";
    int points = 8;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int w = 0, h = 0;  // dialog units
    DialogFont font;
    std::vector<ControlTemplate> controls;
    // The control whose click a close request of the window (its close box) stands for; none: a
    // window without owner ends, an owned one ignores the request.
    int closeCommand = kStaticId;
    // An owned window with a close box of its own (a window without owner always has one).
    bool ownedCloseBox = false;
};

// Convenience builders that read like the layout tables.
ControlTemplate button(int id, std::string caption, int x, int y, int w, int h,
                       std::uint32_t styles = style::None);
ControlTemplate radio(int id, std::string caption, int x, int y, int w, int h,
                      std::uint32_t styles = style::None);
ControlTemplate checkBox(int id, std::string caption, int x, int y, int w, int h,
                         std::uint32_t styles = style::None);
ControlTemplate edit(int id, int x, int y, int w, int h,
                     std::uint32_t styles = style::Border | style::AutoHScroll);
ControlTemplate comboBox(int id, std::vector<std::string> items, int x, int y, int w, int h,
                         std::uint32_t styles = style::VScroll);
ControlTemplate treeView(int id, int x, int y, int w, int h, std::uint32_t styles);
ControlTemplate listView(int id, int x, int y, int w, int h, std::uint32_t styles);
ControlTemplate picture(int id, int image, int x, int y, int w, int h,
                        std::uint32_t styles = style::None);
ControlTemplate icon(int id, int image, int x, int y, int w, int h,
                     std::uint32_t styles = style::None);
ControlTemplate label(std::string caption, int x, int y, int w, int h);
ControlTemplate groupBox(std::string caption, int x, int y, int w, int h);
ControlTemplate link(int id, std::string caption, std::string target, int x, int y, int w, int h);
ControlTemplate travelBar(int id, int x, int y, int w, int h);
ControlTemplate cycleLamp(int id, std::string caption, int x, int y, int w, int h);
ControlTemplate dial(int id, int x, int y, int w, int h);

// Dialog-unit to pixel conversion, fixed per template font so that headless runs and the desktop
// agree on every measured size.
struct DialogUnits {
    int baseX = 6;   // pixels per 4 horizontal dialog units
    int baseY = 13;  // pixels per 8 vertical dialog units
    int toPixelsX(int du) const;
    int toPixelsY(int du) const;
};
DialogUnits dialogUnitsFor(const DialogFont& font);

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace tarvo::ui
