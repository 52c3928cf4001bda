/*
 * Checks the File wrapper against real files in a temporary folder. A File is opened for reading
 * or writing, moves bytes while reporting how many were transferred, and lets go of the file on
 * close, on reopening or when destroyed. Calls on a File that is not open transfer 0 bytes, so a
 * failed open shows up in the counts as well. Written files are closed before their contents are
 * read back through a separate stream.
 */
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "tests/files/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace tarvo::files {
namespace {

using testing::TempFolder;

// Passes on the number of bytes written, which is 0 when the file is not open.
std::size_t writeText(File& file, const std::string& text)
{
    return file.write(text.data(), text.size());
}

TEST(File, WriteCreatesMissingFile)
{
    TempFolder dir;
    File file;
    ASSERT_TRUE(file.openForWrite(dir.file("new.ini")));
    EXPECT_EQ(writeText(file, "abc"), 3u);
    file.close();
    EXPECT_EQ(dir.read("new.ini"), "abc");
}

// Three bytes written over ten leave the last seven in place. A caller that needs a shorter file
// cannot get it by opening and writing alone.
TEST(File, WriteOverwritesFromStartWithoutTruncating)
{
    TempFolder dir;
    dir.write("table.ini", "ABCDEFGHIJ");
    File file;
    ASSERT_TRUE(file.openForWrite(dir.file("table.ini")));
    EXPECT_EQ(writeText(file, "xyz"), 3u);
    file.close();
    EXPECT_EQ(dir.read("table.ini"), "xyzDEFGHIJ");
}

TEST(File, WriteFailsWhenFolderIsMissing)
{
    TempFolder dir;
    File file;
    EXPECT_FALSE(file.openForWrite(dir.file("missing/table.ini")));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(writeText(file, "abc"), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(File, ReadOfMissingFileFails)
{
    TempFolder dir;
    File file;
    EXPECT_FALSE(file.openForRead(dir.file("absent.ini")));
    EXPECT_FALSE(file.isOpen());
    // Opening for reading never creates the file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.ini")));
    char byte = 0;
    EXPECT_EQ(file.read(&byte, 1), 0u);
}

TEST(File, ShortReadStopsAtEndAndLeavesRestOfBuffer)
{
    TempFolder dir;
    dir.write("short.ini", "12345");
    File file;
    ASSERT_TRUE(file.openForRead(dir.file("short.ini")));
    std::array<char, 10> buffer;
    // The filler makes bytes that read did not touch recognisable: five bytes of data must be
    // followed by five dashes.
    buffer.fill('-');
    EXPECT_EQ(file.read(buffer.data(), buffer.size()), 5u);
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), "12345-----");
    // At the end of the file a further read gives 0, the same count as a read on a File that is
    // not open.
    EXPECT_EQ(file.read(buffer.data(), buffer.size()), 0u);
}

TEST(File, ReadReturnsFileContentsInPieces)
{
    TempFolder dir;
    // The explicit length keeps the embedded zero byte; built from the literal alone, the string
    // would end after "ab".
    dir.write("data.bin", std::string("ab\0cd", 5));
    File file;
    ASSERT_TRUE(file.openForRead(dir.file("data.bin")));
    std::array<char, 3> first{};
    std::array<char, 3> second{};
    EXPECT_EQ(file.read(first.data(), first.size()), 3u);
    // Five bytes read in threes give 3 and then 2, so the second read continues where the first
    // one stopped.
    EXPECT_EQ(file.read(second.data(), second.size()), 2u);
    EXPECT_EQ(std::string(first.data(), 3), std::string("ab\0", 3));
    EXPECT_EQ(std::string(second.data(), 2), "cd");
}

TEST(File, DirectoryCannotBeOpened)
{
    TempFolder dir;
    ASSERT_TRUE(createFolder(dir.file("sub")));
    File file;
    EXPECT_FALSE(file.openForRead(dir.file("sub")));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.openForWrite(dir.file("sub")));
    EXPECT_FALSE(file.isOpen());
}

TEST(File, PathIsUsedLiterally)
{
    TempFolder dir;
    // Holds characters a shell would expand, with spaces between them; the file must get exactly
    // this name.
    const std::string name = "$HOME ~ *.ini";
    File file;
    ASSERT_TRUE(file.openForWrite(dir.file(name)));
    writeText(file, "x");
    file.close();
    EXPECT_EQ(dir.read(name), "x");
}

TEST(File, DestructorAndMoveKeepOneOwner)
{
    TempFolder dir;
    // Declared outside the block so that it outlives the File it takes over from.
    File moved;
    {
        File file;
        ASSERT_TRUE(file.openForWrite(dir.file("owner.ini")));
        moved = std::move(file);
        // The moved-from object is used on purpose: it must report itself closed, and its write
        // must not reach the file now owned by the other object.
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(writeText(file, "lost"), 0u);
    }
    // The moved-to file is still open after the original was destroyed.
    ASSERT_TRUE(moved.isOpen());
    EXPECT_EQ(writeText(moved, "kept"), 4u);
    moved.close();
    EXPECT_EQ(dir.read("owner.ini"), "kept");
}

TEST(File, ReopeningClosesThePreviousFile)
{
    TempFolder dir;
    dir.write("a.ini", "aaaa");
    File file;
    ASSERT_TRUE(file.openForRead(dir.file("a.ini")));
    // Opens again without a close in between. The write must go to b.ini and leave a.ini
    // unchanged.
    ASSERT_TRUE(file.openForWrite(dir.file("b.ini")));
    EXPECT_EQ(writeText(file, "bb"), 2u);
    file.close();
    EXPECT_EQ(dir.read("a.ini"), "aaaa");
    EXPECT_EQ(dir.read("b.ini"), "bb");
}

}  // namespace
}  // namespace tarvo::files
