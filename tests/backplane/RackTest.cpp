/*
 * Checks the rack's starting values, the codes of the default rack and the translation of one word
 * into a module code. The word table runs each entry through parseModuleCode, where an empty
 * optional means the word is refused.
 */
#include "platform/backplane/Rack.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace tarvo::backplane {
namespace {

TEST(Rack, EverySlotReadsZeroUnlessSet)
{
    Rack rack;
    for (std::size_t slot = 0; slot < rack.codes.size(); ++slot)
        EXPECT_EQ(rack[slot], 0) << "slot " << slot;
}

TEST(Rack, DefaultRackHoldsThreeModulesAndAFloatingSlot)
{
    // Codes 82, 69 and 68 are the letters R, E and D, in slots 2, 4 and 6; slot 7 reads 0xFF and
    // the rest zero.
    const Rack rack = defaultRack();
    const std::array<std::uint8_t, 8> expected{0, 0, 82, 0, 69, 0, 68, 0xFF};
    EXPECT_EQ(rack.codes, expected);
}

struct CodeCase {
    std::string word;
    std::optional<std::uint8_t> code;
};

// PrintToString quotes and escapes the word, so blanks and a NUL stay visible in a failure.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.word); }

class ParseModuleCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ParseModuleCode, AcceptsTheFiveLettersAndDecimalBytesOnly)
{
    // Compares optionals, so "0", which gives code 0, stays distinct from a refused word.
    EXPECT_EQ(parseModuleCode(GetParam().word), GetParam().code) << '"' << GetParam().word << '"';
}

// "007" gives 7 but "0068" is refused although its value would fit, so length counts as well as
// range.
INSTANTIATE_TEST_SUITE_P(
    Words, ParseModuleCode,
    ::testing::Values(
        // The five module letters.
        CodeCase{"D", 68}, CodeCase{"E", 69}, CodeCase{"R", 82}, CodeCase{"S", 83}, CodeCase{"U", 85},
        // Decimal bytes, also those that name no module.
        CodeCase{"0", 0}, CodeCase{"67", 67}, CodeCase{"68", 68}, CodeCase{"255", 255},
        CodeCase{"007", 7},
        // Lower case, other letters, out of range, signs, blanks and longer words.
        CodeCase{"d", std::nullopt}, CodeCase{"e", std::nullopt}, CodeCase{"C", std::nullopt},
        CodeCase{"X", std::nullopt}, CodeCase{"DE", std::nullopt}, CodeCase{"256", std::nullopt},
        CodeCase{"1000", std::nullopt}, CodeCase{"0068", std::nullopt}, CodeCase{"-1", std::nullopt},
        CodeCase{"+5", std::nullopt}, CodeCase{"0x44", std::nullopt}, CodeCase{"", std::nullopt},
        CodeCase{" E", std::nullopt}, CodeCase{"6 8", std::nullopt},
        CodeCase{std::string("E\0", 2), std::nullopt}));

}  // namespace
}  // namespace tarvo::backplane
