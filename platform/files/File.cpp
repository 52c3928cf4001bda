#include "platform/files/File.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string_view>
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
    // In growing pieces, not all of `limit` at once: a small file read with a large limit takes
    // about its own size, and the limit is never filled with zeros first.
    constexpr std::size_t kFirstPiece = 64 * 1024;
    std::size_t have = 0;
    while (have < limit) {
        const std::size_t want = std::min(std::max(have, kFirstPiece), limit - have);
        result.bytes.resize(have + want);
        const std::size_t got = file.read(result.bytes.data() + have, want);
        have += got;
        if (got < want)
            break;  // the end of the file, or an error
    }
    result.bytes.resize(have);
    result.bytes.shrink_to_fit();
    if (file.failed()) {
        result.status = ReadStatus::ReadFailed;
        result.error = file.error();
        result.bytes.clear();
        return result;
    }
    result.status = ReadStatus::Read;
    return result;
}

namespace {

// The new file of a replacement is named ".NAME.XXXXXX.tmp" beside NAME, XXXXXX drawn afresh for
// each save; ".NAME.tmp" is the fixed name earlier versions used.
constexpr std::size_t kUniqueLength = 6;
constexpr std::string_view kUniqueChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kTempEnd = ".tmp";
constexpr int kNameTries = 100;

std::string randomUniquePart()
{
    thread_local std::mt19937_64 rng{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                     static_cast<std::uint64_t>(::getpid())};
    std::uniform_int_distribution<std::size_t> pick(0, kUniqueChars.size() - 1);
    std::string part(kUniqueLength, '\0');
    for (char& c : part)
        c = kUniqueChars[pick(rng)];
    return part;
}

// A name that only this program's replacements of `name` ever give a file.
bool isTempNameOf(std::string_view entry, std::string_view name)
{
    if (entry.size() < name.size() + 1 + kTempEnd.size() || entry[0] != '.' ||
        entry.substr(1, name.size()) != name || !entry.ends_with(kTempEnd))
        return false;
    const std::string_view middle = entry.substr(1 + name.size(), entry.size() - 1 - name.size() - kTempEnd.size());
    if (middle.empty())
        return true;  // the fixed name of earlier versions
    if (middle.size() != 1 + kUniqueLength || middle[0] != '.')
        return false;
    return middle.substr(1).find_first_not_of(kUniqueChars) == std::string_view::npos;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the regular file `name` of the folder only to lock it: no link followed, no blocking,
// write access enough where read access is missing.
int openToLock(int dir, const char* name)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dir, name, O_RDONLY | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(dir, name, O_WRONLY | flags);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Removes the new files that replacements of `name` left behind when their program was killed:
// only regular files of this program's naming, of this user, with no other link, whose writer
// no longer holds its lock. Nothing else is touched, and no link is followed.
void clearStaleTemps(int dir, std::string_view name)
{
    std::vector<std::string> found;
    const int listFd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* list = ::fdopendir(listFd);
    if (list == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent* e = ::readdir(list))
        if (isTempNameOf(e->d_name, name))
            found.emplace_back(e->d_name);
    ::closedir(list);

    for (const std::string& entry : found) {
        struct stat named {};
        if (::fstatat(dir, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid() || named.st_nlink != 1)
            continue;
        const int fd = openToLock(dir, entry.c_str());
        if (fd < 0)
            continue;
        struct stat opened {};
        // Locked: its writer is still at work. Unlocked: the writer is gone, unless the name has
        // been renamed away (it became the replaced file) or changed meanwhile.
        if (::fstat(fd, &opened) == 0 && sameFile(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named) &&
            named.st_nlink == 1)
            ::unlinkat(dir, entry.c_str(), 0);
        ::close(fd);
    }
}

}  // namespace

// One replacement: the folder held open, the replaced file locked while it is replaced, and the
// new file made, locked and written beside it, then renamed over it, or removed again.
class Replacement {
public:
    Replacement(std::string folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}
    ~Replacement()
    {
        if (!temp_.empty() && !renamed_)
            ::unlinkat(dir_, temp_.c_str(), 0);
        file_.close();
        if (targetLock_ >= 0)
            ::close(targetLock_);
        if (dir_ >= 0)
            ::close(dir_);
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Locks the file being replaced, clears what killed replacements left, makes the new file;
    // `keep` is the old file's mode. Replaced means ready to write.
    ReplaceStatus create(std::optional<mode_t> keep, const Faults& faults)
    {
        dir_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir_ < 0)
            return ReplaceStatus::CannotCreate;
        if (const ReplaceStatus locked = lockTarget(); locked != ReplaceStatus::Replaced)
            return locked;
        clearStaleTemps(dir_, name_);

        std::size_t given = 0;
        for (int attempt = 0; attempt < kNameTries; ++attempt) {
            const std::string unique =
                given < faults.uniqueParts.size() ? faults.uniqueParts[given++] : randomUniquePart();
            const std::string temp = "." + name_ + "." + unique + std::string(kTempEnd);
            // O_EXCL: a new file or nothing; whatever has the name (a link too) stays untouched.
            const int fd = ::openat(dir_, temp.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return ReplaceStatus::CannotCreate;
            }
            temp_ = temp;
            file_.adopt(fd);
            // Locked, so that no other replacement takes it for a stale one; still ours once locked.
            struct stat mine {}, named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &mine) != 0 ||
                ::fstatat(dir_, temp_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(mine, named)) {
                file_.close();
                temp_.clear();  // another replacement is clearing it
                continue;
            }
            if (keep && ::fchmod(fd, *keep) != 0)
                return ReplaceStatus::WriteFailed;
            return ReplaceStatus::Replaced;
        }
        return ReplaceStatus::CannotCreate;
    }

    ReplaceStatus write(const void* bytes, std::size_t size, const Faults& faults)
    {
        file_.injectFaults(faults);
        if (file_.write(bytes, size) != size || !file_.sync())
            return ReplaceStatus::WriteFailed;
        if (faults.beforeRename)
            faults.beforeRename();
        if (::renameat(dir_, temp_.c_str(), dir_, name_.c_str()) != 0)
            return ReplaceStatus::WriteFailed;
        renamed_ = true;
        ::fsync(dir_);  // the rename itself reaches the disk with the folder
        return ReplaceStatus::Replaced;
    }

private:
    // While the file being replaced is locked, another replacement of it is Busy. A missing file
    // has nothing to lock: two first saves each rename a whole file of their own.
    ReplaceStatus lockTarget()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int fd = openToLock(dir_, name_.c_str());
            if (fd < 0)
                return errno == ENOENT ? ReplaceStatus::Replaced : ReplaceStatus::NotWritable;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                ::close(fd);
                return error == EWOULDBLOCK ? ReplaceStatus::Busy : ReplaceStatus::CannotCreate;
            }
            struct stat locked {}, named {};
            if (::fstat(fd, &locked) == 0 && ::fstatat(dir_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                sameFile(locked, named)) {
                targetLock_ = fd;
                return ReplaceStatus::Replaced;
            }
            ::close(fd);  // replaced by another program meanwhile: lock the new one
        }
        return ReplaceStatus::Busy;
    }

    std::string folder_;
    std::string name_;
    int dir_ = -1;
    int targetLock_ = -1;
    std::string temp_;  // the new file's name in the folder, once made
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
    const std::string name = nameOf(target);
    if (name.empty() || name == "." || name == "..")
        return ReplaceStatus::CannotCreate;
    Replacement replacement(folderOf(target), name);
    const ReplaceStatus created = replacement.create(mode, faults);
    if (created != ReplaceStatus::Replaced)
        return created;
    return replacement.write(bytes, size, faults);
}

}  // namespace tarvo::files
