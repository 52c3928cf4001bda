#include "platform/files/File.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tarvo::files {
namespace {

// Opens `path` only if it is a regular file, without ever blocking at the open (a FIFO without
// a writer, a device): the kind is checked before and, on the open descriptor, after the open.
int openRegular(const std::string& path, int flags, mode_t mode = 0)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Regular files never block; the flag goes so that reads and writes behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

File::~File()
{
    close();
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), read_(other.read_),
      written_(other.written_), faults_(other.faults_)
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        read_ = other.read_;
        written_ = other.written_;
        faults_ = other.faults_;
    }
    return *this;
}

bool File::adopt(int fd)
{
    close();
    fd_ = fd;
    error_ = 0;
    read_ = written_ = 0;
    return fd_ >= 0;
}

bool File::openForWrite(const std::string& path)
{
    // No O_TRUNC: this overwrites the file from its start and keeps any longer tail.
    return adopt(openRegular(path, O_WRONLY | O_CREAT, 0666));
}

bool File::openForRead(const std::string& path)
{
    return adopt(openRegular(path, O_RDONLY));
}

std::size_t File::read(void* buffer, std::size_t size)
{
    if (fd_ < 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        std::size_t want = size - done;
        if (faults_.readFailsAfter) {
            const std::size_t left = *faults_.readFailsAfter > read_ ? *faults_.readFailsAfter - read_ : 0;
            if (left == 0) {
                error_ = EIO;
                break;
            }
            want = std::min(want, left);
        }
        const ssize_t n = ::read(fd_, out + done, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            break;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
        read_ += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t File::write(const void* data, std::size_t size)
{
    if (fd_ < 0)
        return 0;
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        std::size_t want = size - done;
        if (faults_.writeFailsAfter) {
            const std::size_t left =
                *faults_.writeFailsAfter > written_ ? *faults_.writeFailsAfter - written_ : 0;
            if (left == 0) {
                error_ = EIO;
                break;
            }
            want = std::min(want, left);
        }
        const ssize_t n = ::write(fd_, in + done, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
        written_ += static_cast<std::size_t>(n);
    }
    return done;
}

bool File::sync()
{
    if (fd_ < 0)
        return false;
    if (faults_.syncFails) {
        error_ = EIO;
        return false;
    }
    if (::fsync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

void File::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

ReadResult readFile(const std::string& path, std::size_t limit, const Faults& faults)
{
    ReadResult result;
    File file;
    if (!file.openForRead(path)) {
        result.error = errno;
        return result;
    }
    file.injectFaults(faults);
    result.bytes.resize(limit);
    result.bytes.resize(file.read(result.bytes.data(), limit));
    if (file.failed()) {
        result.status = ReadStatus::ReadFailed;
        result.error = file.error();
        result.bytes.clear();
        return result;
    }
    result.status = ReadStatus::Read;
    return result;
}

// The new file of a replacement: made, locked and written beside the old one, then renamed over
// it, or removed again.
class Replacement {
public:
    explicit Replacement(std::string target)
        : target_(std::move(target)), temp_(folderOf(target_) + "/." + nameOf(target_) + ".tmp")
    {
    }
    ~Replacement()
    {
        if (file_.isOpen() && !renamed_)
            ::unlink(temp_.c_str());
    }

    // Makes and locks the new file; `keep` is the old file's mode. Replaced means ready to write.
    ReplaceStatus create(std::optional<mode_t> keep)
    {
        // A few tries: the name may be renamed away by another writer between open and lock.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int fd = ::open(temp_.c_str(),
                                  O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0)
                return ReplaceStatus::CannotCreate;
            struct stat mine {};
            if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
                ::close(fd);
                return ReplaceStatus::CannotCreate;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                return errno == EWOULDBLOCK ? ReplaceStatus::Busy : ReplaceStatus::CannotCreate;
            }
            struct stat named {};
            if (::stat(temp_.c_str(), &named) != 0 || named.st_dev != mine.st_dev || named.st_ino != mine.st_ino) {
                ::close(fd);  // renamed over the target meanwhile: not ours to write
                continue;
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            file_.adopt(fd);
            if (::ftruncate(fd, 0) != 0 || (keep && ::fchmod(fd, *keep) != 0))
                return ReplaceStatus::WriteFailed;
            return ReplaceStatus::Replaced;
        }
        return ReplaceStatus::Busy;
    }

    ReplaceStatus write(const void* bytes, std::size_t size, const Faults& faults)
    {
        file_.injectFaults(faults);
        if (file_.write(bytes, size) != size || !file_.sync())
            return ReplaceStatus::WriteFailed;
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            return ReplaceStatus::WriteFailed;
        renamed_ = true;
        // The rename itself reaches the disk with the folder.
        const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        file_.close();  // releases the lock
        return ReplaceStatus::Replaced;
    }

private:
    std::string target_;
    std::string temp_;
    File file_;
    bool renamed_ = false;
};

ReplaceStatus replaceFile(const std::string& path, const void* bytes, std::size_t size, const Faults& faults)
{
    std::string target = path;
    std::optional<mode_t> mode;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(path.c_str(), resolved) == nullptr)
                return errno == ENOENT ? ReplaceStatus::CannotCreate : ReplaceStatus::NotWritable;
            target = resolved;
            if (::stat(target.c_str(), &st) != 0)
                return ReplaceStatus::NotWritable;
        }
        // An existing file is replaced only where it could be written in place; one without any
        // write permission is read-only for everyone, also for a user who may write anything.
        if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return ReplaceStatus::NotWritable;
        mode = st.st_mode & 07777;
    }
    Replacement replacement(target);
    const ReplaceStatus created = replacement.create(mode);
    if (created != ReplaceStatus::Replaced)
        return created;
    return replacement.write(bytes, size, faults);
}

}  // namespace tarvo::files
