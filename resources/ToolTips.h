#pragma once
// The tooltips of the dialogs' controls: one sentence per control saying what it is and its unit,
// kept as data beside the layouts and keyed by dialog and control identifier. A picture that lies
// over a button and does what the button does has the button's tooltip.
#include "platform/ui/Template.h"

#include <string_view>
#include <vector>

namespace tarvo::layout {

struct ToolTip {
    int id;
    std::string_view text;
};

// The tooltips of the dialog with this template identifier, in no particular order; empty for
// a dialog that has none.
const std::vector<ToolTip>& toolTips(int templateId);

// The template with every control's tooltip filled in from its table.
ui::DialogTemplate withToolTips(ui::DialogTemplate tpl);

} // namespace tarvo::layout
