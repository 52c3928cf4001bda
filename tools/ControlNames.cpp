#include "tools/ControlNames.h"

#include "instruments/RackLayout.h"
#include "platform/ui/Template.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/HelpLayout.h"
#include "resources/MainLayout.h"

#include <algorithm>
#include <sstream>

namespace tarvo::tools {

namespace {

// Lets `controlId` turn down a known name whose control is not in the template at hand.
bool hasControl(const ui::DialogTemplate& tpl, int id) {
    return std::any_of(tpl.controls.begin(), tpl.controls.end(),
                       [id](const ui::ControlTemplate& row) { return row.id == id; });
}

// A text as a Markdown code span that keeps its blanks and cannot end a table cell.
std::string cell(const std::string& text) {
    std::string out = "`";
    for (char c : text) {
        // An unescaped bar would start a new column even inside a code span, so a|b is written as
        // a\|b.
        if (c == '|') out += '\\';
        out += c;
    }
    return out + '`';
}

std::string quotedText(const std::string& text) { return '"' + text + '"'; }

// An empty result leaves the table cell blank. A negative image number means that no picture is
// set. Edits and links without text stay blank, while the kinds under `default` show a pair of
// quotes for an empty caption.
std::string captionOf(const ui::ControlTemplate& row) {
    using K = ui::ControlKind;
    switch (row.kind) {
    case K::Picture: return row.image >= 0 ? "bitmap " + std::to_string(row.image) : "";
    case K::Icon: return row.image >= 0 ? "icon " + std::to_string(row.image) : "";
    case K::ComboBox: {
        std::string items;
        // Items One and Two become "One", "Two" inside a single code span.
        for (const auto& item : row.items) items += (items.empty() ? "" : ", ") + quotedText(item);
        return items.empty() ? "" : cell(items);
    }
    case K::TreeView:
    case K::ListView: return "";
    case K::Edit: return row.caption.empty() ? "" : cell(quotedText(row.caption));
    case K::Link: return row.caption.empty() ? "" : cell(quotedText(row.caption));
    default: return cell(quotedText(row.caption));
    }
}

// Holds a function instead of a template, so the table can be a constant and a template is fetched
// when its section is written.
struct DialogEntry {
    const char* word;
    const ui::DialogTemplate& (*tpl)();
};

// The order here is the order of the sections. The words are the keys that `controlNames` compares
// with, so a changed word must change in the constants table too, or for the rack in the
// comparisons below.
constexpr DialogEntry kDialogs[] = {
    {"main", &layout::main_window::dialogTemplate},
    {"config", &layout::configuration::dialogTemplate},
    {"basic", &layout::basic_operation::dialogTemplate},
    {"advanced", &layout::advanced_feature::dialogTemplate},
    {"help", &layout::help::dialogTemplate},
    {"rack", &instruments::rack_layout::fullTemplate},
};

} // namespace

// `tpl` decides what exists: a name that is known for the dialog but whose control is absent from
// this template gives no number, just like an unknown name.
std::optional<int> controlId(std::string_view dialogWord, const ui::DialogTemplate& tpl,
                             std::string_view name) {
    if (dialogWord == "rack") {
        const auto id = instruments::rack_layout::controlId(name);
        // The rack's names follow a rule and can be valid for a slot or axis that this template
        // has no row for.
        if (id && hasControl(tpl, *id)) return id;
        return std::nullopt;
    }
    // A matching name whose number is not in the template does not end the search; a later entry
    // may still fit.
    for (const NamedConstant& c : layoutConstants())
        if (dialogWord == c.dialog && name == c.name && hasControl(tpl, c.id)) return c.id;
    return std::nullopt;
}

// Several constants may share a number, so the result can hold more than one name, in table order.
// The rack gives at most one, and an unknown number gives an empty list. No template is consulted
// here.
std::vector<std::string> controlNames(std::string_view dialogWord, int id) {
    std::vector<std::string> names;
    if (dialogWord == "rack") {
        if (auto n = instruments::rack_layout::controlName(id)) names.push_back(*n);
        return names;
    }
    for (const NamedConstant& c : layoutConstants())
        if (dialogWord == c.dialog && c.id == id) names.emplace_back(c.name);
    return names;
}

std::string controlsMarkdown() {
    std::ostringstream out;
    out << "# Controls of the dialogs\n\n"
           "Every control of the dialogs, in layout order, made from the layouts by\n"
           "`tarvo-script --controls` (a test keeps this file in step with them). In a scenario a "
           "control\nis named by its number or by its name: `click config SaveConfig` is "
           "`click config 1135`.\nControls without a number (labels, group boxes, the splash "
           "picture) take no input.\n";
    for (const DialogEntry& d : kDialogs) {
        const ui::DialogTemplate& tpl = d.tpl();
        const bool rack = std::string_view(d.word) == "rack";
        out << "\n## " << d.word << " — \"" << tpl.caption << "\" (layout " << tpl.id << ")\n\n";
        if (rack)
            out << "The window has a row per slot and, under a motion module, a row per axis. Their controls\n"
                   "follow one rule: `SlotN_Name` and `SlotN_Emg` for slot N, `SlotN_A_Field` for axis A (X, Y,\n"
                   "Z, U) of slot N, numbered 1100 + 100 N + 20 (0 to 3 for X to U) + the field's place below\n"
                   "(slot fields: 90 + place). The rows of slot 1 stand for all; a slot has them only for the\n"
                   "axes of the module found there. On a backend that is not the simulator a label above the\n"
                   "rows, 1020 `BackendNote`, says so.\n\n";
        out << "| number | name | kind | caption | at start |\n"
            << "|---|---|---|---|---|\n";
        for (const ui::ControlTemplate& row : tpl.controls) {
            if (rack && row.id >= 1300) continue;  // the slots after the first: the same rule
            std::string names;
            if (row.id != ui::kStaticId)
                for (const auto& n : controlNames(d.word, row.id))
                    names += (names.empty() ? "" : ", ") + ("`" + n + "`");
            std::string start;
            if (row.styles & ui::style::Hidden) start = "hidden";
            else if (row.styles & ui::style::Disabled) start = "disabled";
            out << "| " << (row.id == ui::kStaticId ? std::string("—") : std::to_string(row.id))
                << " | " << names << " | " << ui::kindName(row.kind) << " | " << captionOf(row)
                << " | " << start << " |\n";
        }
        out << "\nTooltips (the desktop shows them when the mouse rests on the control):\n\n"
            << "| number | name | tooltip |\n"
            << "|---|---|---|\n";
        for (const ui::ControlTemplate& row : tpl.controls) {
            if (row.toolTip.empty()) continue;
            const auto names = controlNames(d.word, row.id);
            out << "| " << row.id << " | " << (names.empty() ? "" : "`" + names.front() + "`")
                << " | " << row.toolTip << " |\n";
        }
    }
    return out.str();
}

} // namespace tarvo::tools
