#pragma once

#include <cstddef>
#include <string>

namespace tarvo::files {

// One open file, closed by the destructor. Paths are used exactly as given: no shell, no
// expansion, no search. Directories cannot be opened.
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

    // Opens an existing file for reading.
    bool openForRead(const std::string& path);

    // Reads up to `size` bytes; fewer only at the end of the file or on an error.
    // 0 when the file is not open for reading.
    std::size_t read(void* buffer, std::size_t size);

    // Writes up to `size` bytes; fewer only on an error. 0 when the file is not open for writing.
    std::size_t write(const void* data, std::size_t size);

    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace tarvo::files
