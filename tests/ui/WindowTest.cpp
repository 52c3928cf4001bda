// Message boxes on the headless host, dialog units and window placement.
#include "TestDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::ui::testing {
namespace {

// One run of message boxes: `queued` is given to the host beforehand, `boxes` are shown in turn,
// and `answers` holds the expected result of each box, so it must be as long as `boxes`.
struct BoxCase {
    const char* name;
    std::vector<MessageAnswer> queued;
    std::vector<MessageButtons> boxes;
    std::vector<MessageAnswer> answers;
    std::size_t left;  // answers still queued afterwards
};

class HeadlessBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(HeadlessBoxes, AnswerFromTheQueueOrByDefault) {
    const BoxCase& tc = GetParam();
    UiFixture f;
    std::vector<MessageBoxRecord> records;
    // The observer gets the request together with the answer given, so the records can be compared
    // with what the caller received.
    f.loop.setMessageBoxObserver([&](const MessageBoxRecord& r) { records.push_back(r); });
    for (MessageAnswer a : tc.queued) f.host.queueAnswer(a);
    std::vector<MessageAnswer> got;
    // The number in the text ties each record to its call, so a swapped or repeated record would
    // show.
    for (std::size_t i = 0; i < tc.boxes.size(); ++i)
        got.push_back(f.dialog.messageBox("text " + std::to_string(i), "caption", tc.boxes[i], MessageIcon::Question));
    EXPECT_EQ(got, tc.answers);
    EXPECT_EQ(f.host.queuedAnswers(), tc.left);
    // Stops the test on a wrong count, because the loop below uses the record's index in `boxes`
    // and `answers` too.
    ASSERT_EQ(records.size(), tc.boxes.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].request.text, "text " + std::to_string(i));
        EXPECT_EQ(records[i].request.caption, "caption");
        EXPECT_EQ(records[i].request.buttons, tc.boxes[i]);
        EXPECT_EQ(records[i].request.icon, MessageIcon::Question);
        EXPECT_EQ(records[i].answer, tc.answers[i]);
    }
}

using A = MessageAnswer;
using B = MessageButtons;
// In the unoffered case an Ok box meets No, uses it up and answers Ok; the first YesNo box meets
// Ok and answers Yes; the second takes the last No. An unfit answer is therefore not kept for a
// later box.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessBoxes,
    ::testing::Values(
        BoxCase{"DefaultsOkAndYes", {}, {B::Ok, B::YesNo, B::YesNo}, {A::Ok, A::Yes, A::Yes}, 0},
        BoxCase{"QueuedInOrder", {A::No, A::Yes, A::Ok}, {B::YesNo, B::YesNo, B::Ok}, {A::No, A::Yes, A::Ok}, 0},
        BoxCase{"QueueRunsOutThenDefault", {A::No}, {B::YesNo, B::YesNo}, {A::No, A::Yes}, 0},
        BoxCase{"UnofferedAnswerFallsBackAndIsUsedUp", {A::No, A::Ok, A::No}, {B::Ok, B::YesNo, B::YesNo},
                {A::Ok, A::Yes, A::No}, 0},
        BoxCase{"LeftOverAnswersStayQueued", {A::No, A::No, A::No}, {B::YesNo}, {A::No}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The host must call the hook before it looks in the queue. With an empty queue a YesNo box
// answers Yes, so getting No proves that the answer queued by the hook was used for this same box.
TEST(HeadlessHost, BeforeAnswerHookCanQueueTheAnswer) {
    UiFixture f;
    int calls = 0;
    f.host.setBeforeAnswer([&] {
        ++calls;
        f.host.queueAnswer(MessageAnswer::No);
    });
    EXPECT_EQ(f.dialog.messageBox("Sure?", "Tarvo", MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(calls, 1);
}

// The base units are the pixel sizes that dialog units are measured by: a horizontal unit is a
// quarter of `baseX` and a vertical one an eighth of `baseY`.
TEST(DialogUnits, BaseUnitsPerFont) {
    struct Case { int points; int baseX, baseY; };
    for (const Case& tc : {Case{8, 6, 13}, Case{10, 7, 15}}) {
        const DialogUnits u = dialogUnitsFor({"System", tc.points});
        EXPECT_EQ(u.baseX, tc.baseX) << tc.points;
        EXPECT_EQ(u.baseY, tc.baseY) << tc.points;
    }
}

// `expected` is x, y, width and height in pixels, relative to the dialog.
struct RectCase {
    int points;
    int id;
    PixelRect expected;
};

class ControlRect : public ::testing::TestWithParam<RectCase> {};

// At 8 points the list's top is 25 * 13 / 8 = 40.625, which gives 41, and its height 60 * 13 / 8 =
// 97.5, which gives 98, so halves round up. Position and size are rounded separately: rounding the
// bottom edge instead, 85 * 13 / 8 = 138.125, would make the height 97.
TEST_P(ControlRect, ConvertsTheTemplateRectangleWithRounding) {
    const RectCase& tc = GetParam();
    const DialogTemplate tpl = makeTemplate(tc.points);
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    TestDialog d{loop, tpl};
    d.create(nullptr);
    EXPECT_EQ(d.controlRect(tc.id), tc.expected);
}

// OK is at (140,7) 50x14 and the list at (140,25) 50x60 dialog units.
INSTANTIATE_TEST_SUITE_P(Cases, ControlRect,
                         ::testing::Values(RectCase{8, kOk, {210, 11, 75, 23}}, RectCase{8, kCombo, {210, 41, 75, 98}},
                                           RectCase{10, kOk, {245, 13, 88, 26}},
                                           RectCase{10, kCombo, {245, 47, 88, 113}}));

// Neither dialog has been created, so the size must be there from construction. Both results fit a
// template of 200x96 units: 200 * 6 / 4 = 300 and 96 * 13 / 8 = 156, or 350 and 180 with the 10
// point base units.
TEST(Window, StartsAtTheTemplateSizeInPixels) {
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    const DialogTemplate ten = makeTemplate(10);
    TestDialog eight{loop};
    TestDialog tenPoint{loop, ten};
    EXPECT_EQ(eight.windowRect(), (PixelRect{0, 0, 300, 156}));
    EXPECT_EQ(tenPoint.windowRect(), (PixelRect{0, 0, 350, 180}));
}

TEST(Window, CenterUsesTheHostsScreenSize) {
    UiFixture f;
    f.dialog.centerWindow();
    // Half of what the window leaves free: (1024 - 300) / 2 = 362 and (768 - 156) / 2 = 306 on the
    // headless host's initial screen.
    EXPECT_EQ(f.dialog.windowRect(), (PixelRect{362, 306, 300, 156}));
    f.host.setScreenSize({800, 600});
    // The host's size has to be read anew at each call; here (800 - 300) / 2 = 250 and (600 - 156)
    // / 2 = 222.
    f.dialog.centerWindow();
    EXPECT_EQ(f.dialog.windowRect(), (PixelRect{250, 222, 300, 156}));
}

TEST(Window, MoveSetsTheRectangleAndCenteringKeepsItsSize) {
    UiFixture f;
    f.dialog.moveWindow(10, 20, 400, 300);
    EXPECT_EQ(f.dialog.windowRect(), (PixelRect{10, 20, 400, 300}));
    // Centering must work from the moved window's size and not the template's: (1024 - 400) / 2 =
    // 312 and (768 - 300) / 2 = 234.
    f.dialog.centerWindow();
    EXPECT_EQ(f.dialog.windowRect(), (PixelRect{312, 234, 400, 300}));
}

// Showing a shown dialog changes none of its state, but tells the view, which brings the window
// forward; hiding and showing are told as visibility changes.
TEST(Window, ShowingAShownDialogTellsTheViewToBringItForward) {
    struct Recorder final : DialogView {
        std::vector<DialogChange> changes;
        void controlChanged(Control&, ControlChange) override {}
        void dialogChanged(DialogChange what) override { changes.push_back(what); }
    } view;
    UiFixture f;
    f.dialog.setView(&view);
    // The fixture's dialog is already visible, so this first call is reported as `ShownAgain`. Of
    // the two hides that follow, the second changes nothing and is not reported, which is why five
    // calls give four entries.
    f.dialog.show();
    f.dialog.hide();
    f.dialog.hide();
    f.dialog.show();
    f.dialog.show();
    EXPECT_TRUE(f.dialog.visible());
    EXPECT_EQ(view.changes, (std::vector<DialogChange>{DialogChange::ShownAgain, DialogChange::Visible,
                                                       DialogChange::Visible, DialogChange::ShownAgain}));
    // Detaches the recorder before the fixture goes away, so that nothing is reported to it during
    // the teardown.
    f.dialog.setView(nullptr);
}

TEST(Dialog, ModalOnAHeadlessHostShowsAndReturnsTheResult) {
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    TestDialog d{loop};
    EXPECT_FALSE(d.created());
    // On this host `doModal` comes back with the dialog still open instead of waiting for its end,
    // so the test ends the dialog itself and reads the result afterwards.
    d.doModal();
    EXPECT_TRUE(d.created());
    EXPECT_TRUE(d.visible());
    EXPECT_FALSE(d.ended());
    d.endDialog(7);
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.visible());
    EXPECT_EQ(d.result(), 7);
}

TEST(Dialog, EndedDuringItsInitialisationIsNeverShown) {
    struct EndsAtOnce : TestDialog {
        using TestDialog::TestDialog;
        // Runs inside `doModal`, before the dialog would be shown. `doModal` has to notice the
        // end, skip the showing and return 3.
        void onInitDialog() override { endDialog(3); }
    };
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    EndsAtOnce d{loop};
    EXPECT_EQ(d.doModal(), 3);
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.visible());
}

} // namespace
} // namespace tarvo::ui::testing
