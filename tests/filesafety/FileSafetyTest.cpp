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
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace tarvo::files {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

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

const std::string kOld(7488, 'o');
const std::string kNew(7488, 'n');

// A folder holding one thing of each kind that is not a regular file.
struct Specials {
    TempFolder dir;
    int socketFd = -1;
    Specials()
    {
        fs::create_directory(dir.file("folder"));
        EXPECT_EQ(::mkfifo(dir.file("fifo").c_str(), 0666), 0);
        fs::create_symlink("/dev/null", dir.file("device"));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = dir.file("socket");
        if (path.size() < sizeof addr.sun_path) {
            std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
            EXPECT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        }
    }
    ~Specials() { ::close(socketFd); }
    std::vector<std::string> names() const { return {"folder", "fifo", "device", "socket"}; }
};

TEST(FileSafety, WhatIsNotARegularFileFailsAtOnceForEveryAccess)
{
    Specials s;
    for (const std::string& name : s.names()) {
        if (!fs::exists(fs::symlink_status(s.dir.file(name))))
            continue;  // the socket path may be too long on this machine
        const std::string path = s.dir.file(name);
        File file;
        EXPECT_FALSE(file.openForRead(path)) << name;
        EXPECT_FALSE(file.openForWrite(path)) << name;
        EXPECT_EQ(readFile(path, 100).status, ReadStatus::CannotOpen) << name;
        const std::string bytes = "abc";
        EXPECT_EQ(replaceFile(path, bytes.data(), bytes.size()), ReplaceStatus::NotWritable) << name;
        EXPECT_FALSE(fs::is_regular_file(path)) << name;
    }
    EXPECT_FALSE(fs::exists(s.dir.file(".fifo.tmp")));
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
    file.injectFaults(readsFailAfter(100));
    std::string buffer(kOld.size(), '\0');
    EXPECT_EQ(file.read(buffer.data(), buffer.size()), 100u);
    EXPECT_TRUE(file.failed());
    EXPECT_EQ(readFile(dir.file("data"), 7488, readsFailAfter(7487)).status, ReadStatus::ReadFailed);
    const ReadResult whole = readFile(dir.file("data"), 7488, readsFailAfter(7488));
    EXPECT_EQ(whole.status, ReadStatus::Read);
    EXPECT_EQ(whole.bytes.size(), 7488u);
}

TEST(FileSafety, ReadGivesAtMostTheLimit)
{
    TempFolder dir;
    dir.write("data", "0123456789");
    const ReadResult r = readFile(dir.file("data"), 4);
    EXPECT_EQ(r.status, ReadStatus::Read);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "0123");
    EXPECT_EQ(readFile(dir.file("missing"), 4).status, ReadStatus::CannotOpen);
}

// Everything in the folder but the named file.
std::vector<std::string> othersIn(const TempFolder& dir, const std::string& name)
{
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
    dir.write("long.ini", kOld + "tail beyond the image");
    EXPECT_EQ(replaceFile(dir.file("long.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
    EXPECT_EQ(dir.read("long.ini"), kNew);
    dir.write(".stale.ini.tmp", "left over from a crash");
    EXPECT_EQ(replaceFile(dir.file("stale.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
    EXPECT_EQ(dir.read("stale.ini"), kNew);
    EXPECT_FALSE(fs::exists(dir.file(".stale.ini.tmp")));
    EXPECT_EQ(othersIn(dir, "").size(), 3u);
}

TEST(FileSafety, ReplaceKeepsThePermissionsAndALinkStaysALink)
{
    TempFolder dir;
    dir.write("real.ini", kOld);
    ::chmod(dir.file("real.ini").c_str(), 0640);
    fs::create_symlink("real.ini", dir.file("link.ini"));
    EXPECT_EQ(replaceFile(dir.file("link.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.ini")));
    EXPECT_EQ(dir.read("real.ini"), kNew);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("real.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FileSafety, WriteOrFlushFailingPartWayLeavesThePreviousFileWhole)
{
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
        EXPECT_TRUE(othersIn(dir, "table.ini").empty());
    }
}

TEST(FileSafety, AnotherWriterHoldingTheFileMakesTheReplaceFailWithoutTouchingIt)
{
    TempFolder dir;
    dir.write("table.ini", kOld);
    dir.write(".table.ini.tmp", "");
    const int other = ::open(dir.file(".table.ini.tmp").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size()), ReplaceStatus::Busy);
    EXPECT_EQ(dir.read("table.ini"), kOld);
    EXPECT_TRUE(fs::exists(dir.file(".table.ini.tmp")));  // the other writer's file stays
    ::close(other);
    EXPECT_EQ(replaceFile(dir.file("table.ini"), kNew.data(), kNew.size()), ReplaceStatus::Replaced);
}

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
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

TEST(FileSafety, RackFileThatIsNoRegularFileOrFailsToReadIsReportedAndTheBuiltInRackUsed)
{
    Specials s;
    for (const std::string& target : {s.dir.file("fifo"), s.dir.file("folder"), std::string("/dev/zero"),
                                      std::string("/proc/self/mem")}) {
        TempFolder program;
        fs::create_symlink(target, program.file("rack.txt"));
        const backplane::RackParse r = backplane::loadRack(program.path());
        ASSERT_EQ(r.errors.size(), 1u) << target;
        EXPECT_EQ(r.errors[0], "rack.txt: cannot be read") << target;
        EXPECT_EQ(r.rack, backplane::defaultRack()) << target;
    }
}

}  // namespace
}  // namespace tarvo::files
