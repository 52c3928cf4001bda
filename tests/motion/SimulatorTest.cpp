// The simulated modules behind the family interfaces, on the virtual clock.
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "tests/motion/SimFixture.h"
#include "platform/ui/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::motion::sim {
namespace {

// Each case registers one card and sends position and move calls to a different card number, or to
// the same number through another family. Card 3 registered as mcx4MF and called as mcx4H shows
// that the number alone is not enough, and 0 and 8 lie just outside the range 1 to 7.
TEST(Simulator, CallsForAnAbsentCardChangeNothing) {
    struct Case { const char* name; Family registeredAs; int registeredCard; Family calledAs; int calledCard; };
    for (const Case& tc : {Case{"never registered", Family::mcx4MF, 2, Family::mcx4MF, 3},
                           Case{"other family", Family::mcx4MF, 3, Family::mcx4H, 3},
                           Case{"card 0", Family::mcx4MF, 3, Family::mcx4MF, 0},
                           Case{"card 8", Family::mcx4MF, 3, Family::mcx4MF, 8}}) {
        SCOPED_TRACE(tc.name);
        SimFixture f;
        f.registerCard(tc.registeredAs, tc.registeredCard);
        f.run(tc.calledAs, Op::SET_LP, {tc.calledCard, X | Y, 500});
        f.run(tc.calledAs, Op::SET_EP, {tc.calledCard, X, 600});
        f.run(tc.calledAs, Op::FIXED_MOVE, {tc.calledCard, X, 700});
        EXPECT_EQ(f.lp(tc.calledAs, tc.calledCard, X), 0);
        EXPECT_EQ(f.ep(tc.calledAs, tc.calledCard, X), 0);
        // Reading zero back through the absent card could hide a write that landed elsewhere, so
        // the state of all seven modules is checked directly.
        for (int card = 1; card <= 7; ++card) {
            const SimModule* m = f.sim.module(card);
            // Fatal, because the next line dereferences the pointer.
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->registered, card == tc.registeredCard) << card;
            // The read-out takes an axis index from 0 to 3, whereas the calls above take a mask of
            // axis bits.
            for (int axis = 0; axis < 4; ++axis) {
                const auto r = f.sim.readout(card, axis);
                if (!r) continue;
                EXPECT_EQ(r->logicPosition, 0) << card;
                EXPECT_EQ(r->encoderPosition, 0) << card;
                // A position still at 0 does not rule out a move just started by FIXED_MOVE; the
                // busy flag does.
                EXPECT_FALSE(r->busy) << card;
            }
        }
    }
}

TEST(Simulator, ModulesExistForCardsOneToSeven) {
    SimFixture f;
    EXPECT_EQ(f.sim.module(0), nullptr);
    EXPECT_EQ(f.sim.module(8), nullptr);
    EXPECT_EQ(f.sim.module(-1), nullptr);
    // No card is registered here, so a module exists before its registration.
    for (int card = 1; card <= 7; ++card) EXPECT_NE(f.sim.module(card), nullptr) << card;
}

TEST(Simulator, RegistrationRemembersTheFamily) {
    SimFixture f;
    f.registerCard(Family::mcx2MF, 2);
    f.registerCard(Family::mcx4H, 6);
    EXPECT_TRUE(f.sim.module(2)->registered);
    EXPECT_EQ(f.sim.module(2)->family, Family::mcx2MF);
    EXPECT_EQ(f.sim.module(6)->family, Family::mcx4H);
    EXPECT_FALSE(f.sim.module(4)->registered);
}

class PerAxis : public ::testing::TestWithParam<Family> {};

// Overlapping masks with different values show that a call reaches the axes in its mask and leaves
// the others alone.
TEST_P(PerAxis, SetAndGetLogicAndEncoderPositions) {
    const Family fam = GetParam();
    SimFixture f;
    f.registerCard(fam, 5);
    f.run(fam, Op::SET_LP, {5, X | Z, 100});
    f.run(fam, Op::SET_LP, {5, Y, -250});
    f.run(fam, Op::SET_EP, {5, Y | U, 77});
    f.run(fam, Op::SET_EP, {5, X, -1});
    EXPECT_EQ(f.lp(fam, 5, X), 100);
    EXPECT_EQ(f.lp(fam, 5, Y), -250);
    EXPECT_EQ(f.ep(fam, 5, X), -1);
    EXPECT_EQ(f.ep(fam, 5, Y), 77);
    // On the two-axis family the Z and U bits have no effect, yet the rest of the mask still
    // counts: SET_LP with X | Z sets X to 100 while Z reads 0.
    const bool fourAxes = fam != Family::mcx2MF;
    EXPECT_EQ(f.lp(fam, 5, Z), fourAxes ? 100 : 0);
    EXPECT_EQ(f.lp(fam, 5, U), 0);
    EXPECT_EQ(f.ep(fam, 5, Z), 0);
    EXPECT_EQ(f.ep(fam, 5, U), fourAxes ? 77 : 0);
}

TEST_P(PerAxis, ResetCardZeroesThePositions) {
    const Family fam = GetParam();
    SimFixture f;
    f.registerCard(fam, 4);
    f.run(fam, Op::SET_LP, {4, 0xF, 1234});
    f.run(fam, Op::SET_EP, {4, 0xF, -99});
    f.run(fam, Op::RESET_CARD, {4});
    for (int axis : {X, Y, Z, U}) {
        EXPECT_EQ(f.lp(fam, 4, axis), 0) << axis;
        EXPECT_EQ(f.ep(fam, 4, axis), 0) << axis;
    }
    // The reset clears positions but keeps the registration, so the card need not be registered
    // again.
    EXPECT_TRUE(f.sim.module(4)->registered);
}

// Test names must be unique and made of letters, digits or underscores; the first six characters
// of the prefixes still tell the families apart.
INSTANTIATE_TEST_SUITE_P(Families, PerAxis, ::testing::Values(Family::mcx2MF, Family::mcx4MF, Family::mcx4H),
                         [](const auto& info) { return std::string(familyPrefix(info.param)).substr(0, 6); });

TEST(Simulator, WorksBehindTheRecorder) {
    ui::VirtualClock clock;
    SimulatedModules sim{clock};
    CallRecorder recorder{&sim};
    GenericLibraries generic{recorder};
    const Libraries libs = generic.libraries();
    call(libs, Family::mcx4H, Op::REGISTRATION, {7, 7});
    call(libs, Family::mcx4H, Op::SET_LP, {7, 0x102, 31});  // axis mask arrives as 8 bits: Y
    EXPECT_EQ(call(libs, Family::mcx4H, Op::GET_LP, {7, Y}), 31);
    // The recorder sits between the libraries and the simulator, so the 2 in SET_LP shows that
    // 0x102 was already cut to its low byte before it got there.
    EXPECT_EQ(recorder.lines(), (std::vector<std::string>{"mcx4H_REGISTRATION(7,7)", "mcx4H_SET_LP(7,2,31)",
                                                          "mcx4H_GET_LP(7,2)"}));
}

} // namespace
} // namespace tarvo::motion::sim
