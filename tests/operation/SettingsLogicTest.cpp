// The rules of the Basic Operation dialog as logic: field enabling, lamps, home step codes and the
// memory per slot and selection.
#include "operation/OperationSettings.h"

#include <gtest/gtest.h>

namespace tarvo::operation {
namespace {

using F = modules::ModuleFamily;

TEST(FieldEnabling, FollowsTheRuleAndTheCheckedProfile) {
    constexpr bool E = true, _ = false;
    struct Case {
        AccSymmetry rule;
        AccMode profile;
        F family;
        FieldEnabling expected;  // SV V A D K L P AO, on-fly V A P
    };
    const Case cases[] = {
        {AccSymmetry::Sym, AccMode::TCurve, F::mcx4MF, {E, E, E, _, _, _, E, E, E, E, E}},
        {AccSymmetry::Sym, AccMode::TCurve, F::mcx2MF, {E, E, E, _, _, _, E, E, E, E, E}},
        {AccSymmetry::Sym, AccMode::SCurve, F::mcx4H, {E, E, _, _, E, _, E, E, E, _, E}},
        {AccSymmetry::Asym, AccMode::TCurve, F::mcx2MF, {E, E, E, E, _, _, E, E, E, E, E}},
        {AccSymmetry::Asym, AccMode::TCurve, F::mcx4H, {E, E, E, E, _, _, E, E, E, E, E}},
        {AccSymmetry::Asym, AccMode::SCurve, F::mcx4MF, {E, E, _, _, E, E, E, E, E, _, E}},
        {AccSymmetry::Asym, AccMode::SCurve, F::mcx4H, {E, E, _, _, E, E, E, E, E, _, E}},
        {AccSymmetry::Asym, AccMode::SCurve, F::mcx2MF, {E, E, _, _, E, _, E, E, E, _, E}},
    };
    for (const Case& c : cases) {
        const auto e = fieldEnabling(c.rule, c.profile, c.family);
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.expected) << int(c.rule) << " " << int(c.profile) << " " << int(c.family);
    }
    EXPECT_FALSE(fieldEnabling(AccSymmetry::Sym, std::nullopt, F::mcx4MF));
    EXPECT_FALSE(fieldEnabling(AccSymmetry::Asym, std::nullopt, F::mcx2MF));
}

// Lamps in layout order: LMT-, SLMT-, HOME, NHOME, SLMT+, LMT+, DRV, RDY, ALM, EMG.
TEST(LampStates, FourAxisFamiliesReadOneBitPerLamp) {
    struct Case {
        std::uint16_t di, e;
        LampStates lit;
    };
    const Case cases[] = {
        {0x0000, 0, {}},
        {0x0121, 0, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0}},  // bits 0, 5, 8: DRV, HOME, RDY
        {0x0002, 0, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},  // LMT+
        {0x0004, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // LMT-
        {0x0008, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},  // EMG
        {0x0010, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},  // ALM
        {0x0040, 0, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},  // NHOME
        {0xFE80, 0, {}},                              // bit 7 and bits 9 to 15 show nowhere
        {0x0000, 1, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},  // SLMT+
        {0x0000, 2, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},  // SLMT-
        {0x0000, 3, {}},
    };
    for (F f : {F::mcx4MF, F::mcx4H})
        for (const Case& c : cases)
            for (bool whole : {false, true})
                EXPECT_EQ(lampStates(f, c.di, c.e, whole), c.lit) << c.di << " " << c.e;
}

TEST(LampStates, TwoAxisFamilyRule) {
    struct Case {
        std::uint16_t di, e;
        bool whole;
        LampStates lit;
    };
    const Case cases[] = {
        {0x0, 0, false, {1, 0, 0, 0, 0, 1, 0, 0, 1, 1}},  // EMG, ALM, LMT+, LMT-
        {0x0, 0, true, {}},
        {0x0, 1, true, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {0x0, 2, false, {1, 1, 0, 0, 0, 1, 0, 0, 1, 1}},
        {0x1, 0, false, {0, 0, 1, 1, 0, 1, 0, 0, 0, 0}},  // HOME, NHOME; LMT+ (bits 1..3 clear)
        {0x2, 0, false, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0}},  // NHOME, RDY
        {0x4, 0, false, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1}},  // NHOME, RDY, EMG (bits 0, 1 clear)
        {0x8, 0, false, {0, 0, 0, 1, 0, 0, 0, 0, 1, 1}},  // NHOME, ALM, EMG
        {0x8, 0, true, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {0xFFFF, 0, false, {0, 0, 1, 1, 0, 0, 0, 1, 0, 0}},  // DRV never
    };
    for (const Case& c : cases) EXPECT_EQ(lampStates(F::mcx2MF, c.di, c.e, c.whole), c.lit) << c.di;
}

TEST(HomeStepCodes, OneRowPerModeAndModeSixOutsideTheList) {
    const std::array<std::array<std::int32_t, 4>, 7> expected{{
        {2, 0, 0, 0}, {0, 2, 0, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 2, 2, 0}, {2, 2, 1, 1}}};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(homeStepCodes(i), expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(homeStepCodes(-1), expected[6]);
    EXPECT_EQ(homeStepCodes(7), expected[6]);
}

TEST(SelectionMemory, OneRecordPerSlotAndSelection) {
    SelectionMemory m;
    EXPECT_FALSE(m.record(3, 1).visited());
    m.record(3, 2).v = 7;
    EXPECT_TRUE(m.record(3, 2).visited());
    EXPECT_FALSE(m.record(3, 1).visited());
    EXPECT_FALSE(m.record(4, 2).visited());
    // 3 and 15 both name the whole module; no mask aliases a single axis.
    m.record(5, 15).p = 1;
    EXPECT_EQ(m.record(5, 3).p, 1);
    for (int mask : {1, 2, 4, 8}) EXPECT_EQ(m.record(5, mask).p, 0);
    // Only SV to AO count as a visit; home mode, HV and the flags do not.
    SelectionRecord r;
    r.hv = 5000;
    r.homeModeIndex = 6;
    r.tCurve = r.pointToPoint = r.sym = 1;
    EXPECT_FALSE(r.visited());
    r.ao = -1;
    EXPECT_TRUE(r.visited());
}

} // namespace
} // namespace tarvo::operation
