#include "resources/HelpLayout.h"

namespace tarvo::layout::help {

using namespace ui;

namespace {
// A label that the program fills in, so it has an identifier.
ControlTemplate namedLabel(int id, int x, int y, int w, int h) {
    ControlTemplate t = label("", x, y, w, h);
    t.id = id;
    return t;
}

DialogTemplate build() {
    DialogTemplate t;
    t.id = kTemplateId;
    t.caption = "Tarvo Help";
    t.w = 320;
    t.h = 240;
    t.font = {"System", 8};
    t.controls = {
        namedLabel(kProgram, 7, 7, 306, 10),
        label("Documentation:", 7, 20, 54, 10),
        link(kDocumentation, "", "", 62, 20, 251, 10),
        edit(kFacts, 7, 33, 306, 180, style::Border | style::ReadOnly | style::Multiline),
        button(kClose, "Close", 263, 219, 50, 14),
    };
    t.closeCommand = kClose;  // the close box hides the window as Close does
    t.ownedCloseBox = true;
    return t;
}
} // namespace

const DialogTemplate& dialogTemplate() {
    static const DialogTemplate tpl = build();
    return tpl;
}

} // namespace tarvo::layout::help
