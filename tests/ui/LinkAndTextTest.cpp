// The link control and the multi-line edit, and bringing a window to the front: state only, told
// to the front end's view, never dispatched as input.
#include "platform/ui/Clock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/HeadlessHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::ui {
namespace {

constexpr int kLink = 1;
constexpr int kNotes = 2;
constexpr int kReadOnlyNotes = 3;

const DialogTemplate& textTemplate() {
    static const DialogTemplate t{600, "Texts", 200, 120, {"System", 8},
        {link(kLink, "Manual", "file:///usr/share/doc/x/README.md", 7, 7, 100, 10),
         edit(kNotes, 7, 20, 100, 40, style::Border | style::Multiline),
         edit(kReadOnlyNotes, 7, 65, 100, 40, style::Border | style::ReadOnly | style::Multiline)}};
    return t;
}

// What a front end's view is told.
struct RecordingView : DialogView {
    std::vector<ControlChange> controls;
    std::vector<DialogChange> dialogs;
    void controlChanged(Control&, ControlChange what) override { controls.push_back(what); }
    void dialogChanged(DialogChange what) override { dialogs.push_back(what); }
};

class TextDialog : public Dialog {
public:
    explicit TextDialog(EventLoop& loop) : Dialog(loop, textTemplate()) {
        // Registers all three notifications on each control, the link included, so that an
        // unwanted dispatch would show up in events. The id is captured by value because the loop
        // variable is gone when a handler runs.
        for (int id : {kLink, kNotes, kReadOnlyNotes})
            for (Notify n : {Notify::Clicked, Notify::Change, Notify::SelChange})
                on(id, n, [this, id] { events.push_back(std::to_string(id) + " " + control(id).text()); });
    }
    std::vector<std::string> events;
};

struct Fixture {
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    TextDialog dialog{loop};
    RecordingView view;
    Fixture() {
        dialog.create(nullptr);
        dialog.setView(&view);
        dialog.show();
        // The view is attached before show(), so whatever showing tells it is dropped here and the
        // tests start from an empty list.
        view.dialogs.clear();
    }
};

TEST(Link, HoldsItsTextAndTargetAndTakesNoInput) {
    Fixture f;
    Control& link = f.dialog.control(kLink);
    EXPECT_EQ(link.kind(), ControlKind::Link);
    EXPECT_STREQ(kindName(ControlKind::Link), "link");
    EXPECT_EQ(link.text(), "Manual");
    EXPECT_EQ(link.target(), "file:///usr/share/doc/x/README.md");
    // The link is shown, yet the answer is NotApplicable rather than Ignored: its kind takes none
    // of these inputs, whatever its state.
    EXPECT_EQ(f.dialog.click(kLink), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.type(kLink, "x"), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.choose(kLink, 0), InputResult::NotApplicable);

    link.setTarget("file:///tmp/other.md");
    link.setTarget("file:///tmp/other.md");  // no change: the view is not told again
    EXPECT_EQ(link.target(), "file:///tmp/other.md");
    // Comparing the whole list shows two things: the second setTarget was not told, and neither
    // the refused inputs nor anything else reached the view.
    EXPECT_EQ(f.view.controls, std::vector<ControlChange>{ControlChange::Target});
    EXPECT_TRUE(f.dialog.events.empty());
}

TEST(MultilineEdit, TypingKeepsTheLinesAndAReadOnlyOneIgnoresIt) {
    Fixture f;
    EXPECT_EQ(f.dialog.type(kNotes, "one\ntwo\n"), InputResult::Delivered);
    EXPECT_EQ(f.dialog.control(kNotes).text(), "one\ntwo\n");
    f.dialog.control(kReadOnlyNotes).setText("fixed\nfacts");
    EXPECT_EQ(f.dialog.type(kReadOnlyNotes, "new"), InputResult::Ignored);
    EXPECT_EQ(f.dialog.control(kReadOnlyNotes).text(), "fixed\nfacts");
    // One event for the whole text, line breaks and the last one included; the leading 2 is the id
    // of the edit. Neither the text set by program nor the refused typing added an event.
    EXPECT_EQ(f.dialog.events, std::vector<std::string>{"2 one\ntwo\n"});
}

TEST(Window, BringToFrontTellsTheViewOnlyForAShownWindow) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*prepare)(Dialog&);
        bool raised;
    };
    const Case cases[] = {
        {"shown", [](Dialog&) {}, true},
        {"hidden", [](Dialog& d) { d.hide(); }, false},
        {"destroyed", [](Dialog& d) { d.destroy(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fixture, because hiding or destroying the dialog must not carry
        // over to the next one.
        Fixture f;
        c.prepare(f.dialog);
        // Hiding or destroying may tell the view something as well; clearing here leaves only what
        // bringToFront() tells it.
        f.view.dialogs.clear();
        f.dialog.bringToFront();
        // A shown window gives exactly one Raised, while a hidden or destroyed one accepts the
        // call and tells nothing.
        EXPECT_EQ(f.view.dialogs, c.raised ? std::vector<DialogChange>{DialogChange::Raised}
                                           : std::vector<DialogChange>{});
        EXPECT_EQ(f.dialog.visible(), c.raised);  // it shows no hidden window
    }
}

} // namespace
} // namespace tarvo::ui
