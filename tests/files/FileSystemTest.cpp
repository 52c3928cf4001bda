/*
 * Checks how the program's folder is determined and how folders are created on disk. A FileSystem
 * reports the folder of the running executable until another one is set, and setting an empty
 * string returns it to that state. The folder it reports ends in a slash, so a file name can be
 * appended directly. createFolder works apart from that state and is checked against the real file
 * system inside a temporary folder.
 */
#include "platform/files/FileSystem.h"
#include "tests/files/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace tarvo::files {
namespace {

using testing::TempFolder;

TEST(FileSystem, DefaultFolderIsTheRunningExecutablesFolder)
{
    FileSystem fs;
    const std::string folder = fs.programFolder();
    const std::string program = fs.programFilePath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_FALSE(fs.hasProgramFolder());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It also makes the substr below valid.
    ASSERT_EQ(program.rfind(folder, 0), 0u) << program << " is not in " << folder;
    // This is the file name of the test executable itself, so renaming the build target means
    // changing it here too.
    EXPECT_EQ(program.substr(folder.size()), "files_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(program));
}

struct SetFolderCase {
    std::string given;
    std::string folder;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case. The
// quotes make a trailing slash easy to see.
void PrintTo(const SetFolderCase& c, std::ostream* os) { *os << '"' << c.given << '"'; }

class SetProgramFolder : public ::testing::TestWithParam<SetFolderCase> {};

TEST_P(SetProgramFolder, FolderGetsOneTrailingSlashAndProgramIsTarvo)
{
    FileSystem fs;
    fs.setProgramFolder(GetParam().given);
    EXPECT_TRUE(fs.hasProgramFolder());
    EXPECT_EQ(fs.programFolder(), GetParam().folder);
    EXPECT_EQ(fs.programFilePath(), GetParam().folder + "tarvo");
}

// A slash is added only where one is absent: "/tmp/run" and "/tmp/run/" give the same folder, and
// the root stays "/" instead of becoming "//". A relative path is not made absolute.
INSTANTIATE_TEST_SUITE_P(Folders, SetProgramFolder,
                         ::testing::Values(SetFolderCase{"/tmp/run", "/tmp/run/"},
                                           SetFolderCase{"/tmp/run/", "/tmp/run/"},
                                           SetFolderCase{"relative/dir", "relative/dir/"},
                                           SetFolderCase{"/", "/"}));

TEST(FileSystem, EmptyFolderGoesBackToTheExecutablesFolder)
{
    FileSystem fs;
    // Taken before any folder is set, as the value to which the empty string must lead back.
    const std::string own = fs.programFolder();
    fs.setProgramFolder("/tmp/elsewhere");
    fs.setProgramFolder("");
    EXPECT_FALSE(fs.hasProgramFolder());
    EXPECT_EQ(fs.programFolder(), own);
}

TEST(FileSystem, SetFolderLeadsFilesIntoThatFolder)
{
    TempFolder dir;
    FileSystem fs;
    fs.setProgramFolder(dir.path());
    EXPECT_EQ(fs.programFolder(), dir.path() + "/");
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the next check.
    std::ofstream(fs.programFolder() + "mcx2_Config.ini") << "x";
    EXPECT_TRUE(std::filesystem::exists(dir.file("mcx2_Config.ini")));
}

// What is at the path before createFolder runs. NoParent and EmptyPath change the path itself
// instead of putting something there.
enum class Before { Nothing, Folder, File, NoParent, EmptyPath };

struct CreateFolderCase {
    const char* name;
    Before before;
    bool result;
};

void PrintTo(const CreateFolderCase& c, std::ostream* os) { *os << c.name; }

class CreateFolder : public ::testing::TestWithParam<CreateFolderCase> {};

// An existing folder counts as success, so callers need not check first. A file of that name or a
// missing parent is a failure, and parents are not created along the way.
TEST_P(CreateFolder, TrueExactlyWhenAFolderExistsAfterwards)
{
    TempFolder dir;
    const auto& c = GetParam();
    std::string path = dir.file("target");
    switch (c.before) {
    case Before::Nothing:
        break;
    case Before::Folder:
        std::filesystem::create_directory(path);
        break;
    case Before::File:
        dir.write("target", "not a folder");
        break;
    case Before::NoParent:
        path = dir.file("missing/target");
        break;
    case Before::EmptyPath:
        path.clear();
        break;
    }
    EXPECT_EQ(createFolder(path), c.result);
    if (!path.empty()) {
        EXPECT_EQ(std::filesystem::is_directory(path), c.result);
    }
    // A failed call must also leave the file that was in the way as it was.
    if (c.before == Before::File) {
        EXPECT_EQ(dir.read("target"), "not a folder");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateFolder,
                         ::testing::Values(CreateFolderCase{"New", Before::Nothing, true},
                                           CreateFolderCase{"Existing", Before::Folder, true},
                                           CreateFolderCase{"FileInTheWay", Before::File, false},
                                           CreateFolderCase{"ParentMissing", Before::NoParent, false},
                                           CreateFolderCase{"EmptyPath", Before::EmptyPath, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::files
