// Switches written back to rack.txt: the other lines, settings and comments kept, the new text
// reading back as the switches saved; a file that is no valid rack file never overwritten.
#include "instruments/RackFileUpdate.h"
#include "platform/backplane/RackFile.h"
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/motion/sim/RackMachines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvo::instruments {
namespace {

using motion::sim::AxisSensors;
using motion::sim::SensorSpan;

// Only two spans are set here; limitMinus and nearHome keep what AxisSensors starts with. That is
// where lmt-=-1000000 and nhome=-2000 in the expected texts come from.
AxisSensors moved(std::int64_t lmtPlus, std::int64_t home) {
    AxisSensors s;
    s.limitPlus = SensorSpan::from(lmtPlus);
    s.home = SensorSpan::upTo(home);
    return s;
}

TEST(RackFileUpdate, SwitchesGoIntoTheAxisLastLineOrANewOne) {
    struct Case {
        const char* what;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"a new line at the end", "# bench\n4 E\n", "# bench\n4 E\naxis 4 Y lmt+=7000 lmt-=-1000000 nhome=-2000 home=-500\n"},
        {"no line end before it", "4 E", "4 E\naxis 4 Y lmt+=7000 lmt-=-1000000 nhome=-2000 home=-500\n"},
        {"the axis line edited, its other settings and comment kept",
         "4 E\r\naxis 4 1 index=500 lmt+=1 slmt+=900   # near the wall\r\n# end\r\n",
         "4 E\r\naxis 4 1 index=500 slmt+=900 lmt+=7000 lmt-=-1000000 nhome=-2000 home=-500   # near the wall\r\n# end\r\n"},
        {"only the last line of the axis", "4 E\naxis 4 Y home=1\naxis 4 X home=2\naxis 4 y nhome=3",
         "4 E\naxis 4 Y home=1\naxis 4 X home=2\naxis 4 y lmt+=7000 lmt-=-1000000 nhome=-2000 home=-500"},
    };
    for (const Case& c : cases) {
        // Slot 4, axis index 1, which a new line spells Y. An existing line may say 1, Y or y and
        // is found all the same, its spelling kept. The four switches go in as one block after the
        // other settings: in the third case the old lmt+=1 is gone, index=500 and slmt+=900 stay.
        const std::string got = withSwitches(c.before, {{4, 1, moved(7000, -500)}});
        EXPECT_EQ(got, c.after) << c.what;
        const backplane::RackParse p = backplane::parseRackText(got, "rack.txt");
        EXPECT_TRUE(p.errors.empty()) << c.what;
    }
}

TEST(RackFileUpdate, EverySpanShapeReadsBackAsItWasWritten) {
    // Spans bounded at both ends, none at all, and open downwards. No two are equal, so a switch
    // written under another's name would fail the comparison.
    AxisSensors s;
    s.limitPlus = {100, 200};
    s.limitMinus = SensorSpan{};  // none
    s.nearHome = SensorSpan::upTo(-50);
    s.home = {-3'500, -2'500};
    const std::string text = withSwitches("2 R\n", {{2, 0, s}});
    const backplane::RackParse p = backplane::parseRackText(text, "rack.txt");
    ASSERT_TRUE(p.errors.empty()) << text;
    ASSERT_EQ(p.machines.size(), 1u);
    const AxisSensors back = motion::sim::sensorsFor(p.machines[0]);
    EXPECT_EQ(back.limitPlus, s.limitPlus);
    EXPECT_EQ(back.limitMinus, s.limitMinus);
    EXPECT_EQ(back.nearHome, s.nearHome);
    EXPECT_EQ(back.home, s.home);
}

// A scratch program folder for one test. The path takes in the running test's name, so a Folder
// can be made only inside a test, where current_test_info() is not null.
struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("tarvo-rackfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    files::FileSystem fs;
    Folder() {
        // Folders made one after another in the same test share a path, as in the loop over the
        // bad texts, so the old content has to go before the next begins.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        fs.setProgramFolder(path.string());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    // Binary here and in get(), so line ends come back byte for byte. The temporary stream closes
    // at the end of the statement, before a save reads the file.
    void put(const std::string& text) { std::ofstream(path / "rack.txt", std::ios::binary) << text; }
    std::string get() {
        std::ifstream in(path / "rack.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

std::array<std::uint8_t, 8> codes() {
    std::array<std::uint8_t, 8> c{};
    c[2] = 'R';
    c[4] = 'E';
    c[7] = 0xFF;
    return c;
}

TEST(RackFileUpdate, AFileThatIsNoValidRackFileIsNeverOverwritten) {
    // A slot number past the eight codes, an axis setting named speed, and slot 4 given twice.
    for (const char* bad : {"9 E\n", "axis 4 X speed=5\n", "4 E\n4 R\n"}) {
        Folder f;
        f.put(bad);
        const SaveResult r = saveSwitches(f.fs, codes(), {{4, 0, moved(1, 0)}});
        EXPECT_EQ(r.outcome, SaveOutcome::Unparsable) << bad;
        EXPECT_NE(r.detail.find("rack.txt line"), std::string::npos) << r.detail;
        EXPECT_EQ(f.get(), bad);
    }
}

TEST(RackFileUpdate, WithoutRackTxtTheNewFileDescribesTheSameRack) {
    Folder f;
    ASSERT_EQ(saveSwitches(f.fs, codes(), {{4, 0, moved(12'345, -7)}}).outcome, SaveOutcome::Saved);
    const backplane::RackParse p = backplane::loadRack(f.fs.programFolder());
    ASSERT_TRUE(p.errors.empty()) << f.get();
    EXPECT_EQ(p.rack.codes, codes());
    // One machine though three slots carry codes: only slot 4 was given switches.
    ASSERT_EQ(p.machines.size(), 1u);
    EXPECT_EQ(motion::sim::sensorsFor(p.machines[0]).limitPlus, SensorSpan::from(12'345));
}

TEST(RackFileUpdate, AFailedReplaceKeepsTheOldFile) {
    Folder f;
    f.put("4 E\n");
    files::Faults faults;
    // put() writes through a plain stream, not through fs, so only the save meets this fault.
    faults.writeFailsAfter = 0;
    f.fs.injectFaults(faults);
    EXPECT_EQ(saveSwitches(f.fs, codes(), {{4, 0, moved(1, 0)}}).outcome, SaveOutcome::WriteFailed);
    EXPECT_EQ(f.get(), "4 E\n");
}

} // namespace
} // namespace tarvo::instruments
