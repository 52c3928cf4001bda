#pragma once

#include "platform/files/File.h"

#include <string>

namespace tarvo::files {

// Where the program's own files live: the folder of the running executable, or a folder set
// explicitly (the scenario driver and tests point it at a folder of their own).
class FileSystem {
public:
    // The program's folder, always with a trailing '/'. Without a set folder this is the folder
    // of /proc/self/exe; if that link cannot be read, "./".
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

// Creates one folder level, like mkdir. True if a folder exists at `path` afterwards, also when
// it was there already; false when the parent is missing or the path names something else.
bool createFolder(const std::string& path);

}  // namespace tarvo::files
