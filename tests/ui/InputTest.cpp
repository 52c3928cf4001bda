// Operator input: each kind of control changes its state as the real control would, then dispatches
// exactly one notification; input that cannot reach a control is ignored and changes nothing.
#include "TestDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::ui::testing {
namespace {

using Events = std::vector<std::string>;

// Everything operator input can change, as one comparable text.
std::string snapshot(Dialog& d) {
    // Covers text, check state, selection index and selected tree item, in the order of the
    // dialog's controls. Enabled and visible states are left out, so a test that changes those has
    // to check them itself.
    std::ostringstream s;
    for (const auto& c : d.controls())
        s << c->id() << ':' << c->text() << '|' << c->checked() << '|' << c->selection() << '|'
          << c->selectedItem() << ';';
    return s.str();
}

// The set sorts by id, so a comparison doesn't depend on the order in which the buttons were
// checked.
std::set<int> checkedRadios(Dialog& d) {
    std::set<int> out;
    for (int id : {kRadioA1, kRadioA2, kRadioA3, kRadioB1, kRadioB2})
        if (d.control(id).checked()) out.insert(id);
    return out;
}

TEST(OperatorInput, ClickOnPushButtonDispatchesClicked) {
    UiFixture f;
    EXPECT_EQ(f.dialog.click(kOk), InputResult::Delivered);
    EXPECT_EQ(f.dialog.events, (Events{"clicked 1"}));
}

TEST(OperatorInput, CheckBoxTogglesOnceBeforeItsHandlerRuns) {
    UiFixture f;
    ASSERT_FALSE(f.ctl(kCheck).checked());
    EXPECT_EQ(f.dialog.click(kCheck), InputResult::Delivered);
    EXPECT_TRUE(f.ctl(kCheck).checked());
    EXPECT_EQ(f.dialog.click(kCheck), InputResult::Delivered);
    EXPECT_FALSE(f.ctl(kCheck).checked());
    // The handler writes down checked() at the moment it runs. The first event says checked=1 for
    // a box that started unchecked, so the toggle came before the handler.
    EXPECT_EQ(f.dialog.events, (Events{"clicked 10 checked=1", "clicked 10 checked=0"}));
}

// A group starts at a radio button with the Group style and runs up to the next one that has it.
// B1 follows A3 directly in the template, so only that style parts the two groups. Controls of
// other kinds answer -1.
TEST(OperatorInput, RadioGroupsFollowTheGroupStyle) {
    UiFixture f;
    const int a = f.ctl(kRadioA1).radioGroup();
    const int b = f.ctl(kRadioB1).radioGroup();
    EXPECT_GE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(f.ctl(kRadioA2).radioGroup(), a);
    EXPECT_EQ(f.ctl(kRadioA3).radioGroup(), a);
    EXPECT_EQ(f.ctl(kRadioB2).radioGroup(), b);
    EXPECT_EQ(f.ctl(kOk).radioGroup(), -1);
    EXPECT_EQ(f.ctl(kCheck).radioGroup(), -1);
}

// One click on radio buttons: the ids checked beforehand, the id clicked and the ids that have to
// be checked afterwards, over both groups.
struct RadioCase {
    const char* name;
    std::set<int> before;  // set programmatically
    int click;
    std::set<int> after;
};

class RadioClick : public ::testing::TestWithParam<RadioCase> {};

TEST_P(RadioClick, ChecksItselfAndUnchecksItsOwnGroupOnly) {
    const RadioCase& tc = GetParam();
    UiFixture f;
    // These checks come from the program and must leave no event, since the list compared below
    // holds the click alone.
    for (int id : tc.before) f.ctl(id).setChecked(true);
    EXPECT_EQ(f.dialog.click(tc.click), InputResult::Delivered);
    EXPECT_EQ(checkedRadios(f.dialog), tc.after);
    // One notification, and its handler already saw the final state of both groups.
    std::string radios;
    // Builds the same text as TestDialog::radios(). Both go through the ids in rising order, the
    // set here and the fixed list there, so the texts can be compared directly. For MovesWithinA
    // this gives "22,24" and the event "clicked 22 radios=22,24".
    for (int id : tc.after) radios += (radios.empty() ? "" : ",") + std::to_string(id);
    EXPECT_EQ(f.dialog.events, (Events{"clicked " + std::to_string(tc.click) + " radios=" + radios}));
}

// The two cases at the border click B1 with A3 checked and A3 with B1 checked, where a wrong group
// limit would clear the neighbour. AlreadyChecked shows that a click on a checked button leaves it
// checked and still notifies once.
INSTANTIATE_TEST_SUITE_P(
    Cases, RadioClick,
    ::testing::Values(
        RadioCase{"FirstOfNone", {}, kRadioA1, {kRadioA1}},
        RadioCase{"MovesWithinA", {kRadioA1, kRadioB2}, kRadioA3, {kRadioA3, kRadioB2}},
        RadioCase{"MovesWithinB", {kRadioA2, kRadioB2}, kRadioB1, {kRadioA2, kRadioB1}},
        RadioCase{"GroupStartIsNotInThePreviousGroup", {kRadioA3}, kRadioB1, {kRadioA3, kRadioB1}},
        RadioCase{"LastOfAIsNotInTheNextGroup", {kRadioB1}, kRadioA3, {kRadioA3, kRadioB1}},
        RadioCase{"ClearsSeveralCheckedByProgram", {kRadioA1, kRadioA2, kRadioA3, kRadioB1}, kRadioA2,
                  {kRadioA2, kRadioB1}},
        RadioCase{"AlreadyChecked", {kRadioB2}, kRadioB2, {kRadioB2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OperatorInput, ChooseSetsTheSelectionThenDispatchesSelChange) {
    UiFixture f;
    EXPECT_EQ(f.dialog.choose(kCombo, 2), InputResult::Delivered);
    EXPECT_EQ(f.ctl(kCombo).selection(), 2);
    EXPECT_EQ(f.dialog.choose(kCombo, 0), InputResult::Delivered);
    EXPECT_EQ(f.ctl(kCombo).selection(), 0);
    // The handler reads selection() itself, so sel=2 in the first event shows that the index was
    // stored before the dispatch.
    EXPECT_EQ(f.dialog.events, (Events{"selchange 40 sel=2", "selchange 40 sel=0"}));
}

TEST(OperatorInput, ChooseOutsideTheItemsIsNotApplicable) {
    UiFixture f;
    f.ctl(kCombo).setSelection(1);
    // The combo box has three items, so the valid indexes are 0 to 2; -1 and 3 are the nearest
    // values outside. The selection starts at 1 so that a reset to 0 or -1 would be noticed.
    for (int index : {-1, 3, 100}) {
        EXPECT_EQ(f.dialog.choose(kCombo, index), InputResult::NotApplicable) << index;
        EXPECT_EQ(f.ctl(kCombo).selection(), 1) << index;
    }
    EXPECT_TRUE(f.dialog.events.empty());
}

TEST(OperatorInput, TypeReplacesTheTextAndDispatchesOneChange) {
    UiFixture f;
    f.ctl(kEditB).setText("old text");
    EXPECT_EQ(f.dialog.type(kEditB, "12"), InputResult::Delivered);
    EXPECT_EQ(f.ctl(kEditB).text(), "12");
    // The whole text counts as one input: two characters replace eight and give a single change
    // event, not one per character.
    EXPECT_EQ(f.dialog.events, (Events{"change 31 text=12"}));
}

// The result here is Ignored, not NotApplicable: an edit is the right kind of control for typing,
// but its state refuses it. NotApplicable is the answer for a wrong kind, an unknown id or an
// index outside the items. Setting the text by program still works on a read-only edit.
TEST(OperatorInput, ReadOnlyEditIgnoresTyping) {
    UiFixture f;
    f.ctl(kReadOnlyEdit).setText("fixed");
    EXPECT_EQ(f.dialog.type(kReadOnlyEdit, "new"), InputResult::Ignored);
    EXPECT_EQ(f.ctl(kReadOnlyEdit).text(), "fixed");
    EXPECT_TRUE(f.dialog.events.empty());
}

// One operator action of each kind, aimed at one control.
struct Action {
    const char* name;
    int target;
    std::function<InputResult(Dialog&, TreeItem node)> act;
};

const std::vector<Action>& actions() {
    static const std::vector<Action> all{
        {"click button", kOk, [](Dialog& d, TreeItem) { return d.click(kOk); }},
        {"click check box", kCheck, [](Dialog& d, TreeItem) { return d.click(kCheck); }},
        {"click radio", kRadioA2, [](Dialog& d, TreeItem) { return d.click(kRadioA2); }},
        {"click picture", kNotifyPicture, [](Dialog& d, TreeItem) { return d.click(kNotifyPicture); }},
        {"click icon", kNotifyIcon, [](Dialog& d, TreeItem) { return d.click(kNotifyIcon); }},
        {"choose", kCombo, [](Dialog& d, TreeItem) { return d.choose(kCombo, 1); }},
        {"type", kEditA, [](Dialog& d, TreeItem) { return d.type(kEditA, "99"); }},
        {"select node", kTree, [](Dialog& d, TreeItem n) { return d.selectNode(kTree, n); }},
    };
    return all;
}

enum class Unavailable { ControlDisabled, ControlHidden, DialogHidden, DialogNeverShown };

// Runs every action for one reason why a control can't be reached: its own state in the first two
// values, the state of its dialog in the last two.
class UnavailableInput : public ::testing::TestWithParam<Unavailable> {};

TEST_P(UnavailableInput, IsIgnoredAndChangesNothing) {
    for (const Action& action : actions()) {
        SCOPED_TRACE(action.name);
        // Builds its own dialog instead of using UiFixture, whose constructor always shows the
        // dialog; DialogNeverShown needs one that was created only.
        VirtualClock clock;
        HeadlessHost host;
        EventLoop loop{clock, host};
        TestDialog d{loop};
        d.create(nullptr);
        if (GetParam() != Unavailable::DialogNeverShown) d.show();
        Control& tree = d.control(kTree);
        const TreeItem first = tree.insertItem(kNoItem, "first", 0, 0);
        const TreeItem second = tree.insertItem(kNoItem, "second", 0, 0);
        // The starting state differs from what each state-changing action would set: first
        // selected and second chosen, A1 checked and A2 clicked, index 0 against 1, text "1"
        // against "99". An input that slipped through would therefore show up in the snapshot.
        tree.selectItem(first);
        d.control(kRadioA1).setChecked(true);
        d.control(kCombo).setSelection(0);
        d.control(kEditA).setText("1");
        // Drops anything the setup recorded, so that what the list holds later comes from the
        // action alone.
        d.events.clear();

        Control& target = d.control(action.target);
        switch (GetParam()) {
        case Unavailable::ControlDisabled: target.setEnabled(false); break;
        case Unavailable::ControlHidden: target.setVisible(false); break;
        case Unavailable::DialogHidden: d.hide(); break;
        case Unavailable::DialogNeverShown: break;
        }
        // For the two dialog cases the control itself was left enabled and visible, so
        // acceptsInput has to take the dialog's state into account as well.
        EXPECT_FALSE(target.acceptsInput());
        const std::string before = snapshot(d);
        EXPECT_EQ(action.act(d, second), InputResult::Ignored);
        EXPECT_EQ(snapshot(d), before);
        EXPECT_TRUE(d.events.empty());

        // The same input reaches the control again once it is available.
        target.setEnabled(true);
        target.setVisible(true);
        d.show();
        EXPECT_EQ(action.act(d, second), InputResult::Delivered);
        // Each action records a different text, so only the presence of an event is checked here.
        EXPECT_NE(d.events, Events{});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnavailableInput,
                         ::testing::Values(Unavailable::ControlDisabled, Unavailable::ControlHidden,
                                           Unavailable::DialogHidden, Unavailable::DialogNeverShown),
                         [](const auto& info) {
                             // The text becomes part of the test's name, where gtest takes only
                             // letters, digits and underscores, and it has to differ between the
                             // values.
                             switch (info.param) {
                             case Unavailable::ControlDisabled: return "ControlDisabled";
                             case Unavailable::ControlHidden: return "ControlHidden";
                             case Unavailable::DialogHidden: return "DialogHidden";
                             case Unavailable::DialogNeverShown: return "DialogNeverShown";
                             }
                             return "?";
                         });

// The two styles are independent: the disabled button is still visible and the hidden one still
// enabled. Either is enough to block a click.
TEST(OperatorInput, TemplateDisabledAndHiddenStylesBlockInput) {
    UiFixture f;
    EXPECT_FALSE(f.ctl(kDisabledButton).enabled());
    EXPECT_TRUE(f.ctl(kDisabledButton).visible());
    EXPECT_TRUE(f.ctl(kHiddenButton).enabled());
    EXPECT_FALSE(f.ctl(kHiddenButton).visible());
    EXPECT_EQ(f.dialog.click(kDisabledButton), InputResult::Ignored);
    EXPECT_EQ(f.dialog.click(kHiddenButton), InputResult::Ignored);
    EXPECT_TRUE(f.dialog.events.empty());
}

struct ClickableCase {
    const char* name;
    int id;
    InputResult result;
};

class StaticClick : public ::testing::TestWithParam<ClickableCase> {};

// TestDialog registers Clicked handlers for the plain picture and the plain icon too. Their
// missing events therefore come from click() turning the input down, not from a missing handler.
TEST_P(StaticClick, PicturesAndIconsReportClicksOnlyWithNotify) {
    const ClickableCase& tc = GetParam();
    UiFixture f;
    EXPECT_EQ(f.dialog.click(tc.id), tc.result);
    const Events expected = tc.result == InputResult::Delivered ? Events{"clicked " + std::to_string(tc.id)}
                                                                : Events{};
    EXPECT_EQ(f.dialog.events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticClick,
    ::testing::Values(ClickableCase{"PictureWithNotify", kNotifyPicture, InputResult::Delivered},
                      ClickableCase{"IconWithNotify", kNotifyIcon, InputResult::Delivered},
                      ClickableCase{"PlainPicture", kPicture, InputResult::NotApplicable},
                      ClickableCase{"PlainIcon", kPlainIcon, InputResult::NotApplicable},
                      ClickableCase{"Label", kStaticId, InputResult::NotApplicable},
                      ClickableCase{"Edit", kEditA, InputResult::NotApplicable},
                      ClickableCase{"ComboBox", kCombo, InputResult::NotApplicable},
                      ClickableCase{"UnknownId", 9999, InputResult::NotApplicable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OperatorInput, InputOfTheWrongKindIsNotApplicable) {
    UiFixture f;
    const TreeItem n = f.ctl(kTree).insertItem(kNoItem, "n", 0, 0);
    const std::string before = snapshot(f.dialog);
    EXPECT_EQ(f.dialog.choose(kEditA, 0), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.type(kOk, "x"), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.type(kCombo, "x"), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.selectNode(kList, n), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.selectNode(kTree, kNoItem), InputResult::NotApplicable);
    // The tree holds a single node, so n + 1 names none of its nodes; kNoItem is refused in the
    // same way.
    EXPECT_EQ(f.dialog.selectNode(kTree, n + 1), InputResult::NotApplicable);
    EXPECT_EQ(snapshot(f.dialog), before);
    EXPECT_TRUE(f.dialog.events.empty());
}

TEST(OperatorInput, InputBeforeCreateIsNotApplicable) {
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    TestDialog d{loop};
    // Before create() a click gets the same answer as one on an unknown id, although the template
    // lists the button.
    EXPECT_EQ(d.click(kOk), InputResult::NotApplicable);
    EXPECT_TRUE(d.events.empty());
}

// Keys go from the dialog whose window has the focus to the loop's one handler; they touch no
// control and never close the window. A key inside DoEvents (a handler's wait) runs nested.
TEST(OperatorInput, KeysReachTheProgramsHandlerWithTheirDialog) {
    UiFixture f;
    std::vector<std::pair<Dialog*, Key>> got;
    // Each key is recorded before the Escape branch pumps the loop, so a key sent from inside
    // doEvents() lands after the Escape that caused it.
    f.loop.setKeyHandler([&](Dialog& where, Key k) {
        got.emplace_back(&where, k);
        if (k == Key::Escape) f.loop.doEvents();
    });
    bool nestedSent = false;
    // Runs while the Escape handler is still waiting in doEvents() and sends F3 from there. The
    // flag is set before the key is sent and limits this to one F3, however often the loop calls
    // the hook.
    f.loop.setIdleHook([&] {
        if (nestedSent) return;
        nestedSent = true;
        EXPECT_EQ(f.dialog.key(Key::F3), InputResult::Delivered);
    });
    const std::string before = snapshot(f.dialog);
    EXPECT_EQ(f.dialog.key(Key::Escape), InputResult::Delivered);
    // The order is the point: Escape first, then F3, handled while the Escape handler had not yet
    // returned.
    const std::vector<std::pair<Dialog*, Key>> expected{{&f.dialog, Key::Escape}, {&f.dialog, Key::F3}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(snapshot(f.dialog), before);
    EXPECT_TRUE(f.dialog.events.empty());
    EXPECT_TRUE(f.dialog.visible());
    EXPECT_FALSE(f.dialog.ended());

    // Without a handler a key does nothing.
    f.loop.setKeyHandler(nullptr);
    // Delivered says that the shown dialog took the key, not that a handler ran; the list stays at
    // two entries.
    EXPECT_EQ(f.dialog.key(Key::Escape), InputResult::Delivered);
    EXPECT_EQ(got.size(), 2u);
}

TEST(OperatorInput, KeysOfADialogNotShownAreIgnored) {
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    int handled = 0;
    loop.setKeyHandler([&](Dialog&, Key) { ++handled; });
    TestDialog notCreated{loop};
    EXPECT_EQ(notCreated.key(Key::Escape), InputResult::Ignored);
    TestDialog hidden{loop};
    hidden.create(nullptr);
    EXPECT_EQ(hidden.key(Key::Escape), InputResult::Ignored);
    TestDialog ended{loop};
    ended.create(nullptr);
    ended.show();
    // The third way of not being shown: this dialog was visible and has ended. The other two were
    // never created and created without being shown. For all three the loop's handler has to stay
    // uncalled.
    ended.endDialog(1);
    EXPECT_EQ(ended.key(Key::Escape), InputResult::Ignored);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(keyName(Key::Escape), "Esc");
    EXPECT_EQ(keyName(Key::F5), "F5");
}

} // namespace
} // namespace tarvo::ui::testing
