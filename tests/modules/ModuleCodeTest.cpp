/*
 * Checks how a module's code byte maps to a library family, an axis count and a label, and how
 * ModuleAccess uses the current slot's code to choose the library for a call. The access tests
 * write the codes and the slot straight into the shared state, register the card, then compare
 * echoes, recorded lines and results.
 */
#include "modules/ModuleAccess.h"
#include "modules/ModuleCode.h"
#include "Fixture.h"

#include <gtest/gtest.h>

namespace tarvo::modules {
namespace {

// A code that is no module has no family, zero axes and an empty label. Case counts: 'D' is a
// module and 'd' is not.
struct CodeCase {
    int code;
    std::optional<ModuleFamily> family;
    int axes;
    const char* label;  // in slot 3
};

TEST(ModuleCode, FamilyAxesAndLabelOfEveryCode) {
    const CodeCase cases[] = {
        {'D', ModuleFamily::mcx4H, 4, "MCX-4H in Slot:3"},
        {'E', ModuleFamily::mcx4MF, 4, "MCX-4 in Slot:3"},
        {'R', ModuleFamily::mcx2MF, 2, "MCX-2 in Slot:3"},
        {'S', ModuleFamily::mcx4MF, 4, "MCX-4F in Slot:3"},
        {'U', ModuleFamily::mcx4H, 4, "MCX-4A in Slot:3"},
        {'C', std::nullopt, 0, ""},
        {0, std::nullopt, 0, ""},
        {0xFF, std::nullopt, 0, ""},
        {'d', std::nullopt, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(moduleFamily(static_cast<ModuleCode>(c.code)), c.family);
        EXPECT_EQ(axisCount(static_cast<ModuleCode>(c.code)), c.axes);
        EXPECT_EQ(moduleLabel(static_cast<ModuleCode>(c.code), 3), c.label);
    }
}

TEST(ModuleAccess, CallsGoToTheFamilyOfTheCurrentSlotAndEchoWhatWasPassed) {
    testing::ModulesFixture f;
    f.state.moduleCodes[3] = 'E';
    f.state.moduleCodes[4] = 'D';
    f.state.moduleCodes[5] = 'C';
    // callCard names the card itself, where call takes it from currentSlot.
    f.access.callCard(3, motion::Op::REGISTRATION, {3});
    f.access.callCard(4, motion::Op::REGISTRATION, {4});
    // Drops the registration lines so that the final comparison sees just the calls below.
    f.recorder.takeNew();

    f.state.currentSlot = 3;
    auto r = f.access.call(motion::Op::SET_V, {2, 20000});
    EXPECT_TRUE(r.made);
    EXPECT_EQ(r.echo(), "mcx4MF_SET_V(3,2,20000)");

    f.state.currentSlot = 4;  // the H family: 8-bit axis mask
    // Bits above the low eight are lost: 0x10F becomes 0x0F, which the echo shows as 15.
    r = f.access.call(motion::Op::SET_FILTER, {0x10F, 31, 7});
    EXPECT_EQ(r.echo(), "mcx4H_SET_FILTER(4,15,31,7)");

    f.state.currentSlot = 5;  // no module: no call, no echo
    r = f.access.call(motion::Op::SET_V, {1, 5});
    EXPECT_FALSE(r.made);
    EXPECT_TRUE(r.echo().empty());

    f.state.currentSlot = 3;  // an operation the family lacks: no call
    EXPECT_FALSE(f.access.call(motion::Op::AUTO_HOME, {1, 0, 0, 0, 0, 120000, 50000, 100, 6000}).made);

    const std::vector<std::string> expected{"mcx4MF_SET_V(3,2,20000)", "mcx4H_SET_FILTER(4,15,31,7)"};
    EXPECT_EQ(f.recorder.takeNew(), expected);
}

TEST(ModuleAccess, ReadOutComesBackFromTheModule) {
    testing::ModulesFixture f;
    f.state.moduleCodes[2] = 'R';
    f.state.currentSlot = 2;
    f.access.call(motion::Op::REGISTRATION, {2});
    f.access.call(motion::Op::SET_LP, {2, -1234});
    EXPECT_EQ(f.access.call(motion::Op::GET_LP, {2}).value, -1234);
    // The write went to axis mask 2 alone, so mask 1 still reads 0.
    EXPECT_EQ(f.access.call(motion::Op::GET_LP, {1}).value, 0);
}

} // namespace
} // namespace tarvo::modules
