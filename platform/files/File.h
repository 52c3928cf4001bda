#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::files {

// Failures to make happen on purpose (tests): a disk that fails part-way.
struct Faults {
    std::optional<std::size_t> writeFailsAfter;  // bytes written before writes fail (EIO)
    std::optional<std::size_t> readFailsAfter;   // bytes read before reads fail (EIO)
    bool syncFails = false;                      // flushing to disk fails (EIO)
    // replaceFile: the unique parts its new file's name tries first, before random ones.
    std::vector<std::string> uniqueParts;
    // replaceFile: runs once the new file is written and flushed, just before the rename
    // (a writer killed there, the file changed meanwhile).
    std::function<void()> beforeRename;
};

// One open file, closed by the destructor. Paths are used exactly as given: no shell, no
// expansion, no search. Only regular files are opened: a folder, FIFO, device or socket fails at
// once, without blocking.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens for writing, creating the file if it is missing. An existing file is NOT emptied:
    // writing starts at its first byte and overwrites in place, bytes past the written ones stay.
    bool openForWrite(const std::string& path);

    // Opens an existing regular file for reading.
    bool openForRead(const std::string& path);

    // Reads up to `size` bytes; fewer at the end of the file or on an error (then failed()).
    // 0 when the file is not open for reading.
    std::size_t read(void* buffer, std::size_t size);

    // Writes up to `size` bytes; fewer only on an error (then failed()). 0 when the file is not
    // open for writing.
    std::size_t write(const void* data, std::size_t size);

    // Flushes the written bytes to the disk; false on an error (then failed()).
    bool sync();

    // A read, write or flush failed with an error (not the end of the file); its errno.
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Makes the failures of `faults` happen on this file from now on (tests).
    void injectFaults(const Faults& faults) { faults_ = faults; }

private:
    friend class Replacement;
    bool adopt(int fd);

    int fd_ = -1;
    int error_ = 0;
    std::size_t read_ = 0;
    std::size_t written_ = 0;
    Faults faults_;
};

enum class ReadStatus {
    Read,        // bytes holds up to `limit` bytes: all of the file, or its first `limit` bytes
    CannotOpen,  // missing, not a regular file, or not readable
    ReadFailed,  // a read error part-way
};
struct ReadResult {
    ReadStatus status = ReadStatus::CannotOpen;
    std::vector<std::uint8_t> bytes;
    int error = 0;  // errno of the failure; EISDIR for a folder, EINVAL for another kind of file
};
// Reads up to `limit` bytes of a regular file.
ReadResult readFile(const std::string& path, std::size_t limit, const Faults& faults = {});

enum class ReplaceStatus {
    Replaced,
    CannotCreate,  // no folder, or the new file cannot be made there
    NotWritable,   // the file exists but is not a regular file that we may write
    Busy,          // another program is replacing the same file right now
    WriteFailed,   // writing or flushing failed (a full disk, an I/O error); the old file is whole
};
// Replaces the file at `path` with `bytes` so that it is never seen half written: the bytes go to
// a new file in the same folder, are flushed to the disk, and the new file is then renamed over
// the old one, keeping its permissions; a symbolic link is followed and stays. The new file is
// made afresh for each call under a name of its own (".NAME.XXXXXX.tmp", XXXXXX random), never
// through a link or over anything already there; the new files that killed calls left behind
// for the same NAME are removed (only this user's regular files of that naming, with no other
// link, that no running call holds). While the old file is replaced it is locked, so that any
// other program using this call gets Busy for it. On any failure the old file is as it was and
// no new file is left behind.
ReplaceStatus replaceFile(const std::string& path, const void* bytes, std::size_t size,
                          const Faults& faults = {});

}  // namespace tarvo::files
