/*
 * Checks the byte layout of the settings table, 9 blocks of 4 axis records of 208 bytes, and the
 * mapping from an encoder choice to its arguments. The field list is first shown to claim distinct
 * bytes; the record test then compares raw bytes with what updateAxisRecord stored and axisRecord
 * reads back.
 */
#include "state/ConfigTable.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace tarvo::config {
namespace {

TEST(ConfigTable, FieldsTileTheRecordWithoutOverlap) {
    std::set<std::size_t> used;
    for (const AxisField& f : kAxisFields) {
        ASSERT_TRUE(f.width == 1 || f.width == 4) << f.name;
        EXPECT_EQ(f.offset % 16 == 0, f.width == 1) << f.name << ": flags open their 16-byte group";
        // insert reports false for an offset already taken, so an overlap of a single byte fails
        // here.
        for (std::size_t b = f.offset; b < f.offset + f.width; ++b) EXPECT_TRUE(used.insert(b).second) << f.name;
    }
    EXPECT_EQ(used.size(), 13u + 14u * 4u);
    EXPECT_FALSE(isReservedByte(20));
    EXPECT_TRUE(isReservedByte(1));
    EXPECT_TRUE(isReservedByte(207));
}

TEST(ConfigTable, RecordsAreLittleEndianAtTheirOffsetsAndKeepReservedBytes) {
    ConfigTable t;
    t.bytes.fill(0xAB);
    t.updateAxisRecord(3, 1, [](AxisConfig& c) {
        c.maxV = 0x01020304;
        c.vringValue = -2;
        c.pulseModeSet = 1;
    });
    // Slot 3, axis 1 is record 13, which starts at byte 2704. Its low byte comes first: 0x01020304
    // puts 0x04 at offset 20 and 0x01 at 23.
    const std::size_t r = (3 * 4 + 1) * kAxisConfigSize;
    EXPECT_EQ(t.bytes[r + 20], 0x04);
    EXPECT_EQ(t.bytes[r + 23], 0x01);
    EXPECT_EQ(t.bytes[r + 180], 0xFE);
    EXPECT_EQ(t.bytes[r + 183], 0xFF);
    EXPECT_EQ(t.bytes[r + 0], 1);
    EXPECT_EQ(t.bytes[r + 1], 0xAB) << "reserved byte kept";
    EXPECT_EQ(t.bytes[r - 1], 0xAB) << "neighbouring record untouched";
    EXPECT_EQ(t.bytes[r + kAxisConfigSize], 0xAB);
    const AxisConfig c = t.axisRecord(3, 1);
    EXPECT_EQ(c.maxV, 0x01020304);
    EXPECT_EQ(c.vringValue, -2);
    // The update left homeSet alone, so it must come back as 171; a signed byte would give -85.
    EXPECT_EQ(c.homeSet, 0xAB) << "flag bytes read unsigned";
}

TEST(ConfigTable, FreshTableIsZeroAndOutOfRangeRecordsAreRefused) {
    const ConfigTable t;
    EXPECT_EQ(t.bytes.size(), 7488u);
    EXPECT_EQ(t.axisRecord(7, 3), AxisConfig{});
    EXPECT_THROW((void)t.axisRecord(9, 0), std::out_of_range);
    // Axis 4 of slot 1 would compute record 8, which is slot 2, axis 0, so the axis needs a bound
    // of its own.
    EXPECT_THROW((void)t.axisRecord(1, 4), std::out_of_range);
    EXPECT_THROW((void)t.axisRecord(-1, 0), std::out_of_range);
}

TEST(ConfigTable, EncoderArgumentsByChoice) {
    struct Case { int choice, z, mode, division; };
    // Choices 0 to 2 become the division, 3 selects mode 1, and other values fall back to 0 and 0;
    // z passes through unchanged.
    for (const Case& c : {Case{0, 1, 0, 0}, {1, 0, 0, 1}, {2, 1, 0, 2}, {3, 0, 1, 0}, {4, 1, 0, 0}, {-1, 0, 0, 0}}) {
        const EncoderArguments a = encoderArguments(c.choice, c.z);
        EXPECT_EQ(a.mode, c.mode) << c.choice;
        EXPECT_EQ(a.division, c.division) << c.choice;
        EXPECT_EQ(a.zLogic, c.z) << c.choice;
    }
}

} // namespace
} // namespace tarvo::config
