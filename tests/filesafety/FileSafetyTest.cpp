// File services that never hang and never lie: only regular files are opened, read errors are
// errors, and a replaced file is either the old one or the new one, whole.
#include "platform/backplane/RackFile.h"
#include "platform/files/File.h"
#include "tests/files/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>

namespace tarvo::files {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// These helpers each set one field of a default Faults, so that a test can name the failure where
// it is used. The count is in bytes: that many go through before the operation fails.
Faults writesFailAfter(std::size_t n)
{
    Faults f;
    f.writeFailsAfter = n;
    return f;
}
Faults readsFailAfter(std::size_t n)
{
    Faults f;
    f.readFailsAfter = n;
    return f;
}
Faults syncFails()
{
    Faults f;
    f.syncFails = true;
    return f;
}

// The old and new contents have the same length but share no byte, so comparing the contents
// reveals a mixture of the two at any position, which a size check would miss.
const std::string kOld(7488, 'o');
const std::string kNew(7488, 'n');

// A folder holding one thing of each kind that is not a regular file.
struct Specials {
    TempFolder dir;
    // Kept open while the object exists and closed before the folder is removed, since members are
    // destroyed after the destructor's body has run.
    int socketFd = -1;
    Specials()
    {
        fs::create_directory(dir.file("folder"));
        EXPECT_EQ(::mkfifo(dir.file("fifo").c_str(), 0666), 0);
        // A link gives access to a character device without the privileges that creating a device
        // node needs.
        fs::create_symlink("/dev/null", dir.file("device"));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = dir.file("socket");
        // sun_path has a small fixed size, and the copy needs one more byte for the terminator. If
        // the path does not fit, nothing is bound, no socket file appears, and the test using this
        // name passes over it.
        if (path.size() < sizeof addr.sun_path) {
            std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
            EXPECT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        }
    }
    ~Specials() { ::close(socketFd); }
    std::vector<std::string> names() const { return {"folder", "fifo", "device", "socket"}; }
};

// Opening a FIFO in the ordinary blocking way waits until the other end is opened, so a check made
// too late would hang here instead of failing. Each way in, by File, readFile or replaceFile, has
// to refuse these names.
TEST(FileSafety, WhatIsNotARegularFileFailsAtOnceForEveryAccess)
{
    Specials s;
    for (const std::string& name : s.names()) {
        // symlink_status looks at the name itself without following a link, so "device" is judged
        // by its own entry.
        if (!fs::exists(fs::symlink_status(s.dir.file(name))))
            continue;  // the socket path may be too long on this machine
        const std::string path = s.dir.file(name);
        File file;
        EXPECT_FALSE(file.openForRead(path)) << name;
        EXPECT_FALSE(file.openForWrite(path)) << name;
        EXPECT_EQ(readFile(path, 100).status, ReadStatus::CannotOpen) << name;
        const std::string bytes = "abc";
        EXPECT_EQ(replaceFile(path, bytes.data(), bytes.size()), ReplaceStatus::NotWritable) << name;
        // A replacement that renamed its new file over the special one would leave a regular file
        // here, so the status alone is not enough.
        EXPECT_FALSE(fs::is_regular_file(path)) << name;
    }
    for (const auto& e : fs::directory_iterator(s.dir.path()))
        EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
}

TEST(FileSafety, ReadErrorIsAnErrorNotTheEndOfTheFile)
{
    // Reading the process's own memory at address 0 fails with EIO.
    const ReadResult r = readFile("/proc/self/mem", 16);
    EXPECT_EQ(r.status, ReadStatus::ReadFailed);
    EXPECT_EQ(r.error, EIO);

    TempFolder dir;
    dir.write("data", kOld);
    File file;
    ASSERT_TRUE(file.openForRead(dir.file("data")));
    // The fault comes after 100 of 7488 bytes. The count alone would look like a short file, and
    // failed() is what tells the caller that the read broke off.
    file.injectFaults(readsFailAfter(100));
    std::string buffer(kOld.size(), '\0');
    EXPECT_EQ(file.read(buffer.data(), buffer.size()), 100u);
    EXPECT_TRUE(file.failed());
    // One byte before the end is the last position at which the fault can matter: 7487 fails the
    // whole read, while 7488 below lets all the requested bytes through first.
    EXPECT_EQ(readFile(dir.file("data"), 7488, readsFailAfter(7487)).status, ReadStatus::ReadFailed);
    const ReadResult whole = readFile(dir.file("data"), 7488, readsFailAfter(7488));
    EXPECT_EQ(whole.status, ReadStatus::Read);
    EXPECT_EQ(whole.bytes.size(), 7488u);
}

TEST(FileSafety, ReadGivesAtMostTheLimit)
{
    TempFolder dir;
    dir.write("data", "0123456789");
    // A file longer than the limit is cut without an error: 4 of the 10 bytes come back with
    // status Read.
    const ReadResult r = readFile(dir.file("data"), 4);
    EXPECT_EQ(r.status, ReadStatus::Read);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "0123");
    EXPECT_EQ(readFile(dir.file("missing"), 4).status, ReadStatus::CannotOpen);
}

// A generous limit costs nothing: the bytes take about the file's size (a configuration file
// read with a limit of 16 MB held 16 MB), whole files of any length, in pieces or not.
TEST(FileSafety, ReadTakesTheFilesSizeNotTheLimit)
{
    TempFolder dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{7488}, std::size_t{64 * 1024}, std::size_t{200'000}}) {
        std::string text(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        dir.write("data", text);
        const ReadResult r = readFile(dir.file("data"), 16u << 20);
        EXPECT_EQ(r.status, ReadStatus::Read) << size;
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), text) << size;
        EXPECT_LE(r.bytes.capacity(), size + 4096) << size;
        const ReadResult cut = readFile(dir.file("data"), size / 2);
        EXPECT_EQ(std::string(cut.bytes.begin(), cut.bytes.end()), text.substr(0, size / 2)) << size;
    }
}

// Everything in the folder but the named file.
std::vector<std::string> othersIn(const TempFolder& dir, const std::string& name)
{
    // Passing an empty name excludes nothing and so lists the whole folder, which is how the
    // replacement test counts all its files.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename() != name)
            out.push_back(e.path().filename().string());
    return out;
}

TEST(FileSafety, ReplaceGivesExactlyTheNewBytesAndLeavesNothingBesideThem)
{
    TempFolder dir;
    EXPECT_EQ(replaceFile(dir.file("new.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
    EXPECT_EQ(dir.read("new.ini"), kNew);
    // The old file is longer than the new contents, so writing over it without shortening it would
    // leave the tail behind.
    dir.write("long.ini", kOld + "tail beyond the image");
    EXPECT_EQ(replaceFile(dir.file("long.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
    EXPECT_EQ(dir.read("long.ini"), kNew);
    // A leftover under the fixed temporary name must neither stop the save nor survive it.
    dir.write(".stale.ini.tmp", "left over from a crash");
    EXPECT_EQ(replaceFile(dir.file("stale.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
    EXPECT_EQ(dir.read("stale.ini"), kNew);
    EXPECT_FALSE(fs::exists(dir.file(".stale.ini.tmp")));
    // Three targets were saved, so three entries mean that no temporary file remains.
    EXPECT_EQ(othersIn(dir, "").size(), 3u);
}

TEST(FileSafety, ReplaceKeepsThePermissionsAndALinkStaysALink)
{
    TempFolder dir;
    dir.write("real.ini", kOld);
    ::chmod(dir.file("real.ini").c_str(), 0640);
    // The link's target is relative and is resolved from the link's own folder. Replacing through
    // the link must put the new file at real.ini; renaming onto link.ini would turn the link into
    // a regular file and leave real.ini old.
    fs::create_symlink("real.ini", dir.file("link.ini"));
    EXPECT_EQ(replaceFile(dir.file("link.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.ini")));
    EXPECT_EQ(dir.read("real.ini"), kNew);
    // The replacement is a new file, so the old mode has to be carried over to it. The mask 07777
    // removes the file type bits and leaves the permissions with the set-id and sticky bits.
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("real.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FileSafety, WriteOrFlushFailingPartWayLeavesThePreviousFileWhole)
{
    // The write faults cover the first byte, one byte in, a point midway and the last byte (7487
    // of 7488). In the sync case the bytes are written but flushing them fails, which must also
    // prevent the rename.
    const std::vector<Faults> faults{writesFailAfter(0), writesFailAfter(1),
                                     writesFailAfter(4096), writesFailAfter(7487),
                                     syncFails()};
    for (const Faults& f : faults) {
        TempFolder dir;
        dir.write("table.ini", kOld);
        EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size(), f), ReplaceStatus::WriteFailed);
        EXPECT_EQ(dir.read("table.ini"), kOld);
        EXPECT_TRUE(othersIn(dir, "table.ini").empty());
        // Without an old file nothing is left either.
        EXPECT_EQ(replaceFile(dir.file("fresh.ini"), kNew.data(), kNew.size(), f), ReplaceStatus::WriteFailed);
        EXPECT_FALSE(fs::exists(dir.file("fresh.ini")));
        // table.ini is still the one file expected, so this rules out a partial fresh.ini as well
        // as a temporary file.
        EXPECT_TRUE(othersIn(dir, "table.ini").empty());
    }
}

TEST(FileSafety, AnotherWriterHoldingTheFileMakesTheReplaceFailWithoutTouchingIt)
{
    TempFolder dir;
    dir.write("table.ini", kOld);
    // An flock lock belongs to the open file description, so this separate open conflicts with the
    // one made by replaceFile even within the same process. A read-only descriptor is enough for
    // an exclusive lock.
    const int other = ::open(dir.file("table.ini").c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size()), ReplaceStatus::Busy);
    EXPECT_EQ(dir.read("table.ini"), kOld);
    EXPECT_TRUE(othersIn(dir, "table.ini").empty());
    ::close(other);
    // Closing the sole descriptor released the lock, so the same call now succeeds.
    EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
    EXPECT_EQ(dir.read("table.ini"), kNew);
}

// What may stand at a name of the new file: left by a killed save, by an earlier version
// (".NAME.tmp"), or put there by someone else.
enum class Obstacle { HardLink, Folder, Fifo, Symlink, DanglingSymlink, StaleFile, HeldFile, OtherUsersFile };

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
    const char* at;       // the name in the folder of table.ini
    bool forcedOnto;      // the new file's name is tried there first
    bool removed;         // a stale new file of ours: the next save clears it
};
void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }

class TempNameObstacle : public ::testing::TestWithParam<ObstacleCase> {};

// Puts an obstacle at one name in the folder and saves twice. Both saves must succeed, a file
// outside the folder that a link leads to must stay unchanged, and the obstacle must remain unless
// it is a stale file belonging to this target.
TEST_P(TempNameObstacle, IsNeitherFollowedNorWrittenAndNeverBlocksASave)
{
    const ObstacleCase& c = GetParam();
    // Changing a file's owner to another user needs privileges, so without root this row is
    // skipped rather than failed.
    if (c.obstacle == Obstacle::OtherUsersFile && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    TempFolder dir;
    // A second folder for the link targets, where any write that followed a link would show.
    TempFolder outside;
    outside.write("victim", "not yours");
    const std::string at = dir.file(c.at);
    int holder = -1;
    switch (c.obstacle) {
    case Obstacle::HardLink: fs::create_hard_link(outside.file("victim"), at); break;
    case Obstacle::Folder: fs::create_directory(at); break;
    case Obstacle::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); break;
    case Obstacle::Symlink: fs::create_symlink(outside.file("victim"), at); break;
    case Obstacle::DanglingSymlink: fs::create_symlink(outside.file("created-through-the-link"), at); break;
    case Obstacle::StaleFile: dir.write(c.at, "half a table"); break;
    case Obstacle::HeldFile:
        dir.write(c.at, "being written");
        // The descriptor and its lock are held until both saves are done, which makes the file
        // look like one that a running save is still writing.
        holder = ::open(at.c_str(), O_RDONLY);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        break;
    case Obstacle::OtherUsersFile:
        dir.write(c.at, "someone else's");
        ASSERT_EQ(::chown(at.c_str(), 4242, 4242), 0);
        break;
    }
    // With "AbC123" as the unique part, the first name tried is the one where the obstacle stands.
    // An obstacle that stays there forces the save to go on to another name.
    Faults onto;
    if (c.forcedOnto)
        onto.uniqueParts = {"AbC123"};
    // A first save creates the file, a second one replaces it.
    for (int save = 0; save < 2; ++save) {
        EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size(), onto), ReplaceStatus::Replaced)
            << "save " << save;
        EXPECT_EQ(dir.read("table.ini"), kNew);
    }
    EXPECT_EQ(outside.read("victim"), "not yours");
    EXPECT_FALSE(fs::exists(outside.file("created-through-the-link")));
    // The entry itself is examined, so a dangling link still counts as present although its target
    // does not exist.
    EXPECT_EQ(fs::exists(fs::symlink_status(at)), !c.removed);
    const std::vector<std::string> expected = c.removed ? std::vector<std::string>{} : std::vector<std::string>{c.at};
    // Besides table.ini the folder may hold the obstacle and nothing more, which also shows that
    // the saves removed or renamed their own new files.
    EXPECT_EQ(othersIn(dir, "table.ini"), expected);
    if (holder >= 0)
        ::close(holder);
}

// The fixed temporary name, without a unique part. Rows using it do not force the new file's name,
// so they test just the clearing of leftovers.
constexpr const char* kLegacy = ".table.ini.tmp";
// The unique part must match the one forced in the test body, or the obstacle would not stand
// where the first attempt is made.
constexpr const char* kUnique = ".table.ini.AbC123.tmp";

// A leftover is cleared when it is an unlocked regular file of ours with a single link and a name
// that fits the target exactly. The hard link, the locked file and the other user's file each
// break one of these conditions and stay. The last five rows each break the name pattern in one
// place: five characters instead of six, a hyphen, another base name, an extra character at the
// end, and no leading dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, TempNameObstacle,
    ::testing::Values(
        ObstacleCase{"HardLinkAtTheOldName", Obstacle::HardLink, kLegacy, false, false},
        ObstacleCase{"FolderAtTheOldName", Obstacle::Folder, kLegacy, false, false},
        ObstacleCase{"FifoAtTheOldName", Obstacle::Fifo, kLegacy, false, false},
        ObstacleCase{"SymlinkAtTheOldName", Obstacle::Symlink, kLegacy, false, false},
        ObstacleCase{"StaleFileAtTheOldName", Obstacle::StaleFile, kLegacy, false, true},
        ObstacleCase{"HardLinkAtTheNewName", Obstacle::HardLink, kUnique, true, false},
        ObstacleCase{"FolderAtTheNewName", Obstacle::Folder, kUnique, true, false},
        ObstacleCase{"FifoAtTheNewName", Obstacle::Fifo, kUnique, true, false},
        ObstacleCase{"SymlinkAtTheNewName", Obstacle::Symlink, kUnique, true, false},
        ObstacleCase{"DanglingSymlinkAtTheNewName", Obstacle::DanglingSymlink, kUnique, true, false},
        ObstacleCase{"StaleFileAtTheNewName", Obstacle::StaleFile, kUnique, true, true},
        ObstacleCase{"FileOfARunningSaveAtTheNewName", Obstacle::HeldFile, kUnique, true, false},
        ObstacleCase{"OtherUsersFileAtTheNewName", Obstacle::OtherUsersFile, kUnique, true, false},
        // Names that only look like ours stay, whatever they hold.
        ObstacleCase{"FiveLetterUniquePart", Obstacle::StaleFile, ".table.ini.AbC12.tmp", false, false},
        ObstacleCase{"OtherCharacters", Obstacle::StaleFile, ".table.ini.AbC-23.tmp", false, false},
        ObstacleCase{"AnotherFilesName", Obstacle::StaleFile, ".table.in.AbC123.tmp", false, false},
        ObstacleCase{"SomethingAfter", Obstacle::StaleFile, ".table.ini.AbC123.tmp~", false, false},
        ObstacleCase{"NoLeadingDot", Obstacle::StaleFile, "table.ini.AbC123.tmp", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The names in the folder that end like the new files of a replacement.
std::vector<std::string> tempsIn(const TempFolder& dir)
{
    // Goes by the suffix alone, so it finds new files whatever their unique part is.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().ends_with(".tmp"))
            out.push_back(e.path().filename().string());
    return out;
}

// Runs the save in a child process, since SIGKILL cannot be caught and leaves no chance to clean
// up. The parent then looks at what is on disk and saves again.
TEST(FileSafety, ASaveKilledBeforeItsRenameLeavesTheOldFileAndNothingThatBlocksTheNext)
{
    for (const bool oldFile : {true, false}) {
        TempFolder dir;
        if (oldFile)
            dir.write("table.ini", kOld);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Faults killed;
            // The hook runs when the new file is complete but does not yet have its final name,
            // the last moment at which the old file must still be in place.
            killed.beforeRename = [] { ::raise(SIGKILL); };
            replaceFile(dir.file("table.ini"), kNew.data(), kNew.size(), killed);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Confirms that the child died from the signal. A normal exit would mean that the hook
        // never ran, and the checks below would then prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "oldFile " << oldFile;
        // Without an old file, table.ini must not exist yet; reading a missing file gives an empty
        // string, which fits the expected value.
        EXPECT_EQ(dir.read("table.ini"), oldFile ? kOld : "");
        const std::vector<std::string> left = tempsIn(dir);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(dir.read(left[0]), kNew);  // written whole, never renamed
        EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
        EXPECT_EQ(dir.read("table.ini"), kNew);
        // The second save must also have cleared the file left by the killed one, not just worked
        // around it.
        EXPECT_TRUE(othersIn(dir, "table.ini").empty()) << "oldFile " << oldFile;
    }
}

TEST(FileSafety, EverySaveWritesANewFileAndAFailedRenameLeavesNoneBehind)
{
    TempFolder dir;
    dir.write("table.ini", kOld);
    // While this descriptor is open the inode number cannot be given to a new file, so the
    // comparison below cannot find equal numbers by chance.
    const int old = ::open(dir.file("table.ini").c_str(), O_RDONLY);  // keeps its inode in use
    ASSERT_GE(old, 0);
    std::vector<std::string> names;
    Faults watch;
    // Looks into the folder just before the rename, when the new file still has its temporary
    // name. The list is captured by reference and replaced at each save.
    watch.beforeRename = [&] { names = tempsIn(dir); };
    for (int save = 0; save < 2; ++save) {
        ASSERT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size(), watch), ReplaceStatus::Replaced);
        ASSERT_EQ(names.size(), 1u);
        // The unique part has six letters or digits, the same pattern that decides which leftovers
        // a later save may clear.
        EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\.table\.ini\.[A-Za-z0-9]{6}\.tmp)"))) << names[0];
    }
    // The old file was never written in place.
    struct stat before {}, after {};
    // fstat follows the open descriptor to the old file, while stat follows the name to the file
    // that is there now.
    ASSERT_EQ(::fstat(old, &before), 0);
    ASSERT_EQ(::stat(dir.file("table.ini").c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    // One byte more than the old contents is requested, so a file that had grown would be noticed.
    // The string is then cut to the number of bytes actually read.
    std::string kept(kOld.size() + 1, '\0');
    kept.resize(static_cast<std::size_t>(::pread(old, kept.data(), kept.size(), 0)));
    EXPECT_EQ(kept, kOld);
    ::close(old);

    // Something that a file cannot be renamed over takes the old file's place meanwhile.
    Faults swapped;
    // The hook swaps the target for a folder after the new file has been written, so it is the
    // rename itself that fails. The folder is given an entry of its own, which shows afterwards
    // that it was left alone.
    swapped.beforeRename = [&] {
        fs::remove(dir.file("table.ini"));
        fs::create_directories(dir.file("table.ini/inside"));
    };
    EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size(), swapped), ReplaceStatus::WriteFailed);
    EXPECT_TRUE(fs::is_directory(dir.file("table.ini/inside")));
    // A failed rename must also remove the new file, although its contents were written
    // completely.
    EXPECT_TRUE(tempsIn(dir).empty());
}

// Renaming over a file needs write permission on the folder, not on the file, so the rename would
// succeed here. The refusal has to come from a separate check of the file itself.
TEST(FileSafety, ReadOnlyFileIsNotReplacedBehindItsOwnersBack)
{
    TempFolder dir;
    dir.write("table.ini", kOld);
    ::chmod(dir.file("table.ini").c_str(), 0444);
    EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size()), ReplaceStatus::NotWritable);
    EXPECT_EQ(dir.read("table.ini"), kOld);
    EXPECT_TRUE(othersIn(dir, "table.ini").empty());
}

TEST(FileSafety, MissingFolderCannotTakeTheFile)
{
    TempFolder dir;
    EXPECT_EQ(replaceFile(dir.file("no/table.ini"), kNew.data(), kNew.size()), ReplaceStatus::CannotCreate);
    // The missing parent must not be created as a side effect of the failed save.
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

TEST(FileSafety, RackFileThatIsNoRegularFileOrFailsToReadIsReportedAndTheBuiltInRackUsed)
{
    Specials s;
    // The targets fail in different ways: a FIFO could block the open, a folder has no bytes to
    // read, /dev/zero never reaches an end, and /proc/self/mem opens but fails at the first read.
    for (const std::string& target : {s.dir.file("fifo"), s.dir.file("folder"), std::string("/dev/zero"),
                                      std::string("/proc/self/mem")}) {
        TempFolder program;
        // The loader looks for rack.txt in the folder it is given, so a link of that name leads it
        // to each target in turn.
        fs::create_symlink(target, program.file("rack.txt"));
        const backplane::RackParse r = backplane::loadRack(program.path());
        // A rack file that cannot be read gives one error, not a list of parse errors, and loading
        // still returns a usable rack.
        ASSERT_EQ(r.errors.size(), 1u) << target;
        EXPECT_EQ(r.errors[0], "rack.txt: cannot be read") << target;
        EXPECT_EQ(r.rack, backplane::defaultRack()) << target;
    }
}

}  // namespace
}  // namespace tarvo::files
