/*
 * Checks a table that keeps one interpolation record for each slot, and the free functions that
 * edit a record or derive values from it. PrepareSettings fills a blank record with the defaults
 * and keeps one that has a non-zero speed, so most table tests prepare a slot first and then
 * change it through the reference that record returns. The choose functions write a choice
 * together with its side effects. parameterEnabling and vectorSpeedMode turn mode, profile and
 * symmetry into the set of usable inputs and a mode number, and are driven from case tables.
 */
#include "interpolation/InterpolationSettings.h"

#include <gtest/gtest.h>

namespace tarvo::interpolation {
namespace {

using M = InterpolationMode;
using A = AccMode;
using S = AccSymmetry;

TEST(InterpolationSettings, FirstPreparationGivesTheDefaults) {
    InterpolationSettingsTable t;
    // A slot read before its preparation gives a default-constructed record, the state that
    // PrepareSettings takes for blank.
    EXPECT_EQ(t.record(4), InterpolationSettings{});
    t.PrepareSettings(4);
    const InterpolationSettings& s = t.record(4);
    EXPECT_EQ(s.mode, M::Linear2D);
    EXPECT_EQ(s.accMode, A::Const);
    EXPECT_EQ(s.symmetry, S::Sym);
    EXPECT_EQ(s.arcMode, ArcMode::CW);
    EXPECT_EQ(s.axis1Index, 0);
    EXPECT_EQ(s.axis2Index, 1);
    EXPECT_EQ(s.axis3Index, 2);
    // The values are positional: six speeds, then VAO, then five point values. They are written
    // out because the comparison with defaultSettings below would still pass if a default changed
    // in both places.
    const InterpolationValues expected{500, 2000, 1000, 500, 500, 10000, 20, 10000, 5000, 2000, 10000, 0};
    EXPECT_EQ(s.values, expected);
    EXPECT_EQ(s, defaultSettings());
}

TEST(InterpolationSettings, EachSlotKeepsItsOwnRecord) {
    InterpolationSettingsTable t;
    t.PrepareSettings(3);
    t.PrepareSettings(6);
    chooseMode(t.record(3), M::Circular);
    t.record(3).values.VV = 7;
    t.PrepareSettings(3);  // not blank: kept
    EXPECT_EQ(t.record(3).mode, M::Circular);
    EXPECT_EQ(t.record(3).values.VV, 7);
    EXPECT_EQ(t.record(6), defaultSettings());
    // Slot 5 lies between the two prepared slots but was not prepared itself, so it must still be
    // blank.
    EXPECT_EQ(t.record(5), InterpolationSettings{});
}

TEST(InterpolationSettings, AllSixSpeedsZeroBringsBackEveryDefault) {
    InterpolationSettingsTable t;
    t.PrepareSettings(2);
    InterpolationSettings& s = t.record(2);
    chooseMode(s, M::Linear3D);
    chooseSymmetry(s, S::Asym);
    s.axis1Index = 3;
    s.values = {0, 0, 0, 0, 0, 0, 99, 1, 2, 3, 4, 5};  // VAO and the points do not count
    EXPECT_TRUE(isBlank(s));
    t.PrepareSettings(2);
    // A blank record is replaced as a whole: the mode, symmetry, axis index and point values set
    // above are lost along with the speeds.
    EXPECT_EQ(t.record(2), defaultSettings());
}

TEST(InterpolationSettings, AnyOneSpeedKeepsTheRecord) {
    // Pointers to members let one body run for each of the six speeds, each time with a fresh
    // table.
    for (std::int32_t InterpolationValues::*speed :
         {&InterpolationValues::VSV, &InterpolationValues::VV, &InterpolationValues::VA,
          &InterpolationValues::VD, &InterpolationValues::VK, &InterpolationValues::VL}) {
        InterpolationSettingsTable t;
        t.PrepareSettings(1);
        InterpolationSettings& s = t.record(1);
        chooseMode(s, M::Circular);
        s.values = {};
        // With every other value at zero, a single speed of -1 must keep the record, so the blank
        // test has to look for non-zero, not for positive.
        s.values.*speed = -1;
        t.PrepareSettings(1);
        EXPECT_EQ(t.record(1).mode, M::Circular);
        EXPECT_EQ(t.record(1).values.*speed, -1);
    }
}

TEST(InterpolationSettings, SlotOutsideTheRackUsesAScratchRecord) {
    InterpolationSettingsTable t;
    // The record for 200 can be prepared and read back, while the loop below shows that it did not
    // land in one of the slots 1 to 7.
    t.PrepareSettings(200);
    EXPECT_EQ(t.record(200), defaultSettings());
    for (std::uint8_t slot = 1; slot <= 7; ++slot) EXPECT_EQ(t.record(slot), InterpolationSettings{});
}

TEST(InterpolationSettings, ChoicesAndTheirSideEffects) {
    InterpolationSettings s = defaultSettings();
    // Index 0 is also the default of axis 1. Choosing Linear3D has to put axis 3 back to 2, and it
    // leaves the Const profile alone.
    s.axis3Index = 0;
    chooseMode(s, M::Linear3D);
    EXPECT_EQ(s.axis3Index, 2);
    EXPECT_EQ(s.accMode, A::Const);
    chooseMode(s, M::Circular);
    EXPECT_EQ(s.accMode, A::TCurve);
    chooseMode(s, M::Linear2D);  // keeps the T-curve
    EXPECT_EQ(s.mode, M::Linear2D);
    EXPECT_EQ(s.accMode, A::TCurve);
    EXPECT_TRUE(parameterEnabling(s.mode, s.accMode, s.symmetry).symmetryRadios);
    chooseAccMode(s, A::SCurve);
    chooseSymmetry(s, S::Asym);
    chooseArcMode(s, ArcMode::CCW);
    EXPECT_EQ(s.accMode, A::SCurve);
    EXPECT_EQ(s.symmetry, S::Asym);
    EXPECT_EQ(s.arcMode, ArcMode::CCW);
}

TEST(InterpolationSettings, AxisMasksByIndex) {
    // An index from 0 to 3 gives the bit 1 << index, so 3 gives 8. Indices on either side of that
    // range give 0, which stands for no axis.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {-1, 0}, {4, 0}};
    for (auto [index, mask] : cases) EXPECT_EQ(axisMaskOfIndex(index), mask) << index;
}

TEST(InterpolationSettings, ReadAxisBoxTestsEachBoxAgainstTheOnesBeforeIt) {
    struct Case {
        int box;
        std::int32_t index;
        AxisDisposition before;
        AxisDisposition after;
        bool duplicate;
    };
    const Case cases[] = {
        {1, 1, {1, 2, 4}, {2, 2, 4}, false},  // box 1 is never tested on its own
        {2, 0, {1, 2, 4}, {1, 1, 4}, true},
        {2, 3, {1, 2, 4}, {1, 8, 4}, false},
        {2, 2, {1, 2, 4}, {1, 4, 4}, false},  // box 2 is not tested against box 3
        {3, 0, {1, 2, 4}, {1, 2, 1}, true},
        {3, 1, {1, 2, 4}, {1, 2, 2}, true},
        {3, 3, {1, 2, 4}, {1, 2, 8}, false},
        {3, -1, {1, 2, 4}, {1, 2, 0}, false},  // no selection: mask 0, no test
        {2, -1, {0, 2, 4}, {0, 0, 4}, false},
    };
    for (const Case& c : cases) {
        InterpolationSettings s = defaultSettings();
        AxisDisposition d = c.before;
        // The new mask is written to the disposition even when it clashes. Box 2 with index 0 on
        // {1, 2, 4} gets mask 1, equal to a1, so the result is true and the masks become {1, 1,
        // 4}.
        EXPECT_EQ(ReadAxisBox(s, d, c.box, c.index), c.duplicate) << c.box << ' ' << c.index;
        EXPECT_EQ(d.a1, c.after.a1);
        EXPECT_EQ(d.a2, c.after.a2);
        EXPECT_EQ(d.a3, c.after.a3);
        // The index is stored in the record for a duplicate and for -1 as well; only the return
        // value tells the caller about the clash.
        const std::int32_t stored = c.box == 1 ? s.axis1Index : c.box == 2 ? s.axis2Index : s.axis3Index;
        EXPECT_EQ(stored, c.index);
    }
}

TEST(InterpolationSettings, DispositionOfARecord) {
    InterpolationSettings s;
    s.axis1Index = 3;
    s.axis2Index = -1;
    s.axis3Index = 1;
    const AxisDisposition d = axisDispositionOf(s);
    EXPECT_EQ(d.a1, 8);
    EXPECT_EQ(d.a2, 0);
    EXPECT_EQ(d.a3, 2);
    // 8 | 0 | 2 is 10, so the box without a selection adds nothing.
    EXPECT_EQ(d.all(), 10);
}

TEST(InterpolationSettings, SpeedBoxesByModeProfileAndSymmetry) {
    struct Case {
        M mode;
        A acc;
        S sym;
        const char* on;  // VSV VV VA VD VK VL VAO as 1 and 0
    };
    // Const leaves VV, plus VSV in Linear3D, whatever the symmetry. TCurve brings in VA, and Asym
    // adds VD; SCurve brings in VK, and Asym adds VL. Circular gives the TCurve rows even when
    // Const or SCurve is passed.
    const Case cases[] = {
        {M::Linear2D, A::Const, S::Sym, "0100000"},   {M::Linear2D, A::Const, S::Asym, "0100000"},
        {M::Linear3D, A::Const, S::Sym, "1100000"},   {M::Linear3D, A::Const, S::Asym, "1100000"},
        {M::Linear2D, A::TCurve, S::Sym, "1110001"},  {M::Linear3D, A::TCurve, S::Sym, "1110001"},
        {M::Linear2D, A::TCurve, S::Asym, "1111001"}, {M::Linear3D, A::TCurve, S::Asym, "1111001"},
        {M::Linear2D, A::SCurve, S::Sym, "1100101"},  {M::Linear3D, A::SCurve, S::Sym, "1100101"},
        {M::Linear2D, A::SCurve, S::Asym, "1100111"}, {M::Linear3D, A::SCurve, S::Asym, "1100111"},
        {M::Circular, A::Const, S::Sym, "1110001"},   {M::Circular, A::SCurve, S::Sym, "1110001"},
        {M::Circular, A::TCurve, S::Asym, "1111001"}, {M::Circular, A::Const, S::Asym, "1111001"},
    };
    for (const Case& c : cases) {
        const ParameterEnabling e = parameterEnabling(c.mode, c.acc, c.sym);
        const std::string got{e.VSV ? '1' : '0', e.VV ? '1' : '0', e.VA ? '1' : '0', e.VD ? '1' : '0',
                              e.VK ? '1' : '0', e.VL ? '1' : '0', e.VAO ? '1' : '0'};
        EXPECT_EQ(got, c.on) << int(c.mode) << ' ' << int(c.acc) << ' ' << int(c.sym);
    }
}

TEST(InterpolationSettings, OtherInputsByMode) {
    struct Case {
        M mode;
        A acc;
        bool accRadios, symRadios, arcRadios, axis3AndFP3, centrePoints;
    };
    // The symmetry radios need a curve profile or Circular mode. Circular also switches the
    // profile radios off and trades the third axis for the centre points.
    const Case cases[] = {
        {M::Linear2D, A::Const, true, false, false, false, false},
        {M::Linear2D, A::TCurve, true, true, false, false, false},
        {M::Linear3D, A::Const, true, false, false, true, false},
        {M::Linear3D, A::SCurve, true, true, false, true, false},
        {M::Circular, A::Const, false, true, true, false, true},
        {M::Circular, A::TCurve, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        const ParameterEnabling e = parameterEnabling(c.mode, c.acc, S::Sym);
        EXPECT_TRUE(e.modeRadios);
        EXPECT_TRUE(e.axis1 && e.axis2 && e.FP1 && e.FP2);
        EXPECT_EQ(e.accModeRadios, c.accRadios);
        EXPECT_EQ(e.symmetryRadios, c.symRadios);
        EXPECT_EQ(e.arcRadios, c.arcRadios);
        EXPECT_EQ(e.axis3, c.axis3AndFP3);
        EXPECT_EQ(e.FP3, c.axis3AndFP3);
        EXPECT_EQ(e.CP1, c.centrePoints);
        EXPECT_EQ(e.CP2, c.centrePoints);
    }
}

TEST(InterpolationSettings, VectorSpeedModeTable) {
    struct Case {
        M mode;
        A acc;
        S sym;
        int expected;
    };
    // Each Linear3D number is its Linear2D counterpart plus 7, for example SCurve with Asym gives
    // 4 and 11. Circular looks at the symmetry alone: 5 for Sym, 6 for Asym.
    const Case cases[] = {
        {M::Linear2D, A::Const, S::Sym, 0},   {M::Linear2D, A::Const, S::Asym, 0},
        {M::Linear2D, A::TCurve, S::Sym, 1},  {M::Linear2D, A::SCurve, S::Sym, 2},
        {M::Linear2D, A::TCurve, S::Asym, 3}, {M::Linear2D, A::SCurve, S::Asym, 4},
        {M::Circular, A::TCurve, S::Sym, 5},  {M::Circular, A::Const, S::Sym, 5},
        {M::Circular, A::SCurve, S::Asym, 6}, {M::Circular, A::TCurve, S::Asym, 6},
        {M::Linear3D, A::Const, S::Asym, 7},  {M::Linear3D, A::TCurve, S::Sym, 8},
        {M::Linear3D, A::SCurve, S::Sym, 9},  {M::Linear3D, A::TCurve, S::Asym, 10},
        {M::Linear3D, A::SCurve, S::Asym, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vectorSpeedMode(c.mode, c.acc, c.sym), c.expected)
            << int(c.mode) << ' ' << int(c.acc) << ' ' << int(c.sym);
}

} // namespace
} // namespace tarvo::interpolation
