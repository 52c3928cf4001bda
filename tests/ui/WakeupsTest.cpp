// The wake-ups of a real-clock host, against system timers simulated on a stepped clock: every
// tick at its due time (or as late as the wake-up was), none lost or doubled, ticks due together
// one wake-up, and no system timer started again while the timers run at their periods.
#include "TestDialog.h"

#include "platform/ui/Wakeups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace tarvo::ui::testing {
namespace {

// A clock that the loop takes for a real one; the simulation below moves it.
class SteppedClock final : public Clock {
public:
    std::int64_t nowMs() const override { return now; }
    void pause(int ms) override { now += ms; }
    bool isVirtual() const override { return false; }
    std::int64_t now = 0;
};

// A host whose system timers are simulated as precise repeating timers: a timer started with a
// delay fires then and every delay after; one that fires an interval or more late goes on from
// the time it fired.
class SimulatedTimerHost final : public Host {
public:
    struct SystemTimer {
        bool active = false;
        std::int64_t fireAt = 0;
        int interval = 0;
    };
    SteppedClock clock;
    EventLoop* loop = nullptr;
    Wakeups wakeups;
    std::vector<SystemTimer> timers;
    int wakes = 0;
    int emptyWakes = 0;  // wake-ups that delivered no tick

    int inStepPlans = 0;  // plans the shortcut answered

    // Every plan also checks the shortcut: when the wake-ups are in step, the plan worked out in
    // full changes nothing either.
    void timersChanged() override {
        if (!loop) return;
        if (wakeups.inStep(*loop)) {
            ++inStepPlans;
            Wakeups full = wakeups;
            const Wakeups::Plan& p = full.planInFull(*loop);
            EXPECT_TRUE(p.stops.empty() && p.starts.empty()) << "at " << clock.now;
        }
        apply(wakeups.plan(*loop));
    }
    MessageAnswer messageBox(Dialog*, const MessageBoxRequest&) override { return MessageAnswer::Ok; }

    // Runs the simulated system timers until `until`; each wake-up comes `late(at)` ms after its
    // system timer's time.
    template <class Late>
    void runUntil(std::int64_t until, Late late) {
        for (;;) {
            std::size_t next = timers.size();
            for (std::size_t k = 0; k < timers.size(); ++k)
                if (timers[k].active && (next == timers.size() || timers[k].fireAt < timers[next].fireAt)) next = k;
            if (next == timers.size() || timers[next].fireAt > until) break;
            SystemTimer& t = timers[next];
            clock.now = std::max(clock.now, t.fireAt + late(t.fireAt));
            t.fireAt += t.interval;
            if (t.fireAt <= clock.now) t.fireAt = clock.now + t.interval;
            ++wakes;
            wakeups.fired(next);
            if (loop->deliverDueTicks() == 0) {
                ++emptyWakes;
                timersChanged();
            }
        }
        clock.now = std::max(clock.now, until);
    }
    void runUntil(std::int64_t until) {
        runUntil(until, [](std::int64_t) { return 0; });
    }

private:
    void apply(const Wakeups::Plan& plan) {
        for (std::size_t k : plan.stops) timers[k].active = false;
        for (const Wakeups::Start& s : plan.starts) {
            if (timers.size() <= s.slot) timers.resize(s.slot + 1);
            timers[s.slot] = {true, clock.now + s.delay, s.delay};
        }
    }
};

struct WakeFixture {
    SimulatedTimerHost host;
    EventLoop loop{host.clock, host};
    TestDialog dialog{loop};
    WakeFixture() {
        host.loop = &loop;
        dialog.create(nullptr);
    }
    // The desktop program's idle timers: 999 ms, three of 50 ms and one of 49, set together.
    void setIdleTimers() {
        for (auto [id, period] : {std::pair{1, 50}, {2, 50}, {3, 49}, {4, 50}, {5, 999}}) dialog.setTimer(id, period);
    }
};

using Ticks = std::vector<std::pair<std::int64_t, int>>;

// Every expiry of the idle timers set at 0, up to and including `until`, in due order.
Ticks idleGrid(std::int64_t until) {
    Ticks out;
    for (auto [id, period] : {std::pair{1, 50}, {2, 50}, {3, 49}, {4, 50}, {5, 999}})
        for (std::int64_t t = period; t <= until; t += period) out.emplace_back(t, id);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second < b.second;  // set in id order, so due ties go by id
    });
    return out;
}

TEST(Wakeups, OnTimeTicksAreTheGridAndTicksDueTogetherAreOneWakeup) {
    WakeFixture f;
    f.setIdleTimers();
    // Three due times at the start: the 50 ms timers share one system timer.
    EXPECT_EQ(f.host.wakeups.starts(), 3u);
    f.host.runUntil(10'000);
    EXPECT_EQ(f.dialog.ticks, idleGrid(10'000));
    std::set<std::int64_t> dueTimes;
    for (const auto& [at, id] : idleGrid(10'000)) dueTimes.insert(at);
    EXPECT_EQ(f.host.wakes, static_cast<int>(dueTimes.size()));
    EXPECT_EQ(f.host.emptyWakes, 0);
}

// The dialogs set their 50 ms timers one after another: when a millisecond passes in between,
// their ticks still share one wake-up a period, each tick at most kSlackMs after its due time.
TEST(Wakeups, TimersOfOnePeriodSetAMillisecondApartShareTheirWakeups) {
    WakeFixture f;
    f.dialog.setTimer(1, 50);
    f.host.clock.now = 1;
    for (auto [id, period] : {std::pair{2, 50}, {3, 49}, {4, 50}, {5, 999}}) f.dialog.setTimer(id, period);
    f.host.runUntil(10'000 + Wakeups::kSlackMs);
    std::vector<std::vector<std::int64_t>> ticks(6);
    for (const auto& [at, id] : f.dialog.ticks) ticks[static_cast<std::size_t>(id)].push_back(at);
    for (int id = 1; id <= 5; ++id) {
        const int period = id == 3 ? 49 : id == 5 ? 999 : 50;
        const std::int64_t set = id == 1 ? 0 : 1;
        const auto& got = ticks[static_cast<std::size_t>(id)];
        ASSERT_GE(got.size(), static_cast<std::size_t>((10'000 - set) / period)) << "timer " << id;
        for (std::size_t k = 0; k < got.size(); ++k) {
            const std::int64_t due = set + static_cast<std::int64_t>(k + 1) * period;
            EXPECT_GE(got[k], due) << "timer " << id;
            EXPECT_LE(got[k], due + Wakeups::kSlackMs) << "timer " << id;
        }
    }
    // One wake-up per 50 ms period and per 49 ms tick at most, as when all are set together.
    EXPECT_LE(f.host.wakes, 10'000 / 50 + 10'000 / 49 + 10'000 / 999 + 1);
    EXPECT_EQ(f.host.emptyWakes, 0);
    EXPECT_LE(f.host.wakeups.starts(), 20u);  // of some 400 wake-ups
}

// Timers of a few periods set at scattered moments, the system waking the host late at random:
// each timer's ticks come one per expiry, none before its due time, none later than the wake-up's
// lateness and the slack after it, whatever wake-ups the timers share.
TEST(Wakeups, ScatteredTimersAndLateWakeupsKeepEveryTickInItsWindow) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        WakeFixture f;
        std::uint64_t state = seed * 0x9E3779B97F4A7C15ull;
        auto next = [&state](int n) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
        };
        constexpr int kPeriods[] = {49, 50, 50, 50, 999, 20, 33};
        std::vector<std::pair<int, std::int64_t>> set;  // period, set at
        for (int id = 1; id <= 7; ++id) {
            f.host.clock.now += next(3);  // 0 to 2 ms between two settings
            f.dialog.setTimer(id, kPeriods[id - 1]);
            set.emplace_back(kPeriods[id - 1], f.host.clock.now);
        }
        constexpr int kMaxLate = 2;
        f.host.runUntil(5'000, [&](std::int64_t) -> std::int64_t { return next(kMaxLate + 1); });
        std::vector<std::vector<std::int64_t>> ticks(8);
        for (const auto& [at, id] : f.dialog.ticks) ticks[static_cast<std::size_t>(id)].push_back(at);
        for (int id = 1; id <= 7; ++id) {
            const auto [period, from] = set[static_cast<std::size_t>(id - 1)];
            std::int64_t due = from + period;
            for (std::int64_t at : ticks[static_cast<std::size_t>(id)]) {
                // A tick that waited past later expiries stands for the latest of them.
                while (due + period <= at) due += period;
                EXPECT_GE(at, due) << "timer " << id;
                EXPECT_LE(at, due + kMaxLate + Wakeups::kSlackMs) << "timer " << id;
                due += period;
            }
            EXPECT_GE(due, 5'000 - period - kMaxLate - Wakeups::kSlackMs) << "timer " << id << ": ticks left behind";
        }
        EXPECT_EQ(f.host.emptyWakes, 0);
    }
}

TEST(Wakeups, TimersAtTheirPeriodsStartNoSystemTimerBetweenCoincidences) {
    WakeFixture f;
    f.setIdleTimers();
    // The 49 and 50 ms timers first fall due together at 2450 ms; the 999 ms one meets the 50 ms
    // ones at 49,950 ms only.
    f.host.runUntil(2400);
    EXPECT_EQ(f.host.wakeups.starts(), 3u);
    // Each meeting of the 49 and the 50 ms timers starts one system timer again, no more.
    f.host.runUntil(10'000);
    EXPECT_EQ(f.host.wakeups.starts(), 3u + 4u);
    // Between the meetings a wake-up's plan is the shortcut's.
    EXPECT_GE(f.host.inStepPlans, f.host.wakes - 2 * 4);
}

struct LateCase {
    const char* what;
    std::int64_t (*late)(std::int64_t at);
    int maxLate;  // the most that late() gives
};

class LateWakeups : public ::testing::TestWithParam<LateCase> {};

// However late the system wakes the host, each timer ticks once per expiry that fell due (a tick
// missed while another was waiting is dropped, as the loop does), never before its due time and
// no later than the wake-up's lateness and the slack after it; and lateness costs few new system
// timers (about 400 wake-ups here; always starting anew would be one start a wake-up).
TEST_P(LateWakeups, EveryTickOnceAtOrAfterItsDueTime) {
    WakeFixture f;
    f.setIdleTimers();
    f.host.runUntil(10'000, GetParam().late);
    const Ticks grid = idleGrid(10'000);
    std::vector<std::size_t> next(6, 0);  // per timer id, the index of its next expected grid tick
    std::vector<std::vector<std::int64_t>> dues(6);
    for (const auto& [at, id] : grid) dues[static_cast<std::size_t>(id)].push_back(at);
    for (const auto& [at, id] : f.dialog.ticks) {
        auto& d = dues[static_cast<std::size_t>(id)];
        std::size_t& i = next[static_cast<std::size_t>(id)];
        // The latest expiry that had fallen due by the time the tick came.
        while (i + 1 < d.size() && d[i + 1] <= at) ++i;
        ASSERT_LT(i, d.size()) << GetParam().what;
        EXPECT_GE(at, d[i]) << GetParam().what << " timer " << id;
        EXPECT_LE(at, d[i] + GetParam().maxLate + Wakeups::kSlackMs) << GetParam().what << " timer " << id;
        ++i;
    }
    // Nothing left behind: each timer's last tick came after its last expiry but one.
    for (int id = 1; id <= 5; ++id)
        EXPECT_GE(next[static_cast<std::size_t>(id)], dues[static_cast<std::size_t>(id)].size()) << GetParam().what << " timer " << id;
    EXPECT_LE(f.host.wakeups.starts(), 30u) << GetParam().what;
    EXPECT_EQ(f.host.emptyWakes, 0) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateWakeups,
    ::testing::Values(LateCase{"always 1 ms late", [](std::int64_t) -> std::int64_t { return 1; }, 1},
                      LateCase{"2 ms late every 7 ms of due time",
                               [](std::int64_t at) -> std::int64_t { return at % 7 == 0 ? 2 : 0; }, 2},
                      LateCase{"one stall of 120 ms at 3 s",
                               [](std::int64_t at) -> std::int64_t { return at >= 3000 && at < 3050 ? 120 : 0; }, 120},
                      LateCase{"a stall longer than the 999 ms period",
                               [](std::int64_t at) -> std::int64_t { return at >= 5000 && at < 5050 ? 1500 : 0; }, 1500}),
    [](const ::testing::TestParamInfo<LateCase>& info) { return "Case" + std::to_string(info.index); });

TEST(Wakeups, AfterAStallTheTicksReturnToTheirGrid) {
    WakeFixture f;
    f.setIdleTimers();
    f.host.runUntil(10'000, [](std::int64_t at) -> std::int64_t { return at >= 3000 && at < 3050 ? 120 : 0; });
    Ticks after;
    for (const auto& t : f.dialog.ticks)
        if (t.first > 3500) after.push_back(t);
    Ticks expected;
    for (const auto& t : idleGrid(10'000))
        if (t.first > 3500) expected.push_back(t);
    EXPECT_EQ(after, expected);
}

TEST(Wakeups, SettingAgainKillingAndHoldingChangeTheWakeupsAtOnce) {
    WakeFixture f;
    f.dialog.setTimer(1, 50);
    f.dialog.setTimer(2, 80);
    EXPECT_EQ(f.host.wakeups.next(), 50);
    f.host.runUntil(60);
    f.dialog.setTimer(1, 50);  // restarts its period: next at 110, not 100
    EXPECT_EQ(f.host.wakeups.next(), 80);
    f.dialog.killTimer(2);
    EXPECT_EQ(f.host.wakeups.next(), 110);
    f.host.runUntil(300);
    EXPECT_EQ(f.dialog.ticks, (Ticks{{50, 1}, {110, 1}, {160, 1}, {210, 1}, {260, 1}}));
    // A held loop wakes for nothing; released, a tick whose time has passed comes at once.
    const Wakeups::Plan& held = f.host.wakeups.stopAll();
    for (std::size_t k : held.stops) f.host.timers[k].active = false;
    EXPECT_EQ(f.host.wakeups.next(), std::nullopt);
    f.host.clock.now = 400;
    f.host.timersChanged();
    EXPECT_EQ(f.host.wakeups.next(), 310);
    f.host.runUntil(400);
    EXPECT_EQ(f.dialog.ticks.back(), (std::pair<std::int64_t, int>{400, 1}));
    f.dialog.killTimer(1);
    EXPECT_EQ(f.host.wakeups.next(), std::nullopt);
}

} // namespace
} // namespace tarvo::ui::testing
