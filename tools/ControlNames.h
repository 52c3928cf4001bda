#pragma once
// Controls by name: the names of the control constants of the dialog layouts (kSaveConfig is
// "SaveConfig"), for scenarios, and the controls list of docs/controls.md made from the layouts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::ui {
class Dialog;
struct DialogTemplate;
}

namespace tarvo::tools {

// An integer constant of a layout header, without its leading k, under the scenario word of its
// dialog (main, config, basic, advanced, help). Control identifiers, and also picture and template
// numbers: a name counts as a control's only where the dialog has a control of that number.
struct NamedConstant {
    const char* dialog;
    const char* name;
    int id;
};
const std::vector<NamedConstant>& layoutConstants();  // generated

// The identifier of the control `name` of the dialog `dialogWord`, if the layout has one.
std::optional<int> controlId(std::string_view dialogWord, const ui::DialogTemplate& tpl,
                             std::string_view name);

// The names of the control `id` of the dialog (usually one; none for an unnamed control).
std::vector<std::string> controlNames(std::string_view dialogWord, int id);

// docs/controls.md: every control of every dialog with its number, name, kind and caption.
std::string controlsMarkdown();

} // namespace tarvo::tools
