// Where an installed program keeps its files: the user's data folder; a portable build keeps
// its own folder.
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

namespace tarvo::files {
namespace {

// Table-driven checks of how a program folder is picked, in three layers: the user's data folder
// from environment and account values, the choice between that folder and the executable's own,
// and the whole decision from one set of sources. The last layer also runs through FileSystem,
// which must agree with the free function. An empty string stands for no folder throughout, and
// each folder found ends in a slash. The closing tests use the running process and an explicitly
// set folder.
struct DataCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    const char* passwordHome;
    const char* folder;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class UserDataFolder : public ::testing::TestWithParam<DataCase> {};

// The first absolute path wins, in the order XDG data home, home, account home. Null, empty and
// relative values are skipped: "data" and "me" both fall through to "/home/pw/", giving
// "/home/pw/.local/share/tarvo/". An XDG folder gets only "tarvo/" appended, a home gets
// ".local/share/tarvo/", and a trailing slash on the input is not doubled.
TEST_P(UserDataFolder, FollowsTheXdgBaseDirectoriesThenTheAccountsHome) {
    const DataCase& c = GetParam();
    EXPECT_EQ(userDataFolder(c.xdgDataHome, c.home, c.passwordHome), c.folder);
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserDataFolder,
    ::testing::Values(DataCase{"XdgDataHome", "/data/me", "/home/me", "/home/pw", "/data/me/tarvo/"},
                      DataCase{"XdgDataHomeWithSlash", "/data/me/", "/home/me", nullptr, "/data/me/tarvo/"},
                      DataCase{"DefaultUnderHome", nullptr, "/home/me", "/home/pw", "/home/me/.local/share/tarvo/"},
                      DataCase{"EmptyXdgDataHome", "", "/home/me/", nullptr, "/home/me/.local/share/tarvo/"},
                      DataCase{"RelativeXdgDataHomeIsIgnored", "data", "/home/me", nullptr,
                               "/home/me/.local/share/tarvo/"},
                      DataCase{"NoHomeUsesTheAccountsHome", nullptr, nullptr, "/home/pw",
                               "/home/pw/.local/share/tarvo/"},
                      DataCase{"RelativeXdgAndHomeUseTheAccountsHome", "data", "me", "/home/pw/",
                               "/home/pw/.local/share/tarvo/"},
                      DataCase{"NoneKnown", nullptr, nullptr, nullptr, ""},
                      DataCase{"RelativeHomeAndNoAccount", nullptr, "me", nullptr, ""},
                      DataCase{"AccountWithARelativeHome", "", "", "home/pw", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
    const char* name;
    const char* exeFolder;
    bool writable;
    // Empty when no data folder could be determined.
    const char* dataFolder;
    const char* chosen;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ProgramFolderChoice : public ::testing::TestWithParam<ChoiceCase> {};

// A system folder such as "/usr/bin/" is refused even when writable, and without a data folder the
// result is empty. An unwritable folder elsewhere gives way to the data folder, but is kept when
// there is none, as "/opt/tarvo/" shows.
TEST_P(ProgramFolderChoice, PortableKeepsItsFolderInstalledUsesTheDataFolderOrNone) {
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
        ChoiceCase{"SystemFolderWithoutDataFolderIsNone", "/usr/bin/", false, "", ""},
        ChoiceCase{"WritableSystemFolderWithoutDataFolderIsNone", "/usr/local/bin/", true, "", ""},
        ChoiceCase{"UnwritablePortableFolderWithoutDataFolderStays", "/opt/tarvo/", false, "", "/opt/tarvo/"}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole decision for the ways an installed program may be started.
struct SourcesCase {
    const char* name;
    // Filled in the order executable path, whether its folder is writable, XDG data home, home,
    // account home. The last three are optional: std::nullopt means unset, which differs from set
    // but empty, though both are passed over.
    FolderSources sources;
    const char* folder;
};
void PrintTo(const SourcesCase& c, std::ostream* os) { *os << c.name; }

class ProgramFolderFromSources : public ::testing::TestWithParam<SourcesCase> {};

TEST_P(ProgramFolderFromSources, IsTheDataFolderOrNoneButNeverASystemFolder) {
    const SourcesCase& c = GetParam();
    EXPECT_EQ(resolveProgramFolder(c.sources), c.folder);
    FileSystem fs;
    fs.useFolderSources(c.sources);
    EXPECT_EQ(fs.programFolder(), c.folder);
    // A folder counts as present exactly when the expected string is not empty.
    EXPECT_EQ(fs.hasFolder(), *c.folder != '\0');
    // The executable's path is reported even in the cases that end with no folder.
    EXPECT_EQ(fs.programFilePath(), c.sources.executable);
}

const std::string kInstalled = "/usr/bin/tarvo";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolderFromSources,
    ::testing::Values(
        SourcesCase{"FromAMenu", {kInstalled, false, std::nullopt, "/home/op", "/home/op"},
                    "/home/op/.local/share/tarvo/"},
        SourcesCase{"AsRoot", {kInstalled, true, std::nullopt, "/root", "/root"}, "/root/.local/share/tarvo/"},
        SourcesCase{"NoHome", {kInstalled, true, std::nullopt, std::nullopt, "/home/op"},
                    "/home/op/.local/share/tarvo/"},
        SourcesCase{"RelativeXdgDataHomeAndNoHome", {kInstalled, true, "share", std::nullopt, "/home/op"},
                    "/home/op/.local/share/tarvo/"},
        SourcesCase{"NoHomeAndNoAccount", {kInstalled, true, std::nullopt, std::nullopt, std::nullopt}, ""},
        SourcesCase{"RelativeXdgDataHomeNoHomeNoAccount", {kInstalled, false, "share", std::nullopt, std::nullopt},
                    ""},
        SourcesCase{"EmptyHomeAndAccountWithoutHome", {kInstalled, true, "", "", ""}, ""},
        SourcesCase{"PortableBuildNeedsNoHome", {"/home/op/tarvo/build/tarvo", true, std::nullopt, std::nullopt,
                                                 std::nullopt},
                    "/home/op/tarvo/build/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramFolder, TheRunningProcessNeverGetsASystemFolder) {
    // This test executable is a portable build: its own folder.
    const FolderSources here = currentFolderSources();
    // With an empty path, rfind gives npos, adding 1 wraps to 0, and the expected folder below
    // would be an empty string.
    ASSERT_FALSE(here.executable.empty());
    FileSystem fs;
    EXPECT_EQ(fs.programFolder(), here.executable.substr(0, here.executable.rfind('/') + 1));
    // The same sources for an installed copy give no system folder.
    FolderSources installed = here;
    // Only the path changes; the writable flag and home values remain those of the real process,
    // so the outcome depends on the environment and just the prefix is checked.
    installed.executable = kInstalled;
    // Searching backwards from position 0 can match only at the start, so 0 means the folder
    // begins with "/usr/". An empty result passes too.
    EXPECT_NE(resolveProgramFolder(installed).rfind("/usr/", 0), 0u);
}

TEST(ProgramFolder, ASetFolderStandsWhateverTheExecutable) {
    FileSystem fs;
    // Given without a trailing slash, which the stored folder gains.
    fs.setProgramFolder("/tmp/somewhere");
    EXPECT_EQ(fs.programFolder(), "/tmp/somewhere/");
}

} // namespace
} // namespace tarvo::files
