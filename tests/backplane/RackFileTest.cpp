/*
 * Checks how the text of a rack file becomes module codes per slot, and how a folder's rack.txt is
 * found and read. Two tables drive the parser directly: good texts must give an exact rack and no
 * errors, bad ones an exact list of messages and the default rack. The loading tests then go
 * through real files in a temporary folder. Throughout, a single error discards the whole file,
 * while fromFile tells a file that was present, even if faulty, from one that was absent.
 */
#include "platform/backplane/RackFile.h"
#include "platform/files/FileSystem.h"
#include "tests/files/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tarvo::backplane {
namespace {

using testing::TempFolder;

// Builds the expected rack. Slots not listed keep the zero of a fresh Rack, and the slot number is
// used directly as the index, so it must lie within the codes array.
Rack rackOf(std::initializer_list<std::pair<int, std::uint8_t>> slots)
{
    Rack rack;
    for (const auto& [slot, code] : slots)
        rack[static_cast<std::size_t>(slot)] = code;
    return rack;
}

// The name becomes part of the test's name, so it must be unique in its table and hold letters and
// digits alone.
struct GoodCase {
    const char* name;
    std::string text;
    Rack rack;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a case would be printed as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class RackTextGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(RackTextGood, GivesTheRackWithoutErrors)
{
    const RackParse parse = parseRackText(GetParam().text, "rack.txt");
    // The streamed part is evaluated on failure alone, when there is at least one error; otherwise
    // front() would be called on an empty vector.
    EXPECT_TRUE(parse.errors.empty()) << parse.errors.front();
    EXPECT_EQ(parse.rack.codes, GetParam().rack.codes);
    EXPECT_TRUE(parse.fromFile);
}

// A byte order mark is split from text such as "1 E" or "axis" because a hex escape takes in all
// hex digits that follow: "\xBF1" would be read as one escape. Before "#" no split is needed. The
// axis line is accepted without an error and leaves the codes untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, RackTextGood,
    ::testing::Values(
        GoodCase{"Empty", "", Rack{}},
        GoodCase{"OnlyBlanksAndComments", "\n  \t\n# nothing here\n   # indented comment\n", Rack{}},
        GoodCase{"LettersAndNumbers", "3 E\n5 68\n", rackOf({{3, 'E'}, {5, 'D'}})},
        GoodCase{"AllSlots", "1 D\n2 E\n3 R\n4 S\n5 U\n6 0\n7 255\n",
                 rackOf({{1, 'D'}, {2, 'E'}, {3, 'R'}, {4, 'S'}, {5, 'U'}, {6, 0}, {7, 255}})},
        GoodCase{"CodeThatNamesNoModule", "2 67", rackOf({{2, 67}})},
        GoodCase{"TrailingCommentAndNoSpaceBeforeHash", "4 R# two axes\n6 S #four\n",
                 rackOf({{4, 'R'}, {6, 'S'}})},
        GoodCase{"TabsCrLfAndMissingFinalNewline", "\t1\t\tU \r\n7    R\r\n2 83",
                 rackOf({{1, 'U'}, {7, 'R'}, {2, 'S'}})},
        GoodCase{"AnyOrder", "7 E\n1 R\n", rackOf({{1, 'R'}, {7, 'E'}})},
        GoodCase{"CommentHidesWhatFollows", "3 E # 3 R\n# 3 D\n", rackOf({{3, 'E'}})},
        GoodCase{"ByteOrderMarkAtTheStart", "\xEF\xBB\xBF" "1 E\r\n2 R\r\n", rackOf({{1, 'E'}, {2, 'R'}})},
        GoodCase{"ByteOrderMarkBeforeAComment", "\xEF\xBB\xBF# bench\n3 U\n", rackOf({{3, 'U'}})},
        GoodCase{"ByteOrderMarkBeforeAnAxisLine", "\xEF\xBB\xBF" "axis 3 Y lmt+=5000\n3 E\n", rackOf({{3, 'E'}})},
        GoodCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", Rack{}}),
    [](const auto& info) { return std::string(info.param.name); });

// The errors are the complete expected list, compared with order and exact wording.
struct BadCase {
    const char* name;
    std::string text;
    std::vector<std::string> errors;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RackTextBad : public ::testing::TestWithParam<BadCase> {};

// Valid lines do not survive beside a bad one: for "3 E", "4 R", "3 D" the result is the default
// rack, not slots 3 and 4. fromFile stays true, since text was given.
TEST_P(RackTextBad, ReportsEveryBadLineAndFallsBackToTheDefaultRack)
{
    const RackParse parse = parseRackText(GetParam().text, "rack.txt");
    EXPECT_EQ(parse.errors, GetParam().errors);
    EXPECT_EQ(parse.rack.codes, defaultRack().codes);
    EXPECT_TRUE(parse.fromFile);
}

// A word of digits outside the range gets "is not 1 to 7", even one of twenty digits, which must
// not overflow into a valid slot; "x" and "-3" are no slot numbers at all. A slot set twice is an
// error even with the same code. Texts with control bytes or a NUL give their length explicitly,
// 10 and 4, because a plain literal would end at the NUL. A byte order mark is skipped once, at
// the very start; anywhere else it belongs to the word and is shown escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, RackTextBad,
    ::testing::Values(
        BadCase{"SlotZero", "0 E\n", {"rack.txt line 1: slot \"0\" is not 1 to 7"}},
        BadCase{"SlotEight", "1 E\n\n8 R\n", {"rack.txt line 3: slot \"8\" is not 1 to 7"}},
        BadCase{"HugeSlotNumber", "99999999999999999999 E",
                {"rack.txt line 1: slot \"99999999999999999999\" is not 1 to 7"}},
        BadCase{"SlotNotANumber", "x E", {"rack.txt line 1: \"x\" is not a slot number (1 to 7)"}},
        BadCase{"NegativeSlot", "-3 E", {"rack.txt line 1: \"-3\" is not a slot number (1 to 7)"}},
        BadCase{"MissingCode", "# header\n3\n", {"rack.txt line 2: slot \"3\" has no module code"}},
        BadCase{"MissingCodeBeforeComment", "3 #E\n", {"rack.txt line 1: slot \"3\" has no module code"}},
        BadCase{"LowerCaseLetter", "3 e",
                {"rack.txt line 1: \"e\" is not a module code (D, E, R, S, U or 0 to 255)"}},
        BadCase{"OtherLetter", "3 C",
                {"rack.txt line 1: \"C\" is not a module code (D, E, R, S, U or 0 to 255)"}},
        BadCase{"CodeOutOfRange", "3 256",
                {"rack.txt line 1: \"256\" is not a module code (D, E, R, S, U or 0 to 255)"}},
        BadCase{"ModuleName", "3 MCX-4",
                {"rack.txt line 1: \"MCX-4\" is not a module code (D, E, R, S, U or 0 to 255)"}},
        BadCase{"ExtraWord", "3 E 4", {"rack.txt line 1: unexpected \"4\" after the module code"}},
        BadCase{"SlotTwice", "3 E\n4 R\n3 D\n", {"rack.txt line 3: slot \"3\" is already set on line 1"}},
        BadCase{"SlotTwiceSameCode", "5 E\n5 E\n", {"rack.txt line 2: slot \"5\" is already set on line 1"}},
        BadCase{"ControlBytesAreShownEscaped", std::string("3 E\x01\n2 \xC3\xA9\n", 10),
                {"rack.txt line 1: \"E\\x01\" is not a module code (D, E, R, S, U or 0 to 255)",
                 "rack.txt line 2: \"\\xC3\\xA9\" is not a module code (D, E, R, S, U or 0 to 255)"}},
        BadCase{"NulByte", std::string("4\0 E", 4),
                {"rack.txt line 1: \"4\\x00\" is not a slot number (1 to 7)"}},
        BadCase{"LongWordIsCut", "1 " + std::string(40, 'Q'),
                {"rack.txt line 1: \"QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ...\" is not a module code "
                 "(D, E, R, S, U or 0 to 255)"}},
        BadCase{"ByteOrderMarkOnALaterLine", "1 E\n\xEF\xBB\xBF" "3 R\n",
                {"rack.txt line 2: \"\\xEF\\xBB\\xBF3\" is not a slot number (1 to 7)"}},
        BadCase{"ByteOrderMarkAfterABlank", " \xEF\xBB\xBF" "1 E\n",
                {"rack.txt line 1: \"\\xEF\\xBB\\xBF1\" is not a slot number (1 to 7)"}},
        BadCase{"SecondByteOrderMark", "\xEF\xBB\xBF\xEF\xBB\xBF" "1 E\n",
                {"rack.txt line 1: \"\\xEF\\xBB\\xBF1\" is not a slot number (1 to 7)"}},
        BadCase{"HalfAByteOrderMark", "\xEF\xBB" "1 E\n",
                {"rack.txt line 1: \"\\xEF\\xBB1\" is not a slot number (1 to 7)"}},
        BadCase{"EveryBadLineInOrder", "1 R\n9 E\n2 x\n1 D\n3 E\n",
                {"rack.txt line 2: slot \"9\" is not 1 to 7",
                 "rack.txt line 3: \"x\" is not a module code (D, E, R, S, U or 0 to 255)",
                 "rack.txt line 4: slot \"1\" is already set on line 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RackText, ErrorsNameTheGivenFile)
{
    const RackParse parse = parseRackText("\n\n 7 Z", "lab/rack-b.txt");
    ASSERT_EQ(parse.errors.size(), 1u);
    EXPECT_EQ(parse.errors[0],
              "lab/rack-b.txt line 3: \"Z\" is not a module code (D, E, R, S, U or 0 to 255)");
}

// A missing file is a normal state, not an error: the default rack comes back with an empty error
// list, and fromFile is what tells it from a file that was read.
TEST(LoadRack, WithoutRackFileGivesTheDefaultRack)
{
    TempFolder dir;
    const RackParse parse = loadRack(dir.path());
    EXPECT_FALSE(parse.fromFile);
    EXPECT_TRUE(parse.errors.empty());
    EXPECT_EQ(parse.rack.codes, defaultRack().codes);
}

// The folder is never created, yet the result is the same as for a folder without the file.
TEST(LoadRack, MissingFolderGivesTheDefaultRack)
{
    TempFolder dir;
    const RackParse parse = loadRack(dir.file("not-there"));
    EXPECT_FALSE(parse.fromFile);
    EXPECT_TRUE(parse.errors.empty());
    EXPECT_EQ(parse.rack.codes, defaultRack().codes);
}

TEST(LoadRack, ReadsRackFileFromFolderWithOrWithoutSlash)
{
    TempFolder dir;
    dir.write("rack.txt", "# bench rack\n1 U\n3 S\n");
    files::FileSystem fs;
    fs.setProgramFolder(dir.path());
    // The same folder goes in as the temporary path and as the file system object returns it, and
    // loadRack must build a working file path from both. The streamed folder tells which one
    // failed.
    for (const std::string& folder : {dir.path(), fs.programFolder()}) {
        const RackParse parse = loadRack(folder);
        EXPECT_TRUE(parse.fromFile) << folder;
        EXPECT_TRUE(parse.errors.empty()) << folder;
        EXPECT_EQ(parse.rack.codes, rackOf({{1, 'U'}, {3, 'S'}}).codes) << folder;
    }
}

// The counterpart of the missing file: an empty file is a valid description of a rack with nothing
// in it, so all codes are zero and the default is not used.
TEST(LoadRack, EmptyRackFileGivesAnEmptyRack)
{
    TempFolder dir;
    dir.write("rack.txt", "");
    const RackParse parse = loadRack(dir.path());
    EXPECT_TRUE(parse.fromFile);
    EXPECT_TRUE(parse.errors.empty());
    EXPECT_EQ(parse.rack.codes, Rack{}.codes);
}

TEST(LoadRack, BadLineInFileGivesTheDefaultRackAndTheError)
{
    TempFolder dir;
    dir.write("rack.txt", "1 U\n2 u\n");
    const RackParse parse = loadRack(dir.path());
    EXPECT_TRUE(parse.fromFile);
    EXPECT_EQ(parse.errors, std::vector<std::string>{
                                "rack.txt line 2: \"u\" is not a module code (D, E, R, S, U or 0 to 255)"});
    EXPECT_EQ(parse.rack.codes, defaultRack().codes);
}

// Takes the mark and the CR LF line ends through real file reading, where the table above tests
// the parser alone.
TEST(LoadRack, RackFileSavedWithAByteOrderMarkIsRead)
{
    TempFolder dir;
    dir.write("rack.txt", "\xEF\xBB\xBF" "1 U\r\n3 S\r\n");
    const RackParse parse = loadRack(dir.path());
    EXPECT_TRUE(parse.errors.empty()) << parse.errors.front();
    EXPECT_EQ(parse.rack.codes, rackOf({{1, 'U'}, {3, 'S'}}).codes);
}

TEST(LoadRack, UnreadableRackFileIsAnError)
{
    TempFolder dir;
    // A folder named rack.txt exists but cannot be read as a file. Unlike removed permissions,
    // this also fails for a user with full rights.
    ASSERT_TRUE(files::createFolder(dir.file("rack.txt")));
    const RackParse parse = loadRack(dir.path());
    EXPECT_TRUE(parse.fromFile);
    // The message has no line number, because the failure comes before any line is parsed.
    EXPECT_EQ(parse.errors, std::vector<std::string>{"rack.txt: cannot be read"});
    EXPECT_EQ(parse.rack.codes, defaultRack().codes);
}

TEST(LoadRack, FileOf64KiBIsReadAndOneByteMoreIsRefused)
{
    TempFolder dir;
    // A valid entry first, then comment padding up to the exact size.
    const std::string entry = "2 E\n";
    // The 2 stands for the "#" and the final newline. With 65536 bytes allowed, the sum is 4 + 1 +
    // 65530 + 1, exactly the limit.
    std::string text = entry + "#" + std::string(kMaxRackFileSize - entry.size() - 2, '-') + "\n";
    ASSERT_EQ(text.size(), kMaxRackFileSize);

    dir.write("rack.txt", text);
    RackParse parse = loadRack(dir.path());
    EXPECT_TRUE(parse.errors.empty());
    EXPECT_EQ(parse.rack.codes, rackOf({{2, 'E'}}).codes);

    // The added byte is just a blank line, which the parser would accept, so the refusal can come
    // from the size alone.
    dir.write("rack.txt", text + "\n");
    parse = loadRack(dir.path());
    EXPECT_TRUE(parse.fromFile);
    EXPECT_EQ(parse.errors, std::vector<std::string>{"rack.txt: is larger than 64 KiB"});
    EXPECT_EQ(parse.rack.codes, defaultRack().codes);
}

}  // namespace
}  // namespace tarvo::backplane
