/*
 * Settles which folder holds the program's files, and lets reads and writes through only when
 * there is one. currentFolderSources asks the system and fills a FolderSources; the functions that
 * turn it into a path work on its values alone. A folder set by hand wins over both steps. Nothing
 * is cached: without a set folder or given sources, programFolder asks the system again on each
 * call, also when reached through hasFolder, readFile or replaceFile.
 */
#include "platform/files/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace tarvo::files {
namespace {

// Path of the running executable, empty when /proc/self/exe cannot be read.
std::string executablePath()
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink neither terminates the text nor reports a cut, so only a count below the buffer
        // size proves the path whole: 256 bytes in the first buffer mean another try with 512.
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        // The link may have been cut off: retry with more room.
        if (buffer.size() >= (1u << 16))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The home folder of the real user's entry in the password database; none without an entry.
std::optional<std::string> passwordDatabaseHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A missing entry gives error 0 with a null `found`, so both are tested. ERANGE at the
        // size cap also ends here.
        if (error != 0 || found == nullptr || entry.pw_dir == nullptr)
            return std::nullopt;
        // pw_dir points into `buffer`, so the text is copied before that goes away.
        return std::string(entry.pw_dir);
    }
}

// The pointer is borrowed: it holds only while `s` lives unchanged.
const char* orNull(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

}  // namespace

FolderSources currentFolderSources()
{
    FolderSources s;
    s.executable = executablePath();
    const auto slash = s.executable.rfind('/');
    s.executableFolderWritable =
        slash != std::string::npos && ::access(s.executable.substr(0, slash + 1).c_str(), W_OK) == 0;
    s.xdgDataHome = environment("XDG_DATA_HOME");
    s.home = environment("HOME");
    if (userDataFolder(orNull(s.xdgDataHome), orNull(s.home)).empty())
        s.passwordHome = passwordDatabaseHome();
    return s;
}

std::string resolveProgramFolder(const FolderSources& s)
{
    const auto slash = s.executable.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return chooseProgramFolder(s.executable.substr(0, slash + 1), s.executableFolderWritable,
                               userDataFolder(orNull(s.xdgDataHome), orNull(s.home), orNull(s.passwordHome)));
}

std::string FileSystem::programFolder() const
{
    if (!folder_.empty())
        return folder_;
    return resolveProgramFolder(sources_ ? *sources_ : currentFolderSources());
}

ReadResult FileSystem::readFile(const std::string& path, std::size_t limit) const
{
    if (!hasFolder()) {
        ReadResult none;
        none.error = ENOENT;
        return none;
    }
    return files::readFile(path, limit, faults_);
}

ReplaceStatus FileSystem::replaceFile(const std::string& path, const void* bytes, std::size_t size) const
{
    if (!hasFolder())
        return ReplaceStatus::CannotCreate;
    return files::replaceFile(path, bytes, size, faults_);
}

std::string userDataFolder(const char* xdgDataHome, const char* home, const char* passwordHome)
{
    auto under = [](const char* folder) {
        std::string base(folder);
        if (base.back() != '/')
            base += '/';
        return base + ".local/share";
    };
    std::string base;
    // Testing the first character also turns away an empty value, so back() is valid on what is
    // chosen. With XDG_DATA_HOME "data" and HOME "/home/u" the result is
    // "/home/u/.local/share/tarvo/".
    if (xdgDataHome && xdgDataHome[0] == '/') {
        base = xdgDataHome;
    } else if (home && home[0] == '/') {
        base = under(home);
    } else if (passwordHome && passwordHome[0] == '/') {
        base = under(passwordHome);
    } else {
        return {};
    }
    if (base.back() != '/')
        base += '/';
    return base + "tarvo/";
}

std::string chooseProgramFolder(const std::string& exeFolder, bool writable,
                                const std::string& dataFolder)
{
    auto under = [&](std::string_view prefix) {
        // The prefix ends in '/', so "/usr/bin/" matches and "/usrlocal/" does not.
        return !prefix.empty() && exeFolder.compare(0, prefix.size(), prefix) == 0;
    };
#ifdef TARVO_INSTALL_BINDIR
    const bool installed = under("/usr/") || exeFolder == std::string(TARVO_INSTALL_BINDIR) + '/';
#else
    const bool installed = under("/usr/");
#endif
    // Being installed counts even where the folder is writable, as for root: "/usr/bin/" still
    // gives the data folder.
    if (!dataFolder.empty() && (installed || !writable))
        return dataFolder;
    if (installed)
        return {};
    return exeFolder;
}

std::string FileSystem::programFilePath() const
{
    if (!folder_.empty())
        return folder_ + kProgramFileName;
    // Stays with the executable even when programFolder names the data folder: "/usr/bin/tarvo" is
    // returned as it is.
    const std::string exe = sources_ ? sources_->executable : executablePath();
    if (exe.empty())
        return std::string("./") + kProgramFileName;
    return exe;
}

void FileSystem::setProgramFolder(std::string folder)
{
    // Keeps folder_ either empty or ending in '/', which programFilePath needs to append the name.
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    folder_ = std::move(folder);
}

bool createFolder(const std::string& path)
{
    if (path.empty())
        return false;
    // Creating first and looking only after a failure leaves no gap between a check and the mkdir.
    // EEXIST also comes for a plain file, so stat decides; it follows links, so a link to a folder
    // counts.
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace tarvo::files
