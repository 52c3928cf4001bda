#pragma once

#include "platform/files/File.h"

#include <string>

namespace tarvo::files {

// Where the program's own files live: the folder of the running executable, or a folder set
// explicitly (the scenario driver and tests point it at a folder of their own). An installed
// program's folder takes no files: where the executable lies in a system folder (under /usr/ or
// the install prefix it was built for) or its folder is not writable, the program's files live
// in the user's data folder instead (see userDataFolder), which the first save creates.
class FileSystem {
public:
    // The program's folder, always with a trailing '/'. Without a set folder this is the folder
    // of /proc/self/exe (if that link cannot be read, "./"), or the user's data folder for an
    // installed program.
    std::string programFolder() const;

    // Full path of the program file: the executable's own path, or, when a folder was set,
    // that folder + "tarvo".
    std::string programFilePath() const;

    // Uses `folder` from now on (a trailing '/' is added when missing). An empty string goes
    // back to the executable's folder.
    void setProgramFolder(std::string folder);

    bool hasProgramFolder() const { return !folder_.empty(); }

    // The file services with the faults injected below.
    ReadResult readFile(const std::string& path, std::size_t limit) const
    {
        return files::readFile(path, limit, faults_);
    }
    ReplaceStatus replaceFile(const std::string& path, const void* bytes, std::size_t size) const
    {
        return files::replaceFile(path, bytes, size, faults_);
    }
    // Tests: the files read and written through readFile and replaceFile fail as given.
    void injectFaults(const Faults& faults) { faults_ = faults; }

    // Name of the program file used when the folder was set.
    static constexpr const char* kProgramFileName = "tarvo";

private:
    std::string folder_;
    Faults faults_;
};

// $XDG_DATA_HOME/tarvo/ (an absolute XDG_DATA_HOME only, as the XDG base directories have
// it), else $HOME/.local/share/tarvo/; empty when neither is known. Null arguments: unset.
std::string userDataFolder(const char* xdgDataHome, const char* home);

// The program folder for an executable in `exeFolder` (with its trailing '/'): that folder for
// a portable build (writable and not a system folder), else `dataFolder` (unless it is empty).
std::string chooseProgramFolder(const std::string& exeFolder, bool writable,
                                const std::string& dataFolder);

// Creates one folder level, like mkdir. True if a folder exists at `path` afterwards, also when
// it was there already; false when the parent is missing or the path names something else.
bool createFolder(const std::string& path);

}  // namespace tarvo::files
