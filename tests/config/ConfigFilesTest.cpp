// Configuration files: the image saved and loaded, the calls that loading applies, the errors.
#include "tests/config/ConfigFixture.h"

#include "config/ConfigFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::testing {
namespace {

using config::AxisConfig;
using config::kConfigTableSize;

// Building from an iterator pair keeps zero bytes, so the string has the table's full length and
// can be compared with a file's raw contents.
std::string imageOf(const config::ConfigTable& t) { return std::string(t.bytes.begin(), t.bytes.end()); }

// Byte i is (i * 7 + 3) modulo 256: 3, 10, 17 and so on, with i = 37 giving 262, stored as 6.
// Neighbouring bytes differ, so a shifted or partly copied image does not compare equal.
config::ConfigTable patterned() {
    config::ConfigTable t;
    for (std::size_t i = 0; i < t.bytes.size(); ++i) t.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return t;
}

TEST(ConfigFiles, FileNameFollowsTheSlotsFamily) {
    AppState s;
    const std::pair<int, const char*> cases[] = {{'D', "mcx4H_Config.ini"}, {'U', "mcx4H_Config.ini"},
                                                 {'E', "mcx4_Config.ini"},  {'S', "mcx4_Config.ini"},
                                                 {'R', "mcx2_Config.ini"}};
    for (auto [code, name] : cases) {
        s.moduleCodes[4] = static_cast<std::uint8_t>(code);
        EXPECT_EQ(config::configFileName(s, 4), name);
    }
    // The code 'C' belongs to no family with a configuration file, so the result tests false
    // instead of holding a name.
    s.moduleCodes[4] = 'C';
    EXPECT_FALSE(config::configFileName(s, 4));
}

TEST(ConfigFiles, SaveThenLoadReproducesEveryByteAndAppliesOnlyTheCurrentSlot) {
    ConfigFixture f(rackOf({{2, 'R'}, {3, 'E'}}));
    f.table() = patterned();
    f.dialog().click(cfg::kSaveConfig);
    EXPECT_EQ(f.folder.read("mcx2_Config.ini"), imageOf(patterned()));  // first module: the MCX-2
    // Clearing the table between the save and the load means that the pattern can come back only
    // from the file.
    f.table() = config::ConfigTable{};
    f.dialog().click(cfg::kLoadConfig);
    EXPECT_EQ(f.table().bytes, patterned().bytes);
    const auto calls = f.calls();
    ASSERT_FALSE(calls.empty());
    // rfind with position 0 matches at the start alone, so this is a prefix test. The prefix tells
    // the modules apart: a call for the 'E' module in slot 3 would begin with mcx4MF_.
    for (const auto& c : calls) EXPECT_EQ(c.rfind("mcx2MF_", 0), 0u) << c;
    EXPECT_TRUE(f.rows().empty());  // loading echoes nothing
}

// The slot passed to the load picks the file, here mcx4_Config.ini for the 'E' in slot 3, but the
// image in that file covers the records of the other slots too.
TEST(ConfigFiles, LoadReplacesTheRecordsOfEverySlotFromTheCurrentFamilysFile) {
    ConfigFixture f(rackOf({{2, 'R'}, {3, 'E'}}));
    config::ConfigTable fileTable;
    fileTable.updateAxisRecord(2, 1, [](AxisConfig& c) { c.homeLogic = 1; });
    f.folder.write("mcx4_Config.ini", imageOf(fileTable));
    f.select("MCX-4 in Slot:3");
    // This edit to slot 2 is not in the file. It has to vanish although the load is made for slot
    // 3, because the whole table is replaced and not merged.
    f.table().updateAxisRecord(2, 0, [](AxisConfig& c) { c.pulseMode = 5; });
    EXPECT_EQ(config::loadConfiguration(f.program().configurationDialog().services(), f.dialog(), 3), 0);
    EXPECT_EQ(f.table().bytes, fileTable.bytes);
}

// One row of the parameterised test: a module code, the record given to its axes, and the calls
// expected for the first axis, from which withBit derives those of the others.
struct ApplyCase {
    const char* what;
    int code;
    AxisConfig record;  // stored for every axis
    std::vector<std::string> perAxis;  // calls for axis bit 1 (others the same with their bit)
};

// Turns on each setting that has a flag. homeLogic and inpLogic stay 0 while their flags are 1,
// which shows that the flag decides whether a call is sent and that a value of 0 still goes out.
AxisConfig everything() {
    AxisConfig c;
    c.pulseModeSet = 1; c.pulseMode = 4;
    c.maxVEnabled = 1; c.maxV = 300000;
    c.limitSet = 1; c.limitPlusLogic = 1; c.limitMinusLogic = 1;
    c.limitStopModeSet = 1; c.limitStopMode = 1;
    c.nearHomeSet = 1; c.nearHomeLogic = 1;
    c.homeSet = 1; c.homeLogic = 0;
    c.encoderSet = 1; c.encoderChoice = 1; c.zPhaseLogic = 1;
    c.servoOn = 1;
    c.alarmEnabled = 1; c.alarmLogic = 1;
    c.inpEnabled = 1; c.inpLogic = 0;
    c.filterSet = 1; c.filterInputs = 31; c.filterDelay = 7;
    c.vringEnabled = 1; c.vringValue = 99;
    c.avtriEnabled = 1;
    return c;
}

// Rewrites the second argument, the text between the first comma and the next comma or closing
// bracket. With bit 4, "mcx4MF_SERVO_ON(6,1)" becomes "mcx4MF_SERVO_ON(6,4)"; the bracket has to
// count as an end because such calls have no third argument.
std::vector<std::string> withBit(const std::vector<std::string>& calls, int bit) {
    std::vector<std::string> out;
    for (std::string c : calls) {
        const auto comma = c.find(',');
        const auto end = c.find_first_of(",)", comma + 1);
        c.replace(comma + 1, end - comma - 1, std::to_string(bit));
        out.push_back(c);
    }
    return out;
}

class ApplyCases : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyCases, SendsEachAxisInTurnInTheFixedOrder) {
    const ApplyCase& c = GetParam();
    ConfigFixture f(rackOf({{6, c.code}}));
    config::ConfigTable t;
    // Four records are stored even for the two-axis 'R' module, so a loop that ran past its second
    // axis would send extra calls and fail the comparison.
    for (int a = 0; a < 4; ++a) t.storeAxisRecord(6, a, c.record);
    config::applyConfiguration(t, f.program().modules(), 6);
    std::vector<std::string> expected;
    const int axes = c.code == 'R' ? 2 : 4;
    for (int a = 0; a < axes; ++a) {
        // Axis 0 to 3 become the bits 1, 2, 4 and 8. One axis gets its complete list before the
        // next begins, so sending one setting to the axes in turn would not match.
        const auto calls = withBit(c.perAxis, 1 << a);
        expected.insert(expected.end(), calls.begin(), calls.end());
    }
    EXPECT_EQ(f.calls(), expected) << c.what;
}

// A clear flag suppresses most calls, but servo and AVTRI are sent in their off form, so a default
// record still yields calls. The codes 'D' and 'U' get no servo call in either state.
INSTANTIATE_TEST_SUITE_P(
    Families, ApplyCases,
    ::testing::Values(
        ApplyCase{"MCX-4, every setting", 'E', everything(),
                  {"mcx4MF_SET_PULSE_MODE(6,1,4)", "mcx4MF_SET_MAX_V(6,1,300000)", "mcx4MF_SET_HLMT(6,1,1,1)",
                   "mcx4MF_LIMITSTOP_MODE(6,1,1)", "mcx4MF_SET_NHOME(6,1,1)", "mcx4MF_SET_HOME_EDGE(6,1,0)",
                   "mcx4MF_SET_ENCODER(6,1,0,1,1)", "mcx4MF_SERVO_ON(6,1)", "mcx4MF_SET_ALARM(6,1,1,1)",
                   "mcx4MF_SET_INPOS(6,1,1,0)", "mcx4MF_SET_FILTER(6,1,31,7)", "mcx4MF_VRING_ENABLE(6,1,99)",
                   "mcx4MF_AVTRI_ENABLE(6,1)"}},
        ApplyCase{"MCX-4H, every setting: no servo call", 'D', everything(),
                  {"mcx4H_SET_PULSE_MODE(6,1,4)", "mcx4H_SET_MAX_V(6,1,300000)", "mcx4H_SET_HLMT(6,1,1,1)",
                   "mcx4H_LIMITSTOP_MODE(6,1,1)", "mcx4H_SET_NHOME(6,1,1)", "mcx4H_SET_HOME_EDGE(6,1,0)",
                   "mcx4H_SET_ENCODER(6,1,0,1,1)", "mcx4H_SET_ALARM(6,1,1,1)", "mcx4H_SET_INPOS(6,1,1,0)",
                   "mcx4H_SET_FILTER(6,1,31,7)", "mcx4H_VRING_ENABLE(6,1,99)", "mcx4H_AVTRI_ENABLE(6,1)"}},
        ApplyCase{"MCX-2, all flags clear", 'R', AxisConfig{}, {"mcx2MF_SERVO_OFF(6,1)", "mcx2MF_AVTRI_DISABLE(6,1)"}},
        ApplyCase{"MCX-4F, all flags clear", 'S', AxisConfig{},
                  {"mcx4MF_SERVO_OFF(6,1)", "mcx4MF_AVTRI_DISABLE(6,1)"}},
        ApplyCase{"MCX-4A, all flags clear", 'U', AxisConfig{}, {"mcx4H_AVTRI_DISABLE(6,1)"}}));

TEST(ConfigFiles, MissingFileLeavesTableAndModuleAsTheyWere) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    // Filling the table with the pattern first makes a reset or partial overwrite by the failed
    // load visible.
    f.table() = patterned();
    f.dialog().click(cfg::kLoadConfig);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].request.text, "Can not open the Configuration INI File");
    EXPECT_EQ(f.boxes[0].request.caption, "Error");
    EXPECT_EQ(f.table().bytes, patterned().bytes);
    EXPECT_TRUE(f.calls().empty());
}

TEST(ConfigFiles, ShortFileIsDamagedAndLongerFileGivesItsFirstImage) {
    // The sizes surround the limit: one byte short is already damaged, the exact size loads, and
    // bytes beyond the first image are ignored.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, kConfigTableSize - 1, kConfigTableSize,
                             kConfigTableSize + 1, kConfigTableSize * 3}) {
        ConfigFixture f(rackOf({{3, 'E'}}));
        std::string bytes(size, '\0');
        // The values run from 1 to 251 and start again, so byte 0 and byte 251 are both 1 and none
        // is 0.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251 + 1);
        f.folder.write("mcx4_Config.ini", bytes);
        const int result = config::loadConfiguration(f.dialog().services(), f.dialog(), 3);
        if (size < kConfigTableSize) {
            EXPECT_EQ(result, -1) << size;
            ASSERT_EQ(f.boxes.size(), 1u) << size;
            EXPECT_EQ(f.boxes[0].request.text, "The Configuration INI File is damaged");
            EXPECT_EQ(f.boxes[0].request.caption, "Error");
            // A short file must not leave its bytes in the table, so the length has to be known
            // before the table changes.
            EXPECT_EQ(f.table().bytes, config::ConfigTable{}.bytes) << size;
            EXPECT_TRUE(f.calls().empty()) << size;
        } else {
            EXPECT_EQ(result, 0) << size;
            EXPECT_TRUE(f.boxes.empty()) << size;
            EXPECT_EQ(imageOf(f.table()), bytes.substr(0, kConfigTableSize)) << size;
        }
    }
}

TEST(ConfigFiles, SaveCreatesTheMissingProgramFolderWithItsParents) {
    TempFolder root;
    const std::string folder = root.file("a/b/c");
    ConfigFixture f(rackOf({{3, 'D'}}), folder);
    f.table() = patterned();
    EXPECT_EQ(config::saveConfiguration(f.dialog().services(), f.dialog(), 3), 0);
    // The file is opened directly because the session was given another program folder, and
    // f.folder reads from the fixture's own. Binary mode keeps the bytes as they were written.
    std::ifstream in(folder + "/mcx4H_Config.ini", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, imageOf(patterned()));
}

TEST(ConfigFiles, SaveThatCannotWriteSaysSoAndStillUnlocksTheTests) {
    TempFolder root;
    root.write("plain-file", "x");
    // The path leads through a regular file, so the folder cannot be created and the save fails
    // before there is anything to write to.
    ConfigFixture f(rackOf({{3, 'E'}}), root.file("plain-file/sub"));
    f.dialog().click(cfg::kSaveConfig);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].request.text, "Can not write the Configuration INI File");
    EXPECT_EQ(f.boxes[0].request.caption, "Error");
    // The flag is set by the attempt to save, not by its success.
    EXPECT_TRUE(f.state().settingsSaved);
}

TEST(ConfigFiles, SaveFailingPartWayReportsItAndLeavesThePreviousFileUnchanged) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    f.table() = patterned();
    f.dialog().click(cfg::kSaveConfig);
    ASSERT_EQ(f.folder.read("mcx4_Config.ini"), imageOf(patterned()));
    // The second save has to carry other bytes than the first; otherwise an overwritten file could
    // not be told from an untouched one.
    f.table() = config::ConfigTable{};
    files::Faults full;
    full.writeFailsAfter = 3000;  // the disk fills up part-way
    f.session.files().injectFaults(full);
    // The first save reported its success in a box, which would otherwise sit at index 0 in front
    // of the error.
    f.boxes.clear();
    f.dialog().click(cfg::kSaveConfig);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].request.text, "Can not write the Configuration INI File");
    EXPECT_EQ(f.boxes[0].request.caption, "Error");
    EXPECT_EQ(f.folder.read("mcx4_Config.ini"), imageOf(patterned()));
    // A default-constructed directory_iterator is the end, so this counts the entries. Exactly one
    // means that the broken save left no partial file beside the good one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder.path()), {}), 1);
    EXPECT_TRUE(f.state().settingsSaved);
}

TEST(ConfigFiles, SaveReplacesALongerFileWithExactlyTheImage) {
    ConfigFixture f(rackOf({{3, 'R'}}));
    // The old file is 100 bytes longer than the image, so writing over it without cutting it would
    // leave a tail of 'x'.
    f.folder.write("mcx2_Config.ini", std::string(kConfigTableSize + 100, 'x'));
    f.table() = patterned();
    EXPECT_EQ(config::saveConfiguration(f.dialog().services(), f.dialog(), 3), 0);
    EXPECT_EQ(f.folder.read("mcx2_Config.ini"), imageOf(patterned()));
}

TEST(ConfigFiles, ReadErrorPartWayIsACannotOpenWithTheTableUntouched) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    f.folder.write("mcx4_Config.ini", imageOf(patterned()));
    files::Faults failing;
    // The read breaks off after 1000 bytes of a complete file. That must be reported as a file
    // that cannot be opened, not as a damaged one, which is the answer for a file that really ends
    // early.
    failing.readFailsAfter = 1000;
    f.session.files().injectFaults(failing);
    f.dialog().click(cfg::kLoadConfig);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].request.text, "Can not open the Configuration INI File");
    EXPECT_EQ(f.table().bytes, config::ConfigTable{}.bytes);
    EXPECT_TRUE(f.calls().empty());
}

TEST(ConfigFiles, FileNamesThatAreNoRegularFilesFailAtOnce) {
    // Opening a FIFO normally waits for the other end, and /dev/zero never reaches an end of file.
    // Code that did not look at the kind of file first would hang here instead of failing.
    for (const char* kind : {"fifo", "folder", "device"}) {
        ConfigFixture f(rackOf({{3, 'E'}}));
        const std::string path = f.folder.file("mcx4_Config.ini");
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        }
        if (std::string(kind) == "folder") std::filesystem::create_directory(path);
        if (std::string(kind) == "device") std::filesystem::create_symlink("/dev/zero", path);
        f.dialog().click(cfg::kLoadConfig);
        f.dialog().click(cfg::kSaveConfig);
        ASSERT_EQ(f.boxes.size(), 2u) << kind;
        EXPECT_EQ(f.boxes[0].request.text, "Can not open the Configuration INI File") << kind;
        EXPECT_EQ(f.boxes[1].request.text, "Can not write the Configuration INI File") << kind;
        EXPECT_EQ(f.table().bytes, config::ConfigTable{}.bytes) << kind;
    }
}

// On POSIX, replacing a file by a rename needs write permission for the folder, not for the file,
// so the save has to respect the file's own read-only mode separately.
TEST(ConfigFiles, ReadOnlyFileIsNotReplaced) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    f.folder.write("mcx4_Config.ini", imageOf(patterned()));
    ::chmod(f.folder.file("mcx4_Config.ini").c_str(), 0444);
    EXPECT_EQ(config::saveConfiguration(f.dialog().services(), f.dialog(), 3), -1);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].request.text, "Can not write the Configuration INI File");
    EXPECT_EQ(f.folder.read("mcx4_Config.ini"), imageOf(patterned()));
}

// The current folder of the process for one test.
class InFolder {
public:
    // The old folder is recorded in the initialiser list, before the body changes it. The setting
    // belongs to the process, so relative paths anywhere in the program follow it until the
    // destructor puts it back.
    explicit InFolder(const std::string& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

// directory_iterator gives no fixed order, so the names are sorted to make two listings
// comparable.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An installed program started with neither HOME nor an absolute XDG_DATA_HOME, for a user
// without an entry in the password database: it runs, says so, and keeps nothing anywhere.
TEST(ConfigFiles, WithoutADataFolderNothingIsReadOrWrittenAnywhere) {
    TempFolder current;
    // This rack file and the configuration files below are bait: a path that fell back to a bare
    // file name would find them here, and the rack or the load would then differ from what is
    // expected.
    current.write("rack.txt", "1 E\n");
    for (const char* name : {"mcx4H_Config.ini", "mcx4_Config.ini", "mcx2_Config.ini"})
        current.write(name, imageOf(patterned()));
    const std::vector<std::string> before = namesIn(current.path());
    // Declared after current, so it is destroyed first and the process leaves the temporary folder
    // before that object goes.
    InFolder here(current.path());

    app::SessionOptions options;
    options.folderSources = files::FolderSources{"/usr/bin/tarvo", true, "share", std::nullopt, std::nullopt};
    ConfigFixture f(options);
    EXPECT_EQ(f.session.startMessage(), files::kNoDataFolder);
    EXPECT_EQ(f.session.rack(), backplane::defaultRack());  // no rack.txt of the current folder
    // The default rack has its first module, an 'R', in slot 2. That makes mcx2_Config.ini the
    // file in question and explains the names checked at the end.
    EXPECT_EQ(f.state().currentSlot, 2);

    f.dialog().click(cfg::kLoadConfig);
    f.table() = patterned();
    f.dialog().click(cfg::kSaveConfig);
    ASSERT_EQ(f.boxes.size(), 2u);
    EXPECT_EQ(f.boxes[0].request.text, "Can not open the Configuration INI File");
    EXPECT_EQ(f.boxes[1].request.text, std::string("Can not write the Configuration INI File\n\n") + files::kNoDataFolder);
    EXPECT_EQ(f.boxes[1].request.caption, "Error");
    EXPECT_TRUE(f.calls().empty());
    EXPECT_TRUE(f.state().settingsSaved);
    // An unchanged listing shows that no new file, such as a temporary one, was put into the
    // current folder; the two checks below do the same for the program's own folder.
    EXPECT_EQ(namesIn(current.path()), before);
    EXPECT_FALSE(std::filesystem::exists("/usr/bin/mcx2_Config.ini"));
    EXPECT_FALSE(std::filesystem::exists("/usr/bin/.mcx2_Config.ini.tmp"));
}

} // namespace
} // namespace tarvo::testing
