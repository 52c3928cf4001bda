/*
 * Pins down the wording and the counts that the show, diff and check reports give for
 * configuration images built in memory. The report tests start from a zero table or a dialog table
 * helper, change single fields or raw bytes where needed, wrap the table with image() and pass it
 * to showImage, diffImages or checkImage. The resulting report is inspected directly and through
 * renderText, in places through toJson as well, so a change of wording breaks these tests just as
 * a change of logic does. The tests share no state, but they depend on the record layout that
 * recordByte spells out.
 */
#include "tests/tarvo-config/Images.h"
#include "tools/tarvo-config/Reports.h"

#include "resources/ConfigurationLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tarvo::cfgtool {
namespace {

// Size and table are independent here: the default size is that of a whole image, and another one
// makes the reports treat the file as too short or too long while the table itself stays complete.
ImageFile image(const config::ConfigTable& t, std::uint64_t size = kConfigTableSize) {
    ImageFile f;
    f.path = "mcx4_Config.ini";
    f.size = size;
    f.table = t;
    return f;
}

// Looks the field up by name so that the cases do not depend on its position in kAxisFields. A
// misspelt name throws, which fails the test instead of checking some other field.
std::size_t fieldIndex(const std::string& name) {
    for (std::size_t i = 0; i < config::kAxisFields.size(); ++i)
        if (name == config::kAxisFields[i].name) return i;
    throw std::invalid_argument(name);
}

// The image is 9 blocks of 4 axis records of 208 bytes, 7488 bytes in all, and the slot number is
// the block number. Slot 3, axis 1 (Y), offset 113 gives (3 * 4 + 1) * 208 + 113 = 2817.
std::size_t recordByte(int slot, int axis, std::size_t offset) { return (slot * 4 + axis) * 208 + offset; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FieldMeaning, NamesTheDialogsTexts) {
    struct Case {
        const char* field;
        std::int32_t value;
        const char* meaning;
    };
    // filterInputs is a bit mask whose groups are named from the lowest bit up: 5 is 1 + 4 and
    // names the first and third group, while 16 | 64 names the fifth and leaves 0x40 as a
    // remainder. With -1 the remainder prints as unsigned, 0xFFFFFFE0. An empty meaning, as for
    // vringValue, stands for a plain number.
    const Case cases[] = {
        {"pulseModeSet", 1, "set"},
        {"pulseModeSet", 0, "not set"},
        {"pulseModeSet", 2, "not a flag (0 or 1)"},
        {"pulseMode", 1, "\" CCW\""},
        {"pulseMode", 5, "\" PULSE (Falling Edge) / Dir -\""},
        {"pulseMode", 6, "not a list item"},
        {"pulseMode", -1, "not a list item"},
        {"encoderChoice", 3, "\"CW/CCW\""},
        {"limitStopMode", 1, "\"stop after decelerate\""},
        {"filterDelay", 7, "\"16.384*10E-3\""},
        {"limitPlusLogic", 1, "High"},
        {"alarmLogic", 0, "Low"},
        {"homeLogic", 2, "not Low or High"},
        {"servoOn", 1, "on"},
        {"avtriEnabled", 0, "off"},
        {"filterInputs", 0, "none"},
        {"filterInputs", 5, "\"EMG, LMT, ORG, SD\" + \"INP, ALM\""},
        {"filterInputs", 16 | 64, "\"IN3\" + bits 0x40 beyond the five groups"},
        {"filterInputs", -1, "\"EMG, LMT, ORG, SD\" + \"INDEX\" + \"INP, ALM\" + \"EXP+/-\" + \"IN3\" + bits "
                             "0xFFFFFFE0 beyond the five groups"},
        {"maxV", 0, "never set"},
        {"vringValue", 10000, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(meaning(fieldIndex(c.field), c.value), c.meaning) << c.field << ' ' << c.value;
}

TEST(FieldMeaning, TheDialogsListsAreTheStorableChoices) {
    // A choice the dialog can store is exactly an item of its list.
    namespace layout = tarvo::layout::configuration;
    const auto& controls = layout::dialogTemplate().controls;
    auto items = [&controls](int id) {
        return std::find_if(controls.begin(), controls.end(), [id](const auto& c) { return c.id == id; })->items.size();
    };
    const std::pair<const char*, int> lists[] = {{"pulseMode", layout::kPulseMode},
                                                 {"encoderChoice", layout::kEncoderMode},
                                                 {"limitStopMode", layout::kLimitStopMode},
                                                 {"filterDelay", layout::kFilterDelay},
                                                 {"homeLogic", layout::kHomeLogic}};
    for (const auto& [field, id] : lists) {
        const config::AxisField& f = config::kAxisFields[fieldIndex(field)];
        EXPECT_EQ(f.minValue, 0) << field;
        // Item indexes start at 0, so a list must be one longer than the largest storable value:
        // pulseMode reaches 5 and needs six items. Adding an item to the dialog without raising
        // maxValue fails here.
        EXPECT_EQ(static_cast<std::size_t>(f.maxValue) + 1, items(id)) << field;
    }
}

TEST(Show, ListsTheRecordsInUseAndSumsUpTheZeroOnes) {
    config::ConfigTable t = testing::dialogTable(3, 2);
    // Offset 113 lies directly behind the servoOn flag at 112 and belongs to no field, so a
    // non-zero byte there is listed under reserved.
    t.bytes[recordByte(3, 1, 113)] = 9;
    const ShowReport r = showImage(image(t), std::nullopt, std::nullopt);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1].slot, 3);
    EXPECT_EQ(r.records[1].axis, 1);
    ASSERT_EQ(r.records[1].fields.size(), config::kAxisFields.size());
    EXPECT_EQ(r.records[1].fields[1].field, "pulseMode");
    EXPECT_EQ(r.records[1].fields[1].value, 3);
    ASSERT_EQ(r.records[1].reserved.size(), 1u);
    EXPECT_EQ(r.records[1].reserved[0].offset, 113u);
    // Slots 1 to 7 have 28 records, and two of slot 3 are in use. The zero blocks 0 and 8 are not
    // counted, which is also why the text must mention neither.
    EXPECT_EQ(r.zeroRecords.size(), 26u);

    const std::string text = renderText(r);
    EXPECT_TRUE(contains(text, "slot 3 axis Y\n")) << text;
    EXPECT_TRUE(contains(text, "  pulseMode         3      \" PULSE (Falling Edge) / Dir +\"\n")) << text;
    EXPECT_TRUE(contains(text, "  reserved byte 113 9\n")) << text;
    EXPECT_TRUE(contains(text, "all zero: slot 1 X Y Z U, slot 2 X Y Z U, slot 3 Z U, slot 4 X Y Z U,")) << text;
    EXPECT_FALSE(contains(text, "slot 0")) << text;
    EXPECT_FALSE(contains(text, "slot 8")) << text;

    const Json j = toJson(r);
    EXPECT_EQ(j["records"][1]["fields"][1], Json({{"field", "pulseMode"}, {"value", 3},
                                                  {"meaning", "\" PULSE (Falling Edge) / Dir +\""}}));
    EXPECT_EQ(j["zeroRecords"].size(), 26u);
}

TEST(Show, ReportsUnaddressedBlocksOnlyWhenNotZero) {
    config::ConfigTable t;
    // Blocks 0 and 8 lie outside the addressed slots 1 to 7. One non-zero byte makes a record
    // there appear, while its zero neighbour, slot 0 axis X, stays out of the report.
    t.bytes[recordByte(0, 3, 0)] = 1;
    t.bytes[recordByte(8, 0, 200)] = 2;
    const std::string text = renderText(showImage(image(t), std::nullopt, std::nullopt));
    EXPECT_TRUE(contains(text, "slot 0 axis U (a block the program never addresses)\n")) << text;
    EXPECT_TRUE(contains(text, "slot 8 axis X (a block the program never addresses)\n")) << text;
    EXPECT_FALSE(contains(text, "slot 0 axis X")) << text;
}

TEST(Show, SlotAndAxisNarrowTheReport) {
    const config::ConfigTable t = testing::dialogTable(2, 4);
    // The axis argument is an index, so 1 means Y. The other three records of slot 2 are dropped
    // altogether and do not turn up in zeroRecords.
    const ShowReport r = showImage(image(t), 2, 1);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].axis, 1);
    EXPECT_TRUE(r.zeroRecords.empty());
    EXPECT_EQ(showImage(image(t), 5, std::nullopt).zeroRecords.size(), 4u);
}

TEST(Show, ShortFileSaysWhatIsMissing) {
    // The 1000 bytes present end at offset 999, so the missing range runs from 1000 to 7487, both
    // included.
    const std::string text = renderText(showImage(image(config::ConfigTable{}, 1000), std::nullopt, std::nullopt));
    EXPECT_TRUE(contains(text, "mcx4_Config.ini: 1000 bytes, not a whole configuration image of 7488 bytes; bytes "
                               "1000 to 7487 are missing and taken as 0\n"))
        << text;
}

TEST(Diff, OneLinePerDifferingFieldInRecordOrder) {
    const config::ConfigTable zero;
    config::ConfigTable b = zero;
    // Slot 4 is edited before slot 1, so the expected order can come only from walking the
    // records, not from the order of the edits.
    b.updateAxisRecord(4, 2, [](config::AxisConfig& c) {
        c.homeSet = 1;
        c.homeLogic = 1;
    });
    b.updateAxisRecord(1, 0, [](config::AxisConfig& c) { c.maxV = 7; });
    // Offset 1 belongs to no field, so its line carries bare numbers without meanings.
    b.bytes[recordByte(1, 0, 1)] = 3;
    const DiffReport r = diffImages(image(zero), image(b));
    EXPECT_FALSE(r.equal());
    EXPECT_EQ(renderText(r),
              "slot 1 axis X reserved byte 1: 0 -> 3\n"
              "slot 1 axis X maxV: 0 never set -> 7\n"
              "slot 4 axis Z homeSet: 0 not set -> 1 set\n"
              "slot 4 axis Z homeLogic: 0 Low -> 1 High\n");
    const Json j = toJson(r);
    EXPECT_EQ(j["differences"].size(), 4u);
    EXPECT_EQ(j["differences"][3], Json({{"slot", 4}, {"axis", "Z"}, {"field", "homeLogic"}, {"a", 0}, {"b", 1},
                                         {"meaningA", "Low"}, {"meaningB", "High"}}));
    EXPECT_TRUE(diffImages(image(b), image(b)).equal());
}

TEST(Diff, FilesOfOtherSizesDifferByTheirSize) {
    // Both tables are zero and the one extra byte is the whole difference, so equal() has to look
    // at the sizes as well as at the fields.
    const DiffReport r = diffImages(image(config::ConfigTable{}), image(config::ConfigTable{}, 7489));
    EXPECT_FALSE(r.equal());
    EXPECT_EQ(renderText(r), "size: 7488 -> 7489 bytes\n");
}

TEST(Check, DialogTablesHaveNoProblems) {
    for (int slot = 1; slot <= 7; ++slot) {
        EXPECT_TRUE(checkImage(image(testing::dialogTable(slot, 4)), std::nullopt).problems.empty()) << slot;
        backplane::Rack rack;
        // 'R' marks a two-axis module, so the table is built with two axes to match. Without a
        // rack, the four-axis table above passes in the same slot.
        rack[static_cast<std::size_t>(slot)] = 'R';
        EXPECT_TRUE(checkImage(image(testing::dialogTable(slot, 2)), rack).problems.empty()) << slot;
    }
}

TEST(Check, NamesEveryValueTheDialogCannotStoreWithItsPlace) {
    struct Case {
        const char* what;
        int slot, axis;
        std::size_t offset;
        std::uint8_t byte;
        const char* line;
    };
    // Numbers are stored lowest byte first, so 0x21 at the start of filterInputs reads as 33, that
    // is 1 + 32, with 32 beyond the groups. The two cases that write 0 break a pair of fields:
    // limitPlusLogic stays 1 while the minus side drops to 0, and limitStopMode stays 1 after its
    // set flag is cleared.
    const Case cases[] = {
        {"pulse mode above 5", 2, 0, 4, 6, "slot 2 axis X pulseMode = 6: not a list item (0 to 5)"},
        {"logic 2", 2, 1, 84, 2, "slot 2 axis Y homeLogic = 2: not Low (0) or High (1)"},
        {"flag 2", 5, 3, 112, 2, "slot 5 axis U servoOn = 2: not a flag (0 or 1)"},
        {"filter delay above 7", 1, 0, 168, 8, "slot 1 axis X filterDelay = 8: not a list item (0 to 7)"},
        {"filter bit beyond the groups", 1, 0, 164, 0x21,
         "slot 1 axis X filterInputs = 33: bits beyond the five input groups (1, 2, 4, 8, 16)"},
        {"encoder choice above 3", 7, 2, 100, 4, "slot 7 axis Z encoderChoice = 4: not a list item (0 to 3)"},
        {"minus logic unlike plus", 3, 1, 40, 0,
         "slot 3 axis Y limitMinusLogic = 0: unlike limitPlusLogic 1 (the dialog stores both alike)"},
        {"value without its set flag", 4, 2, 48, 0,
         "slot 4 axis Z limitStopMode = 1: stored while limitStopModeSet is 0 (the dialog sets both together)"},
        {"reserved byte", 6, 1, 207, 5, "slot 6 axis Y reserved byte 207 = 5: not 0 (the program never writes it)"},
        {"unaddressed block", 8, 3, 10, 1,
         "slot 8 axis U: record of block 8, which the program never addresses, is not zero"},
    };
    for (const Case& c : cases) {
        // A fresh table for each case keeps an earlier broken byte from adding a second problem to
        // the count.
        config::ConfigTable t = testing::fullDialogTable();
        t.bytes[recordByte(c.slot, c.axis, c.offset)] = c.byte;
        const CheckReport r = checkImage(image(t), std::nullopt);
        const std::string text = renderText(r);
        EXPECT_EQ(r.problems.size(), 1u) << c.what << '\n' << text;
        EXPECT_TRUE(contains(text, std::string(c.line) + '\n')) << c.what << '\n' << text;
        EXPECT_TRUE(contains(text, "\n1 problem\n")) << c.what << '\n' << text;
    }
}

TEST(Check, TheRackTellsWhichAxesASlotHas) {
    config::ConfigTable t = testing::dialogTable(2, 4);
    // A lone servoOn is valid by itself, as the last assertion confirms. It becomes a problem only
    // because slot 6 of the rack is left empty.
    t.updateAxisRecord(6, 0, [](config::AxisConfig& c) { c.servoOn = 1; });
    backplane::Rack rack;
    rack[2] = 'R';
    const CheckReport r = checkImage(image(t), rack);
    const std::string text = renderText(r);
    EXPECT_TRUE(contains(text, "slot 2 axis Z: record in use, but slot 2 holds a two-axis module (axes X and Y only)\n"))
        << text;
    EXPECT_TRUE(contains(text, "slot 2 axis U: record in use")) << text;
    EXPECT_TRUE(contains(text, "slot 6 axis X: record in use, but the rack has no motion module in slot 6\n")) << text;
    // Axes Z and U of slot 2 and axis X of slot 6. Axes X and Y of slot 2 fit the module.
    EXPECT_EQ(r.problems.size(), 3u) << text;
    EXPECT_TRUE(checkImage(image(t), std::nullopt).problems.empty());
}

TEST(Check, AFileOfAnotherSizeIsAProblem) {
    // An all-zero table has no problems of its own, so the size is the single complaint. The text
    // gives it twice, in the heading line and as the problem.
    const CheckReport r = checkImage(image(config::ConfigTable{}, 100), std::nullopt);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(renderText(r), "mcx4_Config.ini: 100 bytes\n"
                             "mcx4_Config.ini: 100 bytes, not a whole configuration image of 7488 bytes\n"
                             "1 problem\n");
    EXPECT_EQ(toJson(r)["whole"], false);
}

} // namespace
} // namespace tarvo::cfgtool
