// The live status: positions, their difference and speed on timer 2, the lamps on timer 3, read
// through the library of the selection.
#include "Fixture.h"

namespace tarvo::operation::test {
namespace {

// These tests fill the library's answers for a slot, select a module or axis, let fixture time
// pass, then read back the window's text fields and lamp states. The position tests compare the
// four texts in a fixed order: logic position, encoder position, difference, speed. Answers are
// keyed by slot and operation, so the slot in the selected name must match the slot answered for.
std::vector<std::string> status(Rig& r) {
    return {r.control(ids::kLogicPosition).text(), r.control(ids::kEncoderPosition).text(),
            r.control(ids::kPositionError).text(), r.control(ids::kCurrentSpeed).text()};
}

TEST(StatusMonitor, PositionsTheirDifferenceAndSpeed) {
    struct Case {
        std::int32_t lp, ep, cv;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {1000, 988, 20000, {"1000", "988", "12", "20000"}},
        {988, 1000, 0, {"988", "1000", "-12", "0"}},
        {2147483647, -1, 5, {"2147483647", "-1", "-2147483648", "5"}},  // 32-bit wrap-around
        {-2147483647 - 1, 1, -5, {"-2147483648", "1", "2147483647", "-5"}},
    };
    Rig r(rackOf({{3, 'E'}}));
    r.select("MCX-4 in Slot:3", "Axis_Z");
    EXPECT_EQ(status(r), (std::vector<std::string>{"0", "0", "0", "0"}));
    // The fields stay at "0" after the selection alone; this click starts the timer that refreshes
    // them.
    r.click(ids::kForward);
    for (const Case& c : cases) {
        r.modules.answers[{3, Op::GET_LP}] = c.lp;
        r.modules.answers[{3, Op::GET_EP}] = c.ep;
        r.modules.answers[{3, Op::GET_CV}] = c.cv;
        r.type(ids::kLogicPosition, "typed");  // replaced at the next tick
        r.wait(50);
        EXPECT_EQ(status(r), c.shown);
    }
    // Drops the calls recorded so far, so the polls checked below come from the following 50 ms
    // alone.
    r.recorder.takeNew();
    r.wait(50);
    const auto polls = r.recorder.takeNew();
    for (const char* c : {"mcx4MF_GET_LP(3,4)", "mcx4MF_GET_EP(3,4)", "mcx4MF_GET_CV(3,4)"})
        EXPECT_NE(std::find(polls.begin(), polls.end(), c), polls.end()) << c;
}

TEST(StatusMonitor, LampsFollowTheFamilyRuleOfTheSelection) {
    Rig r(rackOf({{1, 'R'}, {2, 'S'}}));
    // Bit 16 lies outside the low 16 bits, so the inputs read as 0; 0x10001 likewise reads as
    // error 1.
    r.modules.answers[{1, Op::GET_DI_ALL}] = 0x10000;  // only the low 16 bits count
    r.modules.answers[{1, Op::GET_ERROR_CODE}] = 0x10001;
    r.select("MCX-2 in Slot:1", "Axis_Y");
    r.wait(50);
    // DI 0 on an axis: EMG, ALM, LMT+ and LMT-; E 1: SLMT+.
    EXPECT_EQ(r.basic().lamps(), (LampStates{1, 0, 0, 0, 1, 1, 0, 0, 1, 1}));
    // The answers stay as they were, so the shorter lamp list comes from selecting the module
    // without an axis.
    r.select("MCX-2 in Slot:1");
    r.wait(50);
    EXPECT_EQ(r.basic().lamps(), (LampStates{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    r.modules.answers[{2, Op::GET_DI_ALL}] = 0x121;
    r.modules.answers[{2, Op::GET_ERROR_CODE}] = 2;
    r.select("MCX-4F in Slot:2", "Axis_X");
    r.wait(50);
    EXPECT_EQ(r.basic().lamps(), (LampStates{0, 1, 1, 0, 0, 0, 1, 1, 0, 0}));
    for (std::size_t i = 0; i < ids::kLamps.size(); ++i)
        EXPECT_EQ(r.control(ids::kLamps[i]).image(),
                  r.basic().lamps()[i] ? ids::kBitmapLampOn : ids::kBitmapLampOff);
}

// A selection that puts the lamps out is followed by the next tick, even when the module answers
// as it did before.
TEST(StatusMonitor, LampsPutOutByASelectionLightAgainAtTheNextTick) {
    Rig r(rackOf({{2, 'S'}}));
    r.modules.answers[{2, Op::GET_DI_ALL}] = 0x121;
    r.modules.answers[{2, Op::GET_ERROR_CODE}] = 2;
    r.select("MCX-4F in Slot:2", "Axis_X");
    r.wait(50);
    const LampStates onAxis = r.basic().lamps();
    ASSERT_NE(onAxis, LampStates{});
    for (int round = 0; round < 2; ++round) {
        r.select("MCX-4F in Slot:2");
        EXPECT_EQ(r.basic().lamps(), LampStates{});  // put out by the selection
        r.wait(50);
        EXPECT_EQ(r.basic().lamps(), onAxis);
        r.select("MCX-4F in Slot:2", "Axis_X");
        r.wait(50);
        EXPECT_EQ(r.basic().lamps(), onAxis);
    }
}

TEST(StatusMonitor, WithoutAModuleTheLampsKeepTheirStateAndTheFieldsAreWritten) {
    Rig r(rackOf({{2, 'C'}}));
    r.click(ids::kForward);  // starts timer 2
    // A marker no refresh would produce: finding "0" later proves the tick wrote the field, though
    // no library call was recorded.
    r.control(ids::kCurrentSpeed).setText("x");
    r.wait(200);
    EXPECT_TRUE(r.recorder.takeNew().empty());
    EXPECT_EQ(r.control(ids::kCurrentSpeed).text(), "0");
    EXPECT_EQ(r.basic().lamps(), LampStates{});
}

} // namespace
} // namespace tarvo::operation::test
