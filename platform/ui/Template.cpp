/*
 * Builds the control rows that dialog templates are made of and turns dialog units into pixels.
 * Each builder fixes the kind, hands the rest to make(), then fills in what only its kind has,
 * such as items, an image or a target. Rows are returned by value and stay in dialog units. Pixels
 * appear only when a caller takes the bases for its font from dialogUnitsFor() and passes sizes
 * through toPixelsX() and toPixelsY().
 */
#include "platform/ui/Template.h"

namespace tarvo::ui {

// The names are string literals, so the pointer stays valid for the whole run and must not be
// freed.
const char* kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton: return "button";
    case ControlKind::RadioButton: return "radio";
    case ControlKind::CheckBox: return "checkbox";
    case ControlKind::Edit: return "edit";
    case ControlKind::ComboBox: return "combo";
    case ControlKind::TreeView: return "tree";
    case ControlKind::ListView: return "list";
    case ControlKind::Picture: return "picture";
    case ControlKind::Icon: return "icon";
    case ControlKind::Label: return "label";
    case ControlKind::GroupBox: return "group";
    case ControlKind::Link: return "link";
    case ControlKind::TravelBar: return "travel";
    case ControlKind::CycleLamp: return "lamp";
    case ControlKind::Dial: return "dial";
    case ControlKind::Plot: return "plot";
    }
    // Reached only by a value that is no enumerator. With no default label above, a compiler that
    // checks switches can point out a kind added without a name.
    return "?";
}

namespace {
// Leaves image, items, toolTip and target at their defaults, so a builder whose kind needs one
// must set it on the result.
ControlTemplate make(int id, ControlKind kind, std::string caption, int x, int y, int w, int h,
                     std::uint32_t styles) {
    ControlTemplate t;
    t.id = id;
    t.kind = kind;
    t.caption = std::move(caption);
    t.x = x;
    t.y = y;
    t.w = w;
    t.h = h;
    t.styles = styles;
    return t;
}
} // namespace

ControlTemplate button(int id, std::string caption, int x, int y, int w, int h, std::uint32_t s) {
    return make(id, ControlKind::PushButton, std::move(caption), x, y, w, h, s);
}
ControlTemplate radio(int id, std::string caption, int x, int y, int w, int h, std::uint32_t s) {
    return make(id, ControlKind::RadioButton, std::move(caption), x, y, w, h, s);
}
ControlTemplate checkBox(int id, std::string caption, int x, int y, int w, int h, std::uint32_t s) {
    return make(id, ControlKind::CheckBox, std::move(caption), x, y, w, h, s);
}
// The caption stays empty, so the field starts without text unless the caller sets it on the
// returned row.
ControlTemplate edit(int id, int x, int y, int w, int h, std::uint32_t s) {
    return make(id, ControlKind::Edit, {}, x, y, w, h, s);
}
ControlTemplate comboBox(int id, std::vector<std::string> items, int x, int y, int w, int h,
                         std::uint32_t s) {
    auto t = make(id, ControlKind::ComboBox, {}, x, y, w, h, s);
    t.items = std::move(items);
    return t;
}
ControlTemplate treeView(int id, int x, int y, int w, int h, std::uint32_t s) {
    return make(id, ControlKind::TreeView, {}, x, y, w, h, s);
}
ControlTemplate listView(int id, int x, int y, int w, int h, std::uint32_t s) {
    return make(id, ControlKind::ListView, {}, x, y, w, h, s);
}
ControlTemplate picture(int id, int image, int x, int y, int w, int h, std::uint32_t s) {
    auto t = make(id, ControlKind::Picture, {}, x, y, w, h, s);
    t.image = image;
    return t;
}
ControlTemplate icon(int id, int image, int x, int y, int w, int h, std::uint32_t s) {
    auto t = make(id, ControlKind::Icon, {}, x, y, w, h, s);
    t.image = image;
    return t;
}
// Labels and group boxes all get kStaticId, so an id cannot tell one from another.
ControlTemplate label(std::string caption, int x, int y, int w, int h) {
    return make(kStaticId, ControlKind::Label, std::move(caption), x, y, w, h, style::None);
}
ControlTemplate groupBox(std::string caption, int x, int y, int w, int h) {
    return make(kStaticId, ControlKind::GroupBox, std::move(caption), x, y, w, h, style::None);
}

ControlTemplate link(int id, std::string caption, std::string target, int x, int y, int w, int h) {
    auto t = make(id, ControlKind::Link, std::move(caption), x, y, w, h, style::None);
    t.target = std::move(target);
    return t;
}

namespace {
// Rounded du * base / div, as the platform's dialog-unit mapping does.
int mulDiv(int du, int base, int div) {
    // Widened before multiplying, since the product of two ints may not fit an int.
    const long long p = static_cast<long long>(du) * base;
    // Integer division drops the fraction towards zero, so negatives are negated, rounded and
    // negated back; halves thus go away from zero. With base 6 and div 4, 3 units are 4.5 and give
    // 5, and -3 gives -5.
    return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}
} // namespace

// Each value is rounded alone, so converted parts need not add up to the converted whole: at baseX
// 6, 1 unit gives 2 pixels but 2 units give 3.
int DialogUnits::toPixelsX(int du) const { return mulDiv(du, baseX, 4); }
int DialogUnits::toPixelsY(int du) const { return mulDiv(du, baseY, 8); }

// Only the point size counts; the font name is ignored.
DialogUnits dialogUnitsFor(const DialogFont& font) {
    // Average character width and height of the system font at 96 dpi.
    switch (font.points) {
    case 8: return {6, 13};
    case 9: return {7, 14};
    case 10: return {7, 15};
    case 12: return {8, 18};
    // Sizes outside the table are estimated, with the width kept at 1 or more: 11 points give {8,
    // 17}.
    default: return {font.points * 3 / 4 > 0 ? font.points * 3 / 4 : 1,
                     font.points * 3 / 2 + 1};
    }
}

// Takes no styles, so a caller that wants the bar disabled or hidden sets that on the returned
// row.
ControlTemplate travelBar(int id, int x, int y, int w, int h) {
    return make(id, ControlKind::TravelBar, {}, x, y, w, h, style::None);
}
ControlTemplate cycleLamp(int id, std::string caption, int x, int y, int w, int h) {
    return make(id, ControlKind::CycleLamp, std::move(caption), x, y, w, h, style::None);
}
ControlTemplate dial(int id, int x, int y, int w, int h) {
    return make(id, ControlKind::Dial, {}, x, y, w, h, style::None);
}

} // namespace tarvo::ui
