// Data exchange of signed 32-bit members with edits, the framework's prompt for a bad field, and
// the lenient "text as integer" read.
#include "TestDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tarvo::ui::testing {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Records each message box the loop reports, on top of the created and shown dialog of UiFixture.
// The base is built first, so the loop is ready when the observer is set. The observer holds this,
// so a fixture has to stay where it was built.
struct BoxFixture : UiFixture {
    std::vector<MessageBoxRecord> boxes;
    BoxFixture() {
        loop.setApplicationName("Tarvo Test");
        loop.setMessageBoxObserver([this](const MessageBoxRecord& r) { boxes.push_back(r); });
    }
};

TEST(DataExchange, WriteShowsSignedDecimal) {
    struct Case { std::int32_t value; const char* text; };
    BoxFixture f;
    for (const Case& tc : {Case{0, "0"}, Case{7, "7"}, Case{-5, "-5"}, Case{120000, "120000"},
                           Case{kMax, "2147483647"}, Case{kMin, "-2147483648"}}) {
        f.dialog.a = tc.value;
        // Halving before negating keeps the result in range: kMin / 2 is -1073741824, which
        // negates to 1073741824, while -kMin would overflow. For 7 the quotient is 3, so field B
        // shows -3.
        f.dialog.b = -(tc.value / 2);
        f.dialog.flag = tc.value & 1;
        EXPECT_TRUE(f.dialog.updateData(false));
        EXPECT_EQ(f.ctl(kEditA).text(), tc.text);
        EXPECT_EQ(f.ctl(kEditB).text(), std::to_string(-(tc.value / 2)));
        EXPECT_EQ(f.ctl(kCheck).checked(), (tc.value & 1) != 0);
    }
    EXPECT_TRUE(f.boxes.empty());
    // Writing members to the controls is no operator input, so no handler may run.
    EXPECT_TRUE(f.dialog.events.empty());
}

struct AcceptCase {
    const char* text;
    std::int32_t value;
};

class AcceptedField : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptedField, ReadsTheValue) {
    const AcceptCase& tc = GetParam();
    BoxFixture f;
    f.ctl(kEditA).setText("1");
    f.ctl(kEditB).setText(tc.text);
    f.ctl(kEditC).setText("3");
    // Field C and the check box come after B in the exchange, so their values show that the read
    // went on past it.
    f.ctl(kCheck).setChecked(true);
    EXPECT_TRUE(f.dialog.updateData(true));
    EXPECT_EQ(f.dialog.a, 1);
    EXPECT_EQ(f.dialog.b, tc.value);
    EXPECT_EQ(f.dialog.c, 3);
    EXPECT_EQ(f.dialog.flag, 1);
    EXPECT_TRUE(f.boxes.empty());
    std::int32_t parsed = 0;
    // The same text goes through the exchange, parseInt32 and textToInt, which have to agree on
    // the value.
    EXPECT_TRUE(parseInt32(tc.text, parsed));
    EXPECT_EQ(parsed, tc.value);
    EXPECT_EQ(textToInt(tc.text), tc.value);
}

// Covers blanks and tabs around the number, either sign, leading zeros and both ends of the 32-bit
// range.
INSTANTIATE_TEST_SUITE_P(Forms, AcceptedField,
                         ::testing::Values(AcceptCase{"-5", -5}, AcceptCase{" 7 ", 7}, AcceptCase{"+3", 3},
                                           AcceptCase{"2147483647", kMax}, AcceptCase{"-2147483648", kMin},
                                           AcceptCase{"0", 0}, AcceptCase{"-0", 0}, AcceptCase{"007", 7},
                                           AcceptCase{"\t12\t", 12}, AcceptCase{"  -120000", -120000}));

class RejectedField : public ::testing::TestWithParam<const char*> {};

TEST_P(RejectedField, PromptsOnceKeepsTheMemberAndStopsThere) {
    const std::string bad = GetParam();
    BoxFixture f;
    f.dialog.a = 1;
    f.dialog.b = 2;
    f.dialog.c = 3;
    // The flag starts at 0 while the box is checked, so a read that went on past field B would
    // turn it into 1.
    f.dialog.flag = 0;
    f.ctl(kEditA).setText("10");
    f.ctl(kEditB).setText(bad);
    f.ctl(kEditC).setText("30");
    f.ctl(kCheck).setChecked(true);

    EXPECT_FALSE(f.dialog.updateData(true));
    EXPECT_EQ(f.dialog.a, 10);  // read before the bad field
    EXPECT_EQ(f.dialog.b, 2);   // kept
    EXPECT_EQ(f.dialog.c, 3);   // never reached
    EXPECT_EQ(f.dialog.flag, 0);
    EXPECT_EQ(f.ctl(kEditB).text(), bad);
    // An assertion that ends the test, because boxes[0] is read next and an empty list has no such
    // element.
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].request.caption, "Tarvo Test");
    EXPECT_EQ(f.boxes[0].request.text, kIntegerPrompt);
    EXPECT_EQ(f.boxes[0].request.buttons, MessageButtons::Ok);
    EXPECT_EQ(f.boxes[0].answer, MessageAnswer::Ok);

    std::int32_t parsed = 0;
    EXPECT_FALSE(parseInt32(bad, parsed));
    // textToInt gives 0 for a text it can't read, the same as for "0"; only the result of
    // parseInt32 tells the two apart.
    EXPECT_EQ(textToInt(bad), 0);

    // Once the field is put right, the same read goes through.
    f.ctl(kEditB).setText("-20");
    EXPECT_TRUE(f.dialog.updateData(true));
    EXPECT_EQ(f.dialog.b, -20);
    EXPECT_EQ(f.dialog.c, 30);
    EXPECT_EQ(f.dialog.flag, 1);
    // Still the one box from the failed read: a good read prompts for nothing.
    EXPECT_EQ(f.boxes.size(), 1u);
}

// 2147483648 and -2147483649 lie one step outside the range, so the limits are checked exactly.
INSTANTIATE_TEST_SUITE_P(Texts, RejectedField,
                         ::testing::Values("", " ", "abc", "12x", "x12", "1 2", "2147483648", "-2147483649",
                                           "99999999999999999999", "+", "-", "++3", "--3", "-+3", "3-",
                                           "0x10", "1e3", "3.0", "1,000"));

TEST(DataExchange, FirstBadFieldIsTheOnlyOnePrompted) {
    BoxFixture f;
    f.dialog.a = 1;
    // An empty text is a bad integer too, so the read stops at the first field and the bad texts
    // in B and C bring no further boxes.
    f.ctl(kEditA).setText("");
    f.ctl(kEditB).setText("abc");
    f.ctl(kEditC).setText("12x");
    EXPECT_FALSE(f.dialog.updateData(true));
    EXPECT_EQ(f.dialog.a, 1);
    EXPECT_EQ(f.boxes.size(), 1u);
}

TEST(DataExchange, SignFollowedByTheOtherSignIsRejected) {
    for (const char* text : {"+-3", "+-0", "+-2147483648"}) {
        SCOPED_TRACE(text);
        std::int32_t parsed = 0;
        EXPECT_FALSE(parseInt32(text, parsed));
        EXPECT_EQ(textToInt(text), 0);
        // A new fixture for each text keeps the box count at 1 per text.
        BoxFixture f;
        f.dialog.a = 1;
        f.ctl(kEditA).setText(text);
        EXPECT_FALSE(f.dialog.updateData(true));
        EXPECT_EQ(f.dialog.a, 1);
        EXPECT_EQ(f.boxes.size(), 1u);
    }
}

} // namespace
} // namespace tarvo::ui::testing
