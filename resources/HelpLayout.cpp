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
    // Close first: it has the focus when the window opens, so Enter closes it.
    t.controls = {
        button(kClose, "Close", 263, 219, 50, 14),
        namedLabel(kProgram, 7, 7, 306, 10),
        label("Documentation:", 7, 20, 54, 10),
        link(kDocumentation, "", "", 65, 20, 248, 10),
        edit(kFacts, 7, 33, 306, 180, style::Border | style::ReadOnly | style::Multiline),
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
