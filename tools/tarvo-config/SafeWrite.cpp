/*
 * Writes a buffer over a file by way of a hidden temporary file beside it, so that the target
 * changes in one step, by rename. replaceFile checks the target, creates the temporary file, sets
 * its mode, writes and flushes the data, then renames. Until the rename, a failure closes and
 * removes the temporary file and throws a FileError that names the target, not the temporary file.
 */
#include "tools/tarvo-config/SafeWrite.h"

#include "tools/tarvo-config/ConfigImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tarvo::cfgtool {

namespace {

// A bare "a.ini" gives "."; "/a.ini" needs its own case, since cutting at index 0 would leave an
// empty folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void fail(const std::string& path, const std::string& what, int error) {
    throw FileError(path + ": cannot write: " + what + std::strerror(error));
}

} // namespace

void replaceFile(const std::string& path, const void* data, std::size_t size) {
    // The empty test must come first: back() on an empty string is undefined.
    if (path.empty() || path.back() == '/') throw FileError(path + ": cannot write: not a file name");
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        throw FileError(path + ": cannot write: it is " +
                        std::string(S_ISDIR(existing.st_mode) ? "a directory" : "not a regular file"));

    const std::string folder = folderOf(path);
    // For "/cfg/a.ini" the template is "/cfg/.a.ini.XXXXXX". mkstemp overwrites the X's in place,
    // so temp then holds the real name. Staying in the target's folder keeps the rename within one
    // file system.
    std::string temp = folder + "/." + nameOf(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) fail(path, "cannot create a new file in " + folder + ": ", errno);
    auto abandon = [&](const std::string& what, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail(path, what, error);
    };

    // mkstemp creates the file for its owner only; give it the mode the file should have.
    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) abandon("", errno);

    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        // write may accept fewer bytes than asked, so the loop continues from done.
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) abandon("", errno);
    // abandon would close the descriptor a second time here, so the cleanup is written out; errno
    // is saved before unlink can change it.
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        fail(path, "", e);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        fail(path, "", e);
    }
    // The rename is durable once the folder is flushed; a folder that cannot be flushed does not
    // undo a write that has happened.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace tarvo::cfgtool
