#include "platform/files/FileSystem.h"

#include <cerrno>
#include <cstdlib>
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
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        // The link may have been cut off: retry with more room.
        if (buffer.size() >= (1u << 16))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string FileSystem::programFolder() const
{
    if (!folder_.empty())
        return folder_;
    const std::string exe = executablePath();
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos)
        return "./";
    const std::string folder = exe.substr(0, slash + 1);
    return chooseProgramFolder(folder, ::access(folder.c_str(), W_OK) == 0,
                               userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
}

std::string userDataFolder(const char* xdgDataHome, const char* home)
{
    std::string base;
    if (xdgDataHome && xdgDataHome[0] == '/') {
        base = xdgDataHome;
    } else if (home && home[0] == '/') {
        base = std::string(home);
        if (base.back() != '/')
            base += '/';
        base += ".local/share";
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
        return !prefix.empty() && exeFolder.compare(0, prefix.size(), prefix) == 0;
    };
#ifdef TARVO_INSTALL_BINDIR
    const bool installed = under("/usr/") || exeFolder == std::string(TARVO_INSTALL_BINDIR) + '/';
#else
    const bool installed = under("/usr/");
#endif
    if ((installed || !writable) && !dataFolder.empty())
        return dataFolder;
    return exeFolder;
}

std::string FileSystem::programFilePath() const
{
    if (!folder_.empty())
        return folder_ + kProgramFileName;
    const std::string exe = executablePath();
    if (exe.empty())
        return std::string("./") + kProgramFileName;
    return exe;
}

void FileSystem::setProgramFolder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    folder_ = std::move(folder);
}

bool createFolder(const std::string& path)
{
    if (path.empty())
        return false;
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace tarvo::files
