// Where an installed program keeps its files: the user's data folder; a portable build keeps
// its own folder.
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

namespace tarvo::files {
namespace {

struct DataCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    const char* folder;
};
void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class UserDataFolder : public ::testing::TestWithParam<DataCase> {};

TEST_P(UserDataFolder, FollowsTheXdgBaseDirectories) {
    const DataCase& c = GetParam();
    EXPECT_EQ(userDataFolder(c.xdgDataHome, c.home), c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserDataFolder,
    ::testing::Values(DataCase{"XdgDataHome", "/data/me", "/home/me", "/data/me/tarvo/"},
                      DataCase{"XdgDataHomeWithSlash", "/data/me/", "/home/me", "/data/me/tarvo/"},
                      DataCase{"DefaultUnderHome", nullptr, "/home/me", "/home/me/.local/share/tarvo/"},
                      DataCase{"EmptyXdgDataHome", "", "/home/me/", "/home/me/.local/share/tarvo/"},
                      DataCase{"RelativeXdgDataHomeIsIgnored", "data", "/home/me",
                               "/home/me/.local/share/tarvo/"},
                      DataCase{"NeitherKnown", nullptr, nullptr, ""},
                      DataCase{"RelativeHome", nullptr, "me", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
    const char* name;
    const char* exeFolder;
    bool writable;
    const char* dataFolder;
    const char* chosen;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ProgramFolderChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ProgramFolderChoice, PortableKeepsItsFolderInstalledUsesTheDataFolder) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(chooseProgramFolder(c.exeFolder, c.writable, c.dataFolder), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolderChoice,
    ::testing::Values(
        ChoiceCase{"PortableBuild", "/home/me/tarvo/build/", true, "/home/me/.local/share/tarvo/",
                   "/home/me/tarvo/build/"},
        ChoiceCase{"UnwritableFolder", "/opt/tarvo/", false, "/home/me/.local/share/tarvo/",
                   "/home/me/.local/share/tarvo/"},
        ChoiceCase{"SystemFolderEvenWhenWritable", "/usr/bin/", true, "/root/.local/share/tarvo/",
                   "/root/.local/share/tarvo/"},
        ChoiceCase{"NoDataFolderKnown", "/usr/bin/", false, "", "/usr/bin/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramFolder, ASetFolderStandsWhateverTheExecutable) {
    FileSystem fs;
    fs.setProgramFolder("/tmp/somewhere");
    EXPECT_EQ(fs.programFolder(), "/tmp/somewhere/");
}

} // namespace
} // namespace tarvo::files
