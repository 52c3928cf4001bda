// The travel bar, the cycling lamp and the dial: state only, changed by operator input before
// the one notification, never by input that cannot reach them; programmatic changes tell the
// view and dispatch nothing.
#include "platform/ui/Clock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/HeadlessHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::ui {
namespace {

constexpr int kBar = 10, kLamp = 20, kDial = 30, kHiddenDial = 31;

const DialogTemplate& instrumentTemplate() {
    // Built in a lambda because the Hidden style is set after the list is filled. That line
    // reaches the hidden dial through back(), so a control added behind it would be hidden
    // instead.
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 900;
        d.caption = "Instruments";
        d.w = 200;
        d.h = 100;
        d.controls = {travelBar(kBar, 5, 5, 190, 20), cycleLamp(kLamp, "HOME", 5, 30, 30, 10),
                      dial(kDial, 5, 45, 40, 40), dial(kHiddenDial, 50, 45, 40, 40)};
        d.controls.back().styles = style::Hidden;
        return d;
    }();
    return t;
}

// Logs each notification together with the state its handler reads, so the texts show that the
// state changed before the dispatch.
class Instruments : public Dialog {
public:
    explicit Instruments(EventLoop& loop) : Dialog(loop, instrumentTemplate()) {
        on(kBar, Notify::MarkMoved, [this] {
            const Control& b = control(kBar);
            // draggedMark() is an index into marks(). The handler uses it without a check, which
            // relies on a mark having just been moved.
            const TravelMark& m = b.marks()[static_cast<std::size_t>(b.draggedMark())];
            events.push_back("moved " + m.name + " to " + std::to_string(m.position));
        });
        on(kLamp, Notify::Clicked, [this] { events.push_back("lamp " + std::to_string(control(kLamp).lampState())); });
        on(kDial, Notify::Turned, [this] {
            events.push_back("turned " + std::to_string(control(kDial).lastTurn()) + " total " +
                             std::to_string(control(kDial).detents()));
        });
    }
    std::vector<std::string> events;
};

// Keeps the kinds of control change in the order they are told and drops changes of the dialog
// itself.
class CountingView : public DialogView {
public:
    void controlChanged(Control&, ControlChange what) override { changes.push_back(what); }
    void dialogChanged(DialogChange) override {}
    std::vector<ControlChange> changes;
};

// The order of the members matters: the loop takes the clock and the host, and the dialog takes
// the loop, so each is built after what it uses and destroyed before it.
struct Fixture {
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    Instruments dialog{loop};
    Fixture() {
        dialog.create(nullptr);
        dialog.show();
    }
    Control& bar() { return dialog.control(kBar); }
};

TEST(InstrumentControls, ALampClickCyclesThroughItsThreeStates) {
    Fixture f;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.dialog.click(kLamp), InputResult::Delivered);
    // Four clicks take the lamp from 0 through 1, 2 and 0 back to 1, so the wrap from the last
    // state to the first is included.
    EXPECT_EQ(f.dialog.events, (std::vector<std::string>{"lamp 1", "lamp 2", "lamp 0", "lamp 1"}));
    f.dialog.control(kLamp).setEnabled(false);
    EXPECT_EQ(f.dialog.click(kLamp), InputResult::Ignored);
    EXPECT_EQ(f.dialog.control(kLamp).lampState(), 1);
}

TEST(InstrumentControls, ADialAddsUpItsTurnsAndRefusesNothingTurned) {
    Fixture f;
    EXPECT_EQ(f.dialog.turn(kDial, 3), InputResult::Delivered);
    EXPECT_EQ(f.dialog.turn(kDial, -5), InputResult::Delivered);
    // A turn by 0 is no input at all and leaves no event. The others add up with their sign: 3 and
    // then -5 make -2.
    EXPECT_EQ(f.dialog.turn(kDial, 0), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.turn(kHiddenDial, 1), InputResult::Ignored);
    EXPECT_EQ(f.dialog.turn(kLamp, 1), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.events, (std::vector<std::string>{"turned 3 total 3", "turned -5 total -2"}));
}

TEST(InstrumentControls, OnlyAPresentDraggableMarkMovesAndStaysInTheRange) {
    Fixture f;
    f.bar().setRange(-1000, 1000);
    const int lmt = f.bar().addMark("LMT+", true);
    const int soft = f.bar().addMark("SLMT+", false);
    // The second argument decides whether the operator may drag the mark, and the result is the
    // index that later calls use.
    const int gone = f.bar().addMark("HOME", true);
    f.bar().setMark(lmt, 900, true);
    f.bar().setMark(soft, 800, true);
    EXPECT_EQ(f.dialog.dragMark(kBar, lmt, 500), InputResult::Delivered);
    EXPECT_EQ(f.dialog.dragMark(kBar, lmt, 5000), InputResult::Delivered);  // clamped to the range
    EXPECT_EQ(f.dialog.dragMark(kBar, soft, 0), InputResult::NotApplicable);
    // This mark may be dragged but was never placed with setMark, so it isn't present and the drag
    // is Ignored. A fixed mark and the unknown index 7 give NotApplicable instead.
    EXPECT_EQ(f.dialog.dragMark(kBar, gone, 0), InputResult::Ignored);
    EXPECT_EQ(f.dialog.dragMark(kBar, 7, 0), InputResult::NotApplicable);
    EXPECT_EQ(f.dialog.events, (std::vector<std::string>{"moved LMT+ to 500", "moved LMT+ to 1000"}));
    EXPECT_EQ(f.bar().findMark("SLMT+"), soft);
    // The whole name has to match: "NHOME" contains "HOME" but finds nothing.
    EXPECT_EQ(f.bar().findMark("NHOME"), -1);
}

TEST(InstrumentControls, TheZoomedViewFollowsTheCarriageInsideTheRange) {
    struct Case {
        std::int64_t lo, hi, carriage;
        int zoom;
        std::int64_t viewLo, viewHi;
    };
    // The view is the range divided by the zoom, 2000 / 4 = 500 wide, with half of it on each side
    // of the carriage: 300 gives 50 to 550. For -990 that would be -1240 to -740, so the view is
    // moved up to start at -1000 and keeps its width. For 5000 the carriage counts as 1000, and a
    // width of 1000 ends up at 0 to 1000.
    const Case cases[] = {
        {-1000, 1000, 300, 1, -1000, 1000},  // zoom 1: the whole range
        {-1000, 1000, 300, 4, 50, 550},      // centred on the carriage
        {-1000, 1000, -990, 4, -1000, -500}, // held at the low end
        {-1000, 1000, 999, 4, 500, 1000},    // and at the high end
        {-1000, 1000, 5000, 2, 0, 1000},     // a carriage outside the range counts as its end
        {INT64_MIN, INT64_MAX, 0, 1 << 16, 0, 0},  // the widest range: only the bounds are checked
    };
    for (const Case& c : cases) {
        Fixture f;
        f.bar().setRange(c.lo, c.hi);
        f.bar().setCarriage(c.carriage);
        ASSERT_EQ(f.dialog.zoomTravel(kBar, c.zoom), InputResult::Delivered);
        const TravelView v = f.bar().travelView();
        // In the widest range hi - lo doesn't fit a signed 64-bit number. The zeros in that row
        // are not compared; the view only has to be non-empty and inside the range.
        if (c.zoom < (1 << 16)) {
            EXPECT_EQ(v.lo, c.viewLo) << c.carriage << " x" << c.zoom;
            EXPECT_EQ(v.hi, c.viewHi) << c.carriage << " x" << c.zoom;
        }
        EXPECT_LT(v.lo, v.hi);
        EXPECT_GE(v.lo, c.lo);
        EXPECT_LE(v.hi, c.hi);
    }
}

TEST(InstrumentControls, ProgrammaticChangesTellTheViewOnlyWhenSomethingChanged) {
    Fixture f;
    CountingView view;
    f.dialog.setView(&view);
    f.bar().setCarriage(5);
    f.bar().setCarriage(5);
    f.bar().setZoom(0);  // clamped to 1: no change
    f.dialog.control(kLamp).setLit(true);
    f.dialog.control(kLamp).setLit(true);
    f.dialog.control(kLamp).setLampState(7);  // clamped to 2
    // Six calls give three entries: the first setCarriage, the first setLit and setLampState. The
    // repeated values and the zoom that stays at 1 tell the view nothing.
    EXPECT_EQ(view.changes, (std::vector<ControlChange>{ControlChange::Travel, ControlChange::Lamp, ControlChange::Lamp}));
    EXPECT_TRUE(f.dialog.events.empty());
    // The view is declared after the fixture and so is destroyed first; detaching it keeps the
    // dialog from holding a pointer to a dead object.
    f.dialog.setView(nullptr);
}

// Changes made in a batch are told between one begin and one end, however the batches nest, so
// that the view can show them at once; a change outside any is told alone.
TEST(InstrumentControls, ChangesOfABatchAreToldBetweenOneBeginAndOneEnd) {
    struct BatchView : DialogView {
        std::string told;
        void controlChanged(Control&, ControlChange) override { told += "change "; }
        void dialogChanged(DialogChange) override {}
        void changesBegin() override { told += "begin "; }
        void changesEnd() override { told += "end "; }
    };
    Fixture f;
    BatchView view;
    f.dialog.setView(&view);
    {
        const Dialog::ChangeBatch frame(f.dialog);
        f.bar().setCarriage(7);
        {
            const Dialog::ChangeBatch inner(f.dialog);
            f.dialog.control(kLamp).setLit(true);
        }
        f.bar().setCarriage(8);
    }
    f.bar().setCarriage(9);
    EXPECT_EQ(view.told, "begin change change change end change ");
    f.dialog.setView(nullptr);
}

} // namespace
} // namespace tarvo::ui
