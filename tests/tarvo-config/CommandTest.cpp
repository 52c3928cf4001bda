/*
 * Runs the tarvo-config commands in-process through runTarvoConfig and judges them by exit status,
 * output, error text and the files they leave. The fixture first writes four images to a temporary
 * folder, and the tests that list or count folder entries depend on exactly those four. Status 0
 * means done, 1 that diff or check found something, and 2 an error. Most import tests take their
 * JSON from an export run, so a broken export fails them too.
 */
#include "tests/files/TempFolder.h"
#include "tests/tarvo-config/Images.h"
#include "tools/tarvo-config/JsonImage.h"
#include "tools/tarvo-config/Reports.h"
#include "tools/tarvo-config/TarvoConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::cfgtool {
namespace {

struct Outcome {
    // -1 lies outside the statuses 0 to 2 that the tests expect, so a result that was not filled
    // in cannot pass.
    int status = -1;
    std::string out, err;
};

Outcome run(std::vector<std::string> args) {
    // The program name goes in before the pointers are taken, because inserting can move the
    // strings and leave earlier c_str() pointers dangling.
    args.insert(args.begin(), "tarvo-config");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Outcome r;
    // Only the count bounds the array: unlike the argv of main, it has no null pointer after the
    // last argument.
    r.status = runTarvoConfig(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The iterator pair keeps zero bytes, where building from a C string would stop at the first one.
std::string bytesOf(const config::ConfigTable& t) { return std::string(t.bytes.begin(), t.bytes.end()); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An export with a text where slot 2, axis Y has its pulse mode.
std::string editJson(const std::string& exported) {
    Json j = Json::parse(exported);
    // The text "2" replaces a number, so the result is still valid JSON and its only mistake is
    // the type at /slots/2/Y/pulseMode.
    j["slots"]["2"]["Y"]["pulseMode"] = "2";
    return j.dump(2);
}

std::vector<std::string> folderEntries(const testing::TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename());
    // directory_iterator promises no order, so the names are sorted before a test compares them
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest makes a new fixture object for each test, so files written or replaced by one test do
// not reach the next. Adding a file to SetUp changes the entry counts 5 and 6 and the list of
// names expected further down.
class TarvoConfigCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("zero.ini", bytesOf(config::ConfigTable{}));
        folder.write("set.ini", bytesOf(testing::fullDialogTable()));
        // One byte under and one byte over the 7488 of a whole image, so a size comparison that is
        // off by one in either direction is noticed.
        folder.write("short.ini", std::string(7487, '\0'));
        folder.write("long.ini", std::string(7489, '\0'));
    }
    std::string file(const std::string& name) const { return folder.file(name); }

    testing::TempFolder folder;
};

TEST_F(TarvoConfigCommand, HelpForTheProgramAndEveryCommandAndAVersion) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--help"}, {"show", "--help"}, {"diff", "--help"}, {"check", "--help"}, {"export", "--help"},
             {"import", "--help"}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_TRUE(contains(r.out, "Usage: tarvo-config")) << r.out;
    }
    const std::string help = run({"--help"}).out;
    // The leading newline ties each text to the start of a line, so a match inside a sentence does
    // not count.
    for (const char* status : {"\n  0  done", "\n  1  diff", "\n  2  an error"})
        EXPECT_TRUE(contains(help, status)) << help;
    const Outcome v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_TRUE(contains(v.out, "tarvo-config ")) << v.out;
}

TEST_F(TarvoConfigCommand, UsageMistakesAreErrors) {
    // In order: no command, an unknown command, no file, a slot past the last block 8, an unknown
    // axis, one file where diff needs two, import without an output, and an unknown option. The
    // show cases name an image that exists, so the status comes from the arguments and not from a
    // failed read.
    const std::vector<std::vector<std::string>> mistakes{
        {}, {"frobnicate"}, {"show"}, {"show", file("zero.ini"), "--slot", "9"},
        {"show", file("zero.ini"), "--axis", "W"}, {"diff", file("zero.ini")},
        {"import", file("x.json")}, {"show", file("zero.ini"), "--bogus"}};
    for (const auto& args : mistakes) {
        const Outcome r = run(args);
        // The first case has no arguments, so args[0] may only be used after the check for empty.
        EXPECT_EQ(r.status, 2) << (args.empty() ? "no arguments" : args[0]);
        EXPECT_FALSE(r.err.empty());
    }
}

TEST_F(TarvoConfigCommand, ShowAndItsJson) {
    const Outcome text = run({"show", file("set.ini"), "--slot", "4", "--axis", "Z"});
    EXPECT_EQ(text.status, 0) << text.err;
    // The match runs across the line break, which also proves that pulseModeSet comes directly
    // under the record's heading.
    EXPECT_TRUE(contains(text.out, "slot 4 axis Z\n  pulseModeSet      1      set\n")) << text.out;
    EXPECT_FALSE(contains(text.out, "slot 4 axis Y")) << text.out;
    const Outcome json = run({"show", file("set.ini"), "--json"});
    EXPECT_EQ(json.status, 0);
    const auto j = Json::parse(json.out);
    // 7 slots of 4 axes give 28 records. Blocks 0 and 8 are zero in this image and add none, which
    // is why the first record belongs to slot 1.
    EXPECT_EQ(j["records"].size(), 28u);
    EXPECT_EQ(j["records"][0]["slot"], 1);
}

TEST_F(TarvoConfigCommand, ShowAndDiffRefuseAnImageOfAnotherSizeUnlessForced) {
    for (const char* name : {"short.ini", "long.ini"}) {
        const Outcome r = run({"show", file(name)});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(contains(r.err, file(name) + ": ")) << r.err;
        EXPECT_TRUE(contains(r.err, "not a whole configuration image of 7488 bytes (--force shows what is there)"))
            << r.err;
        EXPECT_EQ(run({"diff", file("zero.ini"), file(name)}).status, 2);
        EXPECT_EQ(run({"show", file(name), "--force"}).status, 0);
        // Both images hold nothing but zeros, so the size is the only difference, and it alone
        // must turn the status into 1.
        const Outcome d = run({"diff", file("zero.ini"), file(name), "--force"});
        EXPECT_EQ(d.status, 1);
        EXPECT_TRUE(contains(d.out, "size: 7488 -> ")) << d.out;
    }
}

TEST_F(TarvoConfigCommand, DiffExitsLikeDiff) {
    const Outcome same = run({"diff", file("set.ini"), file("set.ini")});
    EXPECT_EQ(same.status, 0);
    // Equal files print nothing at all, so a script can test the output as well as the status.
    EXPECT_EQ(same.out, "");
    const Outcome differ = run({"diff", file("zero.ini"), file("set.ini")});
    EXPECT_EQ(differ.status, 1);
    EXPECT_TRUE(contains(differ.out, "slot 1 axis X pulseModeSet: 0 not set -> 1 set\n")) << differ.out;
    const Outcome json = run({"diff", file("zero.ini"), file("set.ini"), "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(Json::parse(json.out)["equal"], false);
}

TEST_F(TarvoConfigCommand, CheckExitsWithWhatItFound) {
    EXPECT_EQ(run({"check", file("set.ini")}).status, 0);
    // A short image is a finding of check and gives 1, while show and diff refuse the same file
    // with 2.
    const Outcome shortFile = run({"check", file("short.ini"), "--json"});
    EXPECT_EQ(shortFile.status, 1);
    EXPECT_EQ(Json::parse(shortFile.out)["whole"], false);

    // The image has records on all four axes of slot 1, but this rack puts a two-axis module
    // there, so axis Z is reported.
    folder.write("rack.txt", "1 R\n2 E\n3 E\n4 E\n5 E\n6 E\n7 E\n");
    const Outcome rack = run({"check", file("set.ini"), "--rack", file("rack.txt")});
    EXPECT_EQ(rack.status, 1);
    EXPECT_TRUE(contains(rack.out, "slot 1 axis Z: record in use, but slot 1 holds a two-axis module")) << rack.out;
    // Slot 9 cannot be in a rack. A rack file that cannot be understood is an error with status 2,
    // not a finding about the image, and the message names its line.
    folder.write("bad-rack.txt", "9 E\n");
    const Outcome badRack = run({"check", file("set.ini"), "--rack", file("bad-rack.txt")});
    EXPECT_EQ(badRack.status, 2);
    EXPECT_TRUE(contains(badRack.err, "bad-rack.txt line 1")) << badRack.err;
}

TEST_F(TarvoConfigCommand, ExportThenImportWritesTheSameFile) {
    config::ConfigTable t = testing::fullDialogTable();
    // Bytes 3 and 7487 are reserved bytes in the first and the last record of the table, in blocks
    // 0 and 8. Both come back only if the export keeps reserved bytes and the blocks outside slots
    // 1 to 7.
    t.bytes[3] = 0xEE;
    t.bytes[7487] = 0x01;
    folder.write("odd.ini", bytesOf(t));
    const Outcome exported = run({"export", file("odd.ini")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    folder.write("odd.json", exported.out);
    const Outcome imported = run({"import", file("odd.json"), file("back.ini")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "");
    EXPECT_EQ(folder.read("back.ini"), bytesOf(t));
    EXPECT_EQ(run({"export", file("short.ini")}).status, 2);
}

TEST_F(TarvoConfigCommand, ImportReplacesAFileAndKeepsItsPermissions) {
    folder.write("zero.json", run({"export", file("zero.ini")}).out);
    // 0640 is set explicitly so that the result does not depend on the umask, and so that a
    // replacement file made with other default permissions would show.
    ASSERT_EQ(::chmod(file("set.ini").c_str(), 0640), 0);
    ASSERT_EQ(run({"import", file("zero.json"), file("set.ini")}).status, 0);
    EXPECT_EQ(folder.read("set.ini"), bytesOf(config::ConfigTable{}));
    struct stat st {};
    ASSERT_EQ(::stat(file("set.ini").c_str(), &st), 0);
    // st_mode also holds the file type, which the mask removes before the comparison.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The four images of SetUp and the JSON written above; a temporary file remaining from the
    // replacement would be a sixth name.
    const std::vector<std::string> expected{"long.ini", "set.ini", "short.ini", "zero.ini", "zero.json"};
    EXPECT_EQ(folderEntries(folder), expected);  // no new file left behind
}

TEST_F(TarvoConfigCommand, BadJsonLeavesTheOutputUntouched) {
    folder.write("bad.json", editJson(run({"export", file("zero.ini")}).out));
    const std::string before = folder.read("set.ini");
    const Outcome r = run({"import", file("bad.json"), file("set.ini")});
    EXPECT_EQ(r.status, 2);
    // The whole message is compared: the input file, the path of the value inside it, the accepted
    // range, the type found, and that the output was not written.
    EXPECT_EQ(r.err, "tarvo-config: " + file("bad.json") +
                         ": /slots/2/Y/pulseMode: must be an integer from -2147483648 to 2147483647, not a string; " +
                         file("set.ini") + " not written\n");
    EXPECT_EQ(folder.read("set.ini"), before);
    // Four images and bad.json. A partly written file under another name would raise the count.
    EXPECT_EQ(folderEntries(folder).size(), 5u);
}

TEST_F(TarvoConfigCommand, FilesThatCannotBeReadAreErrorsNamingThem) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // command that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(file("folder"));
    folder.write("locked.ini", bytesOf(config::ConfigTable{}));
    ASSERT_EQ(::chmod(file("locked.ini").c_str(), 0), 0);
    folder.write("json", run({"export", file("zero.ini")}).out);
    struct Bad {
        std::string path;
        const char* message;
    };
    std::vector<Bad> bad{{file("missing.ini"), "cannot open: No such file or directory"},
                         {file("folder"), "is a directory, not a configuration file"},
                         {file("fifo"), "is a FIFO, not a configuration file"},
                         {file("zero.ini") + "/x", "cannot open: Not a directory"},
                         {"/dev/null", "is a device, not a configuration file"}};
    // Permission bits do not stop root from reading, so the locked file is a bad case only for
    // other users.
    if (::geteuid() != 0) bad.push_back({file("locked.ini"), "cannot open: Permission denied"});
    for (const Bad& b : bad) {
        // The bad path takes each place where a command reads a file, including both sides of diff
        // and the rack file of check, while the other input is a good image.
        const std::vector<std::vector<std::string>> commands{
            {"show", b.path}, {"diff", file("zero.ini"), b.path}, {"diff", b.path, file("zero.ini")},
            {"check", b.path}, {"check", file("zero.ini"), "--rack", b.path}, {"export", b.path},
            {"import", b.path, file("out.ini")}};
        for (const auto& args : commands) {
            const Outcome r = run(args);
            EXPECT_EQ(r.status, 2) << args[0] << ' ' << b.path;
            // The message must be the same for all these commands, so the wording for an
            // unreadable file cannot differ from one to another.
            EXPECT_EQ(r.err, "tarvo-config: " + b.path + ": " + b.message + "\n") << args[0];
            EXPECT_TRUE(r.out.empty()) << args[0] << ' ' << b.path;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(file("out.ini")));
}

TEST_F(TarvoConfigCommand, ImportRefusesJsonTooLargeForAnExportUnread) {
    folder.write("huge.json", "");
    // truncate extends the empty file to one byte over the limit without writing that much data.
    // The content would not parse as JSON, so the message about the size shows that the size was
    // tested before the text.
    ASSERT_EQ(::truncate(file("huge.json").c_str(), static_cast<off_t>(kMaxJsonSize) + 1), 0);
    const Outcome r = run({"import", file("huge.json"), file("out.ini")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarvo-config: " + file("huge.json") + ": " + std::to_string(kMaxJsonSize + 1) +
                         " bytes, larger than the " + std::to_string(kMaxJsonSize) +
                         " bytes a configuration export can be\n");
    EXPECT_FALSE(std::filesystem::exists(file("out.ini")));
}

TEST_F(TarvoConfigCommand, AnOutputThatCannotBeReplacedIsAnErrorAndNothingIsWritten) {
    folder.write("zero.json", run({"export", file("zero.ini")}).out);
    std::filesystem::create_directory(file("folder"));
    // The output path is an existing folder, which must be neither replaced nor filled; it is
    // checked to be empty at the end.
    const Outcome toFolder = run({"import", file("zero.json"), file("folder")});
    EXPECT_EQ(toFolder.status, 2);
    EXPECT_EQ(toFolder.err, "tarvo-config: " + file("folder") +
                                ": cannot write: it is not a regular file that may be written; the file is as it was\n");
    // The missing parent folder must not be created on the way: the final count would include it.
    const Outcome toMissingFolder = run({"import", file("zero.json"), file("nowhere/out.ini")});
    EXPECT_EQ(toMissingFolder.status, 2);
    EXPECT_EQ(toMissingFolder.err, "tarvo-config: " + file("nowhere/out.ini") +
                                       ": cannot write: its folder is missing or a new file cannot be made there; "
                                       "the file is as it was\n");
    EXPECT_TRUE(std::filesystem::is_empty(file("folder")));
    // Four images, zero.json and the folder made above.
    EXPECT_EQ(folderEntries(folder).size(), 6u);
}

} // namespace
} // namespace tarvo::cfgtool
