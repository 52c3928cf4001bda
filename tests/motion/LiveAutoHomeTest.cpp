// AUTO_HOME on a clock that is not virtual: the desktop keeps its windows live inside the call's
// pauses, and an operator's STOP_SLOWLY can arrive there. The clock here passes time only when
// paused (no sleeping) and runs a hook inside each pause, as the desktop's event loop would.
#include "platform/motion/Generic.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int X = 1, Y = 2;
constexpr int kCard = 2;
constexpr Family kFam = Family::mcx2MF;

class LiveClock final : public ui::Clock {
public:
    std::int64_t nowMs() const override { return now_; }
    void pause(int ms) override {
        pauses.push_back(ms);
        if (ms > 0) now_ += ms;
        if (insidePause) insidePause();
    }
    bool isVirtual() const override { return false; }
    std::vector<int> pauses;
    std::function<void()> insidePause;

private:
    std::int64_t now_ = 0;
};

struct LiveSim {
    LiveClock clock;
    SimulatedModules sim{clock};
    GenericLibraries generic{sim};
    Libraries libs = generic.libraries();
    std::int32_t run(Op op, CallArgs args) { return call(libs, kFam, op, args); }
    LiveSim() {
        run(Op::REGISTRATION, {kCard, kCard});
        run(Op::RESET_CARD, {kCard});
        run(Op::SET_MAX_V, {kCard, X | Y, 2000000});
        run(Op::SET_A, {kCard, X | Y, 100000});
        run(Op::SET_SV, {kCard, X | Y, 1000});
    }
    std::int32_t autoHome(int mask) {
        return run(Op::AUTO_HOME, {kCard, mask, 0, 2, 0, 0, 120000, 50000, 5000, 6000});
    }
};

// From 0 the home dog at -3000 is 3000 pulses away at 5000 pps: a search of about 0.6 s.
TEST(LiveAutoHome, WithoutAStopTheCallEndsWhereAndWhenTheVirtualClockSaysInShortSlices) {
    ui::VirtualClock virtualClock;
    SimulatedModules reference(virtualClock);
    GenericLibraries refLibs(reference);
    const Libraries libs = refLibs.libraries();
    auto ref = [&](Op op, CallArgs a) { return call(libs, kFam, op, a); };
    ref(Op::REGISTRATION, {kCard, kCard});
    ref(Op::RESET_CARD, {kCard});
    ref(Op::SET_MAX_V, {kCard, X, 2000000});
    ref(Op::SET_A, {kCard, X, 100000});
    ref(Op::SET_SV, {kCard, X, 1000});
    EXPECT_EQ(ref(Op::AUTO_HOME, {kCard, X, 0, 2, 0, 0, 120000, 50000, 5000, 6000}), 1);

    LiveSim live;
    EXPECT_EQ(live.autoHome(X), 1);
    EXPECT_EQ(live.clock.nowMs(), virtualClock.nowMs());
    EXPECT_EQ(live.run(Op::GET_LP, {kCard, X}), ref(Op::GET_LP, {kCard, X}));
    EXPECT_EQ(live.run(Op::GET_LP, {kCard, X}), -3000);
    ASSERT_GT(live.clock.pauses.size(), 1u);
    for (int ms : live.clock.pauses) EXPECT_LE(ms, 20);
}

// A STOP_SLOWLY given inside the wait ends the call once the axes it names stand still; the call
// then reports no home found. Axes it does not name search on, and the call waits for them.
TEST(LiveAutoHome, AStopGivenInsideTheWaitEndsTheCallWhenTheAxesStandStill) {
    struct Case {
        const char* name;
        int searched;
        int stopped;
        std::int64_t stopAt;     // ms after the call began
        bool endsEarly;
    };
    const Case cases[] = {
        {"X stopped early", X, X, 100, true},
        {"X stopped near the end", X, X, 500, true},
        {"both stopped", X | Y, X | Y, 200, true},
        {"only X of two stopped", X | Y, X, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSim live;
        std::optional<std::int64_t> stoppedAt;
        live.clock.insidePause = [&] {
            if (!stoppedAt && live.clock.nowMs() >= c.stopAt) {
                stoppedAt = live.clock.nowMs();
                live.run(Op::STOP_SLOWLY, {kCard, c.stopped});
            }
        };
        const std::int32_t found = live.autoHome(c.searched);
        ASSERT_TRUE(stoppedAt.has_value());
        const std::int64_t took = live.clock.nowMs();
        for (int axis : {X, Y}) {
            if (!(c.searched & axis)) continue;
            EXPECT_EQ(live.run(Op::GET_CV, {kCard, axis}), 0) << "axis " << axis;
        }
        if (c.endsEarly) {
            EXPECT_EQ(found, 0);
            // The deceleration from 5000 pps at 100000 pps/s takes 50 ms; one slice more at most.
            EXPECT_LE(took - *stoppedAt, 50 + 20);
            EXPECT_GT(live.run(Op::GET_LP, {kCard, X}), -3000);
        } else {
            EXPECT_EQ(live.run(Op::GET_LP, {kCard, Y}), -3000);
        }
    }
}

} // namespace
} // namespace tarvo::motion::sim
