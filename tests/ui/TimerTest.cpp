// Window timers on the virtual clock: exact due times in due order, restart on set, kill, no pile-up
// after a pause, ticks to hidden dialogs, handlers that change their own timer, DoEvents; the
// desktop's clock counting from the program's start.
#include "TestDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::ui::testing {
namespace {

using Ticks = std::vector<std::pair<std::int64_t, int>>;

// Every expiry of a timer set at `start` with `period`, up to and including `until`.
Ticks grid(int id, std::int64_t start, int period, std::int64_t until) {
    Ticks out;
    // The first entry falls one period after `start`, since setting a timer gives no tick at once,
    // and `<=` keeps an expiry exactly at `until`: start 0, period 50 and until 1000 give twenty
    // entries, the last at 1000.
    for (std::int64_t t = start + period; t <= until; t += period) out.emplace_back(t, id);
    return out;
}

// Sorts by time and then by identifier. Ticks of two timers at the same time would thus come out
// in id order, which says nothing about the order the loop gives them.
Ticks merged(Ticks a, const Ticks& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// Times are in milliseconds of the virtual clock. Both timers are set at `start`, so their
// expiries count from there and not from zero.
struct TwoTimerCase {
    std::int64_t start;
    int periodA, periodB;
    std::int64_t until;
};

class TwoTimers : public ::testing::TestWithParam<TwoTimerCase> {};

// With periods 3 and 7 from 0 to 20 the expected times are 3, 6, 7, 9, 12, 14, 15 and 18, where 7
// and 14 belong to timer 2. The first shared expiry, 21, lies past the end.
TEST_P(TwoTimers, TickAtExactDueTimesInDueOrder) {
    const TwoTimerCase& tc = GetParam();
    UiFixture f;
    f.loop.advanceTo(tc.start);
    f.dialog.setTimer(1, tc.periodA);
    f.dialog.setTimer(2, tc.periodB);
    f.loop.advanceTo(tc.until);
    // The clock has to reach the target even when no tick falls on it, as in the case that starts
    // at 13.
    EXPECT_EQ(f.clock.nowMs(), tc.until);
    EXPECT_EQ(f.dialog.ticks, merged(grid(1, tc.start, tc.periodA, tc.until), grid(2, tc.start, tc.periodB, tc.until)));
}

// Periods whose expiries never coincide within the run, so that due order alone fixes the sequence.
INSTANTIATE_TEST_SUITE_P(Cases, TwoTimers,
                         ::testing::Values(TwoTimerCase{0, 49, 50, 1000}, TwoTimerCase{13, 50, 49, 1000},
                                           TwoTimerCase{0, 3, 7, 20}, TwoTimerCase{5, 300, 1001, 5000}));

TEST(Timer, AdvancingInSmallStepsGivesTheSameTicks) {
    UiFixture f;
    f.dialog.setTimer(1, 49);
    f.dialog.setTimer(2, 50);
    // Steps of 7 ms mostly jump over a due time: the step from 49 to 56 passes 50, yet the tick
    // must be stamped 50. The last step ends at 994, so the call after the loop is needed to bring
    // timer 2's tick at 1000.
    for (std::int64_t t = 7; t <= 1000; t += 7) f.loop.advanceTo(t);
    f.loop.advanceTo(1000);
    EXPECT_EQ(f.dialog.ticks, merged(grid(1, 0, 49, 1000), grid(2, 0, 50, 1000)));
}

TEST(Timer, SettingAgainRestartsThePeriod) {
    UiFixture f;
    f.dialog.setTimer(1, 100);
    f.loop.advanceTo(60);
    f.dialog.setTimer(1, 100);
    // The first setting would have ticked at 100. The second, made at 60, moves that to 160, so
    // 159 is the last moment without a tick.
    f.loop.advanceTo(159);
    EXPECT_TRUE(f.dialog.ticks.empty());
    f.loop.advanceTo(360);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{160, 1}, {260, 1}, {360, 1}}));

    // A new period takes effect from the moment of setting.
    f.dialog.ticks.clear();
    // No tick falls between 360 and 400. From 400 the 30 ms period gives 430, 460 and 490, and the
    // next would be 520.
    f.loop.advanceTo(400);
    f.dialog.setTimer(1, 30);
    f.loop.advanceTo(500);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{430, 1}, {460, 1}, {490, 1}}));
}

TEST(Timer, KillStopsIt) {
    UiFixture f;
    f.dialog.setTimer(1, 100);
    f.dialog.setTimer(2, 75);
    f.loop.advanceTo(250);
    f.dialog.killTimer(1);
    EXPECT_FALSE(f.loop.hasTimer(f.dialog, 1));
    EXPECT_TRUE(f.loop.hasTimer(f.dialog, 2));
    // Both timers were due at 300. Timer 1 was killed at 250, so timer 2 ticks there alone.
    f.loop.advanceTo(460);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{75, 2}, {100, 1}, {150, 2}, {200, 1}, {225, 2}, {300, 2}, {375, 2}, {450, 2}}));
    f.dialog.killTimer(2);
    EXPECT_EQ(f.loop.nextDue(), std::nullopt);
    f.loop.advanceTo(2000);
    EXPECT_EQ(f.dialog.ticks.size(), 8u);
}

TEST(Timer, AtMostOneTickIsPendingAfterALongPause) {
    UiFixture f;
    f.dialog.setTimer(1, 50);
    // Ten expiries, at 50, 100 and so on up to 500, pass during this pause and leave a single tick
    // behind.
    f.loop.pause(500);  // blocks without delivering anything
    EXPECT_TRUE(f.dialog.ticks.empty());
    ASSERT_TRUE(f.loop.nextDue().has_value());
    // The pending tick counts as already due. The test leaves open which of the missed expiries it
    // stands for.
    EXPECT_LE(*f.loop.nextDue(), 500);
    EXPECT_EQ(f.loop.deliverDueTicks(), 1);
    EXPECT_EQ(f.loop.deliverDueTicks(), 0);
    // The tick is stamped with the time of delivery, not with the time it fell due.
    EXPECT_EQ(f.dialog.ticks, (Ticks{{500, 1}}));
    // Late delivery does not shift the timer: the next ticks come at 550 and 600, and none slips
    // in before.
    f.loop.advanceTo(549);
    EXPECT_EQ(f.dialog.ticks.size(), 1u);
    f.loop.advanceTo(600);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{500, 1}, {550, 1}, {600, 1}}));
}

TEST(Timer, EachTimerKeepsItsOwnPendingTickOverAPause) {
    UiFixture f;
    f.dialog.setTimer(1, 30);
    f.dialog.setTimer(2, 40);
    // Timer 1 first expired at 30 and timer 2 at 40. Both ticks are stamped 1000, so their order
    // in the list is what shows which was delivered first.
    f.loop.pause(1000);
    EXPECT_EQ(f.loop.deliverDueTicks(), 2);
    // The one that expired first comes first.
    EXPECT_EQ(f.dialog.ticks, (Ticks{{1000, 1}, {1000, 2}}));
}

TEST(Timer, TicksArriveWhileTheDialogIsHidden) {
    VirtualClock clock;
    HeadlessHost host;
    EventLoop loop{clock, host};
    TestDialog d{loop};
    d.create(nullptr);  // created hidden, never shown
    d.setTimer(1, 100);
    loop.advanceTo(200);
    d.show();
    loop.advanceTo(300);
    d.hide();
    loop.advanceTo(400);
    EXPECT_FALSE(d.visible());
    EXPECT_EQ(d.ticks, (Ticks{{100, 1}, {200, 1}, {300, 1}, {400, 1}}));
}

TEST(Timer, HandlerThatKillsItsOwnTimerGetsOneTick) {
    UiFixture f;
    // The kill happens while the loop is still delivering this timer's tick, so the loop must not
    // set the timer going again after the handler returns.
    f.dialog.onTick = [&](int id) { f.dialog.killTimer(id); };
    f.dialog.setTimer(1, 50);
    f.loop.advanceTo(1000);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{50, 1}}));
    EXPECT_FALSE(f.loop.hasTimer(f.dialog, 1));
}

TEST(Timer, HandlerThatResetsItsOwnTimerRestartsFromThatTick) {
    UiFixture f;
    f.dialog.onTick = [&](int id) {
        // The tick is already in the list when the handler runs, so the size is 1 on the first
        // tick alone. Later ticks leave the timer as it is, which shows the 200 ms period
        // repeating from 50 by itself.
        if (f.dialog.ticks.size() == 1) f.dialog.setTimer(id, 200);
    };
    f.dialog.setTimer(1, 50);
    f.loop.advanceTo(700);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{50, 1}, {250, 1}, {450, 1}, {650, 1}}));
}

TEST(Timer, KilledTimerLosesItsPendingTick) {
    UiFixture f;
    f.dialog.onTick = [&](int id) {
        // This runs on each tick of timer 1, so from 120 onwards it kills a timer that no longer
        // exists, which must do no harm.
        if (id == 1) f.dialog.killTimer(2);
    };
    f.dialog.setTimer(1, 30);
    f.dialog.setTimer(2, 40);
    f.loop.pause(100);  // both pending; timer 1 expired first
    f.loop.advanceTo(200);
    // Timer 1 is served first at 100, and its handler takes timer 2's waiting tick away. Timer 1
    // then goes on at multiples of 30, so its next tick is at 120 and not at 130.
    EXPECT_EQ(f.dialog.ticks, (Ticks{{100, 1}, {120, 1}, {150, 1}, {180, 1}}));
}

TEST(Timer, TimersOfTwoDialogsWithTheSameIdentifierAreSeparate) {
    UiFixture f;
    TestDialog other{f.loop};
    other.create(nullptr);
    f.dialog.setTimer(1, 100);
    other.setTimer(1, 70);
    f.loop.advanceTo(150);
    // Timer 1 of the other dialog would be due next at 210. Killing it must leave the timer with
    // the same number in the fixture's dialog running.
    other.killTimer(1);
    f.loop.advanceTo(300);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{100, 1}, {200, 1}, {300, 1}}));
    EXPECT_EQ(other.ticks, (Ticks{{70, 1}, {140, 1}}));
}

TEST(Timer, DestroyedDialogTakesItsTimersAlong) {
    UiFixture f;
    f.dialog.setTimer(1, 100);
    {
        TestDialog gone{f.loop};
        gone.create(nullptr);
        gone.setTimer(1, 10);
        gone.setTimer(2, 20);
    }
    // Had the timers outlived their dialog, the 10 ms one would be due at 210 after this call, and
    // the loop would have ticked a destroyed object.
    f.loop.advanceTo(200);
    EXPECT_EQ(f.loop.nextDue(), std::optional<std::int64_t>(300));
    EXPECT_EQ(f.dialog.ticks, (Ticks{{100, 1}, {200, 1}}));
}

TEST(DoEvents, DeliversDueTicksThenCallsTheIdleHook) {
    UiFixture f;
    std::vector<std::string> order;
    f.dialog.onTick = [&](int id) { order.push_back("tick " + std::to_string(id)); };
    f.loop.setIdleHook([&] { order.push_back("idle"); });
    f.dialog.setTimer(1, 50);
    // Nothing is due at 0, yet the idle hook is still called once.
    f.loop.doEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"idle"}));
    f.loop.pause(60);
    f.loop.doEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"idle", "tick 1", "idle"}));
    EXPECT_EQ(f.dialog.ticks, (Ticks{{60, 1}}));
}

TEST(DoEvents, OtherTicksArriveInsideAHandlerThatWaits) {
    UiFixture f;
    // Timer 2's handler waits 50 ms the way a home search does: pause a little, let events through.
    bool waited = false;
    f.dialog.onTick = [&](int id) {
        if (id != 2 || waited) return;
        waited = true;
        // The wait runs from 95 to 145 in ten rounds. Timer 1's ticks from 100 to 140 arrive
        // inside this handler, through the nested `doEvents`, and return at the guard above; those
        // at 150 and 160 come from the outer `advanceTo`.
        const std::int64_t end = f.loop.now() + 50;
        while (f.loop.now() < end) {
            f.loop.pause(5);
            f.loop.doEvents();
        }
    };
    f.dialog.setTimer(1, 10);
    f.dialog.setTimer(2, 95);
    f.loop.advanceTo(160);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{10, 1}, {20, 1}, {30, 1}, {40, 1}, {50, 1}, {60, 1}, {70, 1}, {80, 1}, {90, 1},
                                     {95, 2}, {100, 1}, {110, 1}, {120, 1}, {130, 1}, {140, 1}, {150, 1}, {160, 1}}));
}

TEST(Timer, SettingAgainDropsAnUndeliveredTick) {
    UiFixture f;
    f.dialog.setTimer(1, 50);
    f.loop.pause(60);  // expired, not delivered
    f.dialog.setTimer(1, 50);
    // Setting the timer at 60 threw away the expiry of 50, so there is nothing to deliver here,
    // and the new period ends at 110.
    f.loop.deliverDueTicks();
    EXPECT_TRUE(f.dialog.ticks.empty());
    f.loop.advanceTo(110);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{110, 1}}));
}

// The desktop's clock counts from its making, as the virtual one does: times shown to the operator
// (the scope's time axis, its CSV) stay short however long the machine has run.
TEST(RealClockOrigin, CountsFromItsMakingAndNeverGoesBack) {
    const RealClock clock;
    const std::int64_t first = clock.nowMs();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 60'000);
    EXPECT_GE(clock.nowMs(), first);
}

} // namespace
} // namespace tarvo::ui::testing
