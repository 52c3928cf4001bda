#pragma once

#include "platform/files/File.h"

#include <optional>
#include <string>

namespace tarvo::files {

// What decides the program folder when none is set: the running program and the user.
struct FolderSources {
    std::string executable;                   // the program file's path; empty: unknown
    bool executableFolderWritable = false;
    std::optional<std::string> xdgDataHome;   // $XDG_DATA_HOME; none: unset
    std::optional<std::string> home;          // $HOME; none: unset
    std::optional<std::string> passwordHome;  // the home folder of the user's account; none: no entry
};

// The sources of this process: /proc/self/exe, the environment, and the password database
// (looked up only when neither XDG_DATA_HOME nor HOME names a data folder).
FolderSources currentFolderSources();

// Told to the operator when the program has no folder (programFolder() is empty).
inline constexpr const char* kNoDataFolder =
    "No data folder is available: neither XDG_DATA_HOME nor HOME names one, and the user account "
    "has no home folder. The settings cannot be saved.";

// Where the program's own files live: the folder of the running executable, or a folder set
// explicitly (the scenario driver and tests point it at a folder of their own). An installed
// program's folder takes no files: where the executable lies in a system folder (under /usr/ or
// the install prefix it was built for) or its folder is not writable, the program's files live
// in the user's data folder instead (see userDataFolder), which the first save creates. An
// installed program without a data folder has no folder at all: it reads and writes no file.
class FileSystem {
public:
    // The program's folder, always with a trailing '/'. Without a set folder this is the folder
    // of /proc/self/exe (if that link cannot be read, "./"), or the user's data folder for an
    // installed program; empty when an installed program has no data folder.
    std::string programFolder() const;

    // False when programFolder() is empty: there is nowhere to keep the program's files.
    bool hasFolder() const { return !programFolder().empty(); }

    // Full path of the program file: the executable's own path, or, when a folder was set,
    // that folder + "tarvo".
    std::string programFilePath() const;

    // Uses `folder` from now on (a trailing '/' is added when missing). An empty string goes
    // back to the executable's folder.
    void setProgramFolder(std::string folder);

    bool hasProgramFolder() const { return !folder_.empty(); }

    // Tests: the program folder comes from these sources instead of this process's.
    void useFolderSources(FolderSources sources) { sources_ = std::move(sources); }

    // The file services with the faults injected below. Without a folder they read and write
    // nothing (a path made from the empty folder would name a file of the current folder).
    ReadResult readFile(const std::string& path, std::size_t limit) const;
    ReplaceStatus replaceFile(const std::string& path, const void* bytes, std::size_t size) const;
    // Tests: the files read and written through readFile and replaceFile fail as given.
    void injectFaults(const Faults& faults) { faults_ = faults; }

    // Name of the program file used when the folder was set.
    static constexpr const char* kProgramFileName = "tarvo";

private:
    std::string folder_;
    std::optional<FolderSources> sources_;
    Faults faults_;
};

// $XDG_DATA_HOME/tarvo/ (an absolute XDG_DATA_HOME only, as the XDG base directories have
// it), else $HOME/.local/share/tarvo/, else the same under the account's home folder from the
// password database; only absolute folders count. Empty when none is known. Null: unset.
std::string userDataFolder(const char* xdgDataHome, const char* home, const char* passwordHome = nullptr);

// The program folder for an executable in `exeFolder` (with its trailing '/'): that folder for
// a portable build (writable and not a system folder), else `dataFolder`. Empty for an installed
// program without a data folder: a system folder is never the program folder. A portable build
// whose folder is not writable keeps that folder when there is no data folder.
std::string chooseProgramFolder(const std::string& exeFolder, bool writable,
                                const std::string& dataFolder);

// The program folder that `sources` give.
std::string resolveProgramFolder(const FolderSources& sources);

// Creates one folder level, like mkdir. True if a folder exists at `path` afterwards, also when
// it was there already; false when the parent is missing or the path names something else.
bool createFolder(const std::string& path);

}  // namespace tarvo::files
