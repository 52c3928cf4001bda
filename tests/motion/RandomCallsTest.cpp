// Any sequence of calls with any values keeps the simulated axes sound: positions never jump
// faster than the speed range allows, speeds stay within it, and a stop always ends the motion.
#include "tests/motion/SimFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

constexpr int kCard = 5;

// One draw in three is a boundary value, which uniform 32-bit numbers would almost never hit; the
// rest cover the whole signed range.
std::int64_t anyValue(std::mt19937_64& rng) {
    static const std::int64_t edges[] = {0, 1, -1, 2, 9, 100, 5000, 50000, 2'000'000, 2'147'483'647, -2'147'483'647 - 1,
                                         -100, -50000};
    if (rng() % 3 == 0) return edges[rng() % std::size(edges)];
    return static_cast<std::int32_t>(rng());
}

class RandomCalls : public ::testing::TestWithParam<std::uint64_t> {};

// The parameter is both the random seed and, modulo 3, the choice of family: 3, 6 and 9 run the
// two-axis one. A failing seed therefore replays the same calls.
TEST_P(RandomCalls, KeepTheAxesSound) {
    std::mt19937_64 rng(GetParam());
    const Family families[] = {Family::mcx2MF, Family::mcx4MF, Family::mcx4H};
    const Family fam = families[GetParam() % 3];
    const int axes = fam == Family::mcx2MF ? 2 : 4;
    SimFixture f;
    f.registerCard(fam, kCard);
    const Op ops[] = {Op::SET_SV,         Op::SET_V,         Op::SET_A,       Op::SET_D,          Op::SET_K,
                      Op::SET_L,          Op::SET_AO,        Op::SET_HV,      Op::NORMAL_SPEED,   Op::FIXED_MOVE,
                      Op::CONTINUE_MOVE,  Op::STOP_SLOWLY,   Op::SET_LP,      Op::SET_EP,         Op::SERVO_ON,
                      Op::SERVO_OFF,      Op::SET_MAX_V,     Op::VRING_ENABLE, Op::VRING_DISABLE, Op::AVTRI_ENABLE,
                      Op::LIMITSTOP_MODE, Op::SET_HLMT,      Op::SET_ENCODER, Op::SET_FILTER,     Op::EXD_MP,
                      Op::HOME_START,     Op::SET_HOME_MODE, Op::AUTO_HOME,   Op::AXIS_ASSIGN,    Op::VECTOR_SPEED,
                      Op::SET_VV,         Op::SET_VA,        Op::LINE_2D,     Op::LINE_3D,        Op::ARC_CW,
                      Op::CIRCLE_CCW,     Op::CLEAR_STOP,    Op::RESET_CARD,  Op::SET_ALARM};
    std::array<std::int32_t, 4> lastLp{};
    std::array<std::int64_t, 4> ring{};  // the logic counter's ring, 0: none
    std::vector<std::string> history;  // shown when a check fails
    // Joins the last twelve calls, oldest first, or all of them while there are fewer.
    auto recent = [&] {
        std::string out;
        for (std::size_t i = history.size() > 12 ? history.size() - 12 : 0; i < history.size(); ++i) out += history[i] + "\n";
        return out;
    };
    std::int64_t t = 0;
    for (int step = 0; step < 3000; ++step) {
        const Op op = ops[rng() % std::size(ops)];
        // The mask runs from 0, no axis at all, to 15, which names axes that a two-axis module
        // does not have.
        const int mask = static_cast<int>(rng() % 16);
        CallArgs a{kCard, mask, anyValue(rng), anyValue(rng), anyValue(rng), anyValue(rng), anyValue(rng),
                   anyValue(rng), anyValue(rng), anyValue(rng)};
        if (op == Op::AUTO_HOME) a.v[9] = static_cast<std::int64_t>(rng() % 100);  // keep the look-ahead short
        // These calls take no axis mask, so their second argument is drawn like the others.
        if (op == Op::VECTOR_SPEED || op == Op::SET_VV || op == Op::SET_VA || op == Op::LINE_2D || op == Op::LINE_3D ||
            op == Op::ARC_CW || op == Op::CIRCLE_CCW || op == Op::CLEAR_STOP || op == Op::RESET_CARD) {
            a = CallArgs{kCard, anyValue(rng), anyValue(rng), anyValue(rng), anyValue(rng)};
            if (op == Op::AXIS_ASSIGN) a = CallArgs{kCard, 1 << (rng() % 4), 1 << (rng() % 4), 1 << (rng() % 4)};
        }
        // After these calls the counter may jump for reasons other than motion, or time may pass
        // inside the call, so the distance check is skipped for the step.
        const bool resets = op == Op::RESET_CARD || op == Op::SET_LP || op == Op::VRING_ENABLE || op == Op::VRING_DISABLE ||
                            op == Op::AUTO_HOME;
        f.run(fam, op, a);
        for (int axis = 0; axis < 4; ++axis) {
            // A card reset drops the rings of all four axes whatever the mask drawn, so it comes
            // before the mask test.
            if (op == Op::RESET_CARD) ring[static_cast<std::size_t>(axis)] = 0;
            if (!(mask & (1 << axis))) continue;
            // A ring size below 1 leaves the tracked ring as it was.
            if (op == Op::VRING_ENABLE && a[2] >= 1) ring[static_cast<std::size_t>(axis)] = a[2];
            if (op == Op::VRING_DISABLE) ring[static_cast<std::size_t>(axis)] = 0;
        }
        history.push_back(callText(fam, op, a) + " @" + std::to_string(f.clock.nowMs()));
        const std::int64_t before = t;
        // Time goes on from the clock as it stands after the call, since a call may itself advance
        // it. A step of 0 ms is possible and allows at most 2 pulses of movement.
        t = f.clock.nowMs() + static_cast<std::int64_t>(rng() % 200);
        f.at(t);
        for (int axis = 0; axis < axes; ++axis) {
            const std::int32_t lp = f.lp(fam, kCard, 1 << axis);
            const std::int32_t v = f.run(fam, Op::GET_CV, {kCard, 1 << axis});
            ASSERT_GE(v, 0);
            ASSERT_LE(v, kTopSpeed);
            if (!resets) {
                // At most the speed range over the time passed, plus a pulse (wrap-around aside).
                std::int64_t moved = std::llabs(static_cast<std::int64_t>(lp) - lastLp[static_cast<std::size_t>(axis)]);
                // On a ring the shorter way round counts: with a ring of 100, going from 98 to 1
                // looks like 97 pulses but is 3.
                if (const std::int64_t r = ring[static_cast<std::size_t>(axis)]) moved = std::min(moved, r - moved);
                // A difference of 2^31 or more is taken as the 32-bit counter wrapping and is not
                // checked.
                if (moved < (std::int64_t{1} << 31))
                    ASSERT_LE(moved, kTopSpeed * (f.clock.nowMs() - before) / 1000 + 2) << "step " << step << " axis " << axis << "\n" << recent();
            }
            // Updated after skipped steps too, so that the next step is measured from the new
            // count.
            lastLp[static_cast<std::size_t>(axis)] = lp;
        }
    }
    // Stopped, everything comes to rest.
    f.run(fam, Op::STOP_SLOWLY, {kCard, 15});
    // About eleven and a half days of virtual time, so that even a very slow deceleration has run
    // out.
    f.at(t + 1'000'000'000);
    for (int axis = 0; axis < axes; ++axis) {
        // The driving bit sits in a different set of constants for the two-axis family.
        EXPECT_EQ(f.di(fam, kCard, 1 << axis) & (fam == Family::mcx2MF ? di2::kDrive : di4::kDrive), 0) << axis;
        EXPECT_EQ(f.run(fam, Op::GET_CV, {kCard, 1 << axis}), 0) << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCalls, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 20261218));

} // namespace
} // namespace tarvo::motion::sim
