/*
 * Tests the JSON form of the settings table in both directions. Tables are exported and imported
 * again and compared byte for byte, the exported object is examined for what it names and what it
 * omits, and damaged exports are refused with the path of the mistake. The damaged texts come from
 * one valid export that is changed in a single place, so a refusal can be traced to that change.
 * Blocks 0 and 8 are special: they may be absent, but must be complete when given.
 */
#include "tests/tarvo-config/Images.h"
#include "tools/tarvo-config/JsonImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <random>
#include <string>

namespace tarvo::cfgtool {
namespace {

using Json = nlohmann::ordered_json;

void expectRoundTrip(const config::ConfigTable& t, const std::string& what) {
    const config::ConfigTable back = importJson(exportJson(t));
    // ASSERT_EQ leaves only this helper, not the calling test, so the remaining tables are still
    // tried after a mismatch. It also requires the helper to return void.
    ASSERT_EQ(back.bytes, t.bytes) << what;
}

TEST(JsonImage, ExportThenImportGivesBackEveryByte) {
    expectRoundTrip(config::ConfigTable{}, "zero table");
    for (int slot = 1; slot <= 7; ++slot) {
        expectRoundTrip(testing::dialogTable(slot, 4), "dialog table, four axes, slot " + std::to_string(slot));
        expectRoundTrip(testing::dialogTable(slot, 2), "dialog table, two axes, slot " + std::to_string(slot));
    }
    // The values lie around the sign bit. Filled with 0xFF, a four-byte field is exported as -1
    // and a flag as 255; with 0x80 they are -2139062144 and 128. Reserved bytes and blocks 0 and 8
    // are filled as well.
    for (std::uint8_t fill : {0x01, 0x7F, 0x80, 0xFF}) {
        config::ConfigTable t;
        t.bytes.fill(fill);
        expectRoundTrip(t, "every byte " + std::to_string(fill));
    }
    // The fixed seed makes a failing table come up again on the next run, so the number in the
    // message is enough to find it.
    std::mt19937 rng(20261218);
    // At 0.001 about 7 of the 7488 bytes are set, which tries records that are nearly empty; at
    // 1.0 no byte is zero, so nothing may be omitted.
    for (double density : {0.001, 0.02, 0.3, 1.0})
        for (int i = 0; i < 40; ++i)
            expectRoundTrip(testing::randomTable(rng, density),
                            "random table, density " + std::to_string(density) + " #" + std::to_string(i));
}

TEST(JsonImage, ExportNamesEveryFieldAndOnlyTheBytesThatAreNotZero) {
    config::ConfigTable t = testing::dialogTable(3, 4);
    // Byte 2704 + 113 of the table. Offset 113 lies between the flag that opens the group at 112
    // and the number that follows it, so no named field covers it and it can appear only under
    // "reserved".
    t.bytes[(3 * 4 + 1) * 208 + 113] = 7;  // a reserved byte of slot 3, axis Y
    const Json j = Json::parse(exportJson(t));
    EXPECT_EQ(j["format"], "tarvo-config");
    EXPECT_EQ(j["version"], 1);
    // Slots 1 to 7 are present although only slot 3 has settings, and their records carry all
    // fields even at zero. Blocks 0 and 8 are left out as long as they are zero.
    ASSERT_EQ(j["slots"].size(), 7u);
    EXPECT_FALSE(j["slots"].contains("0"));
    EXPECT_FALSE(j["slots"].contains("8"));
    for (const auto& [slot, block] : j["slots"].items())
        for (const auto& [axis, record] : block.items())
            for (const config::AxisField& f : config::kAxisFields)
                EXPECT_TRUE(record.contains(f.name)) << slot << ' ' << axis << ' ' << f.name;
    // The key is the offset within the record written as text, and only this byte is listed: the
    // other reserved bytes are zero.
    EXPECT_EQ(j["slots"]["3"]["Y"]["reserved"], Json({{"113", 7}}));
    EXPECT_FALSE(j["slots"]["3"]["X"].contains("reserved"));
    // dialogTable stores -5000 * (a + 1), and Y is axis 1.
    EXPECT_EQ(j["slots"]["3"]["Y"]["vringValue"], -10000);

    // Byte 6661 lies in the first record of block 8. One byte that is not zero is enough to make
    // the block appear.
    t.bytes[8 * 4 * 208 + 5] = 1;  // block 8 is kept when it is not zero
    EXPECT_TRUE(Json::parse(exportJson(t))["slots"].contains("8"));
}

// A valid export of a table with settings in slot 1, changed by `edit`.
std::string editedExport(const std::function<void(Json&)>& edit) {
    Json j = Json::parse(exportJson(testing::dialogTable(1, 4)));
    edit(j);
    // The indented form puts a space after the colon, and the text replacements in the next test
    // search for exactly that spelling. Compact output would not match them.
    return j.dump(1);
}

// One damaged text with the place and wording of its refusal. The path is empty where the mistake
// concerns the whole text and not a member of it.
struct BadJson {
    const char* what;
    std::string text;
    const char* path;
    const char* message;  // a part of the message
};

TEST(JsonImage, RefusesMistakesNamingThePathOfTheFirst) {
    const std::string good = editedExport([](Json&) {});
    // Edits the text directly for mistakes that a Json object cannot hold, such as the same key
    // twice or a number above 64 bits.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string t = good;
        // Only the first match is replaced. Axis X of slot 1 alone has the maxV 150000, the others
        // being 150001 to 150003 or 0, so the path is /slots/1/X/maxV. If the text were not found,
        // replace would throw std::out_of_range.
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Limits are tried one step outside: 256 and -1 for a byte, 2147483648 and -2147483649 for 32
    // bits. In the paths, a key is escaped as in a JSON Pointer, with ~ as ~0 and / as ~1, so a/b~
    // becomes a~1b~0.
    const BadJson cases[] = {
        {"no JSON", "{\"format\": ", "", "not JSON"},
        {"empty text", "", "", "not JSON"},
        {"trailing text", good + "x", "", "not JSON"},
        {"number beyond every type", "{\"format\": 2E2222}", "", "not JSON: number overflow"},
        {"an array", "[1, 2]", "", "must be an object"},
        {"unknown top-level key", editedExport([](Json& j) { j["comment"] = "x"; }), "/comment", "not part"},
        {"missing slots", editedExport([](Json& j) { j.erase("slots"); }), "/slots", "missing"},
        {"missing format", editedExport([](Json& j) { j.erase("format"); }), "/format", "missing"},
        {"other format", editedExport([](Json& j) { j["format"] = "ini"; }), "/format", "tarvo-config"},
        {"other version", editedExport([](Json& j) { j["version"] = 2; }), "/version", "from 1 to 1"},
        {"slots an array", editedExport([](Json& j) { j["slots"] = Json::array(); }), "/slots", "must be an object"},
        {"slot 9", editedExport([](Json& j) { j["slots"]["9"] = j["slots"]["1"]; }), "/slots/9", "not a slot"},
        {"slot with a leading zero", editedExport([](Json& j) { j["slots"]["01"] = j["slots"]["1"]; }),
         "/slots/01", "not a slot"},
        {"missing slot", editedExport([](Json& j) { j["slots"].erase("4"); }), "/slots/4", "missing"},
        {"lower-case axis", editedExport([](Json& j) { j["slots"]["2"]["x"] = j["slots"]["2"]["X"]; }),
         "/slots/2/x", "not an axis"},
        {"missing axis", editedExport([](Json& j) { j["slots"]["2"].erase("U"); }), "/slots/2/U", "missing"},
        {"record a number", editedExport([](Json& j) { j["slots"]["2"]["Z"] = 0; }), "/slots/2/Z",
         "must be an object"},
        {"unknown field", editedExport([](Json& j) { j["slots"]["1"]["X"]["pulseMod"] = 1; }),
         "/slots/1/X/pulseMod", "not a field"},
        {"missing field", editedExport([](Json& j) { j["slots"]["1"]["Y"].erase("avtriEnabled"); }),
         "/slots/1/Y/avtriEnabled", "missing"},
        {"text for a number", editedExport([](Json& j) { j["slots"]["3"]["Y"]["pulseMode"] = "2"; }),
         "/slots/3/Y/pulseMode", "not a string"},
        {"fraction", editedExport([](Json& j) { j["slots"]["3"]["Y"]["maxV"] = 1.5; }), "/slots/3/Y/maxV",
         "fraction"},
        {"true for a flag", editedExport([](Json& j) { j["slots"]["3"]["Y"]["servoOn"] = true; }),
         "/slots/3/Y/servoOn", "not a boolean"},
        {"null", editedExport([](Json& j) { j["slots"]["3"]["Y"]["homeLogic"] = nullptr; }),
         "/slots/3/Y/homeLogic", "not a null"},
        {"flag above a byte", editedExport([](Json& j) { j["slots"]["5"]["U"]["homeSet"] = 256; }),
         "/slots/5/U/homeSet", "from 0 to 255"},
        {"negative flag", editedExport([](Json& j) { j["slots"]["5"]["U"]["homeSet"] = -1; }),
         "/slots/5/U/homeSet", "from 0 to 255"},
        {"above 32 bits", editedExport([](Json& j) { j["slots"]["5"]["U"]["maxV"] = 2147483648LL; }),
         "/slots/5/U/maxV", "not 2147483648"},
        {"below 32 bits", editedExport([](Json& j) { j["slots"]["5"]["U"]["maxV"] = -2147483649LL; }),
         "/slots/5/U/maxV", "not -2147483649"},
        {"above 64 bits", replaced("\"maxV\": 150000", "\"maxV\": 18446744073709551616"), "/slots/1/X/maxV",
         "must be an integer"},
        {"reserved offset inside a field",
         editedExport([](Json& j) { j["slots"]["6"]["X"]["reserved"] = {{"4", 1}}; }),
         "/slots/6/X/reserved/4", "not the offset of a reserved byte"},
        {"reserved offset past the record",
         editedExport([](Json& j) { j["slots"]["6"]["X"]["reserved"] = {{"208", 1}}; }),
         "/slots/6/X/reserved/208", "not the offset"},
        {"reserved byte too large",
         editedExport([](Json& j) { j["slots"]["6"]["X"]["reserved"] = {{"1", 300}}; }),
         "/slots/6/X/reserved/1", "from 0 to 255"},
        {"reserved an array", editedExport([](Json& j) { j["slots"]["6"]["X"]["reserved"] = {1, 2}; }),
         "/slots/6/X/reserved", "must be an object"},
        {"repeated field", replaced("\"maxV\": 150000", "\"maxV\": 150000, \"maxV\": 1"), "/slots/1/X/maxV",
         "twice"},
        {"key with a slash", editedExport([](Json& j) { j["slots"]["1"]["X"]["a/b~"] = 1; }),
         "/slots/1/X/a~1b~0", "not a field"},
        {"nested too deeply", std::string(100000, '[') + std::string(100000, ']'), "/0/0", "nested too deeply"},
        {"first of two problems", editedExport([](Json& j) {
             // Two equal mistakes in different slots: the import must stop at the one that comes
             // first in the text and name slot 2, not slot 7.
             j["slots"]["2"]["Y"]["pulseMode"] = "x";
             j["slots"]["7"]["Y"]["pulseMode"] = "x";
         }),
         "/slots/2/Y/pulseMode", "not a string"},
    };
    for (const BadJson& c : cases) {
        try {
            importJson(c.text);
            // Reached only if the import did not throw. The loop goes on, so one run shows all
            // texts that were wrongly accepted. An exception of another type is not caught here
            // and fails the test.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ImportError& e) {
            // Comparing only the leading part suits the deeply nested case, where the expected
            // path gives just its first two steps. For the other cases the next check asks for the
            // full path.
            EXPECT_EQ(e.path().substr(0, std::string(c.path).size()), c.path) << c.what << ": " << e.what();
            if (std::string(c.what) != "nested too deeply")
                EXPECT_EQ(e.path(), c.path) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(JsonImage, BlocksZeroAndEightAreOptionalButWholeWhenGiven) {
    // ordered_json appends a new key, so block 0 stands after slot 7 in this text; the import goes
    // by the key and not by the position.
    const std::string withBlock = editedExport([](Json& j) { j["slots"]["0"] = j["slots"]["1"]; });
    const config::ConfigTable t = importJson(withBlock);
    EXPECT_EQ(t.axisRecord(0, 2), t.axisRecord(1, 2));
    // Block 8 may be missing as a whole, but once it is there an absent axis is refused just as in
    // slots 1 to 7, and the path names the axis.
    const std::string partial = editedExport([](Json& j) {
        j["slots"]["8"] = j["slots"]["1"];
        j["slots"]["8"].erase("Z");
    });
    try {
        importJson(partial);
        ADD_FAILURE() << "accepted";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.path(), "/slots/8/Z");
    }
}

} // namespace
} // namespace tarvo::cfgtool
