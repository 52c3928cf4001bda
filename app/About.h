#pragma once
// What the program says about itself: name, version, licence, where its documentation is
// installed, its keys and what its working dialogs are for. `tarvo --help` and `--version`, the
// other programs' `--version` and the manual pages print these; a help window shows the same.
// No Qt: every front end and tool can use it.
#include <span>
#include <string>
#include <string_view>

namespace tarvo::app::about {

inline constexpr std::string_view kName = "Tarvo";
inline constexpr std::string_view kCopyright = "Copyright (C) 2026 Tarvo developers";
inline constexpr std::string_view kLicence =
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.";
inline constexpr std::string_view kNoWarranty =
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

// The package's version (the changelog's top entry), e.g. "1.0.0".
std::string_view version();
// The folder of the installed documentation (README.md, docs/), e.g. "/usr/share/doc/tarvo".
std::string_view documentationFolder();
// Its README.md, as a path and as a file URL (the source tree's while the program is not installed).
std::string documentationFile();
std::string documentationUrl();
// The file URL of an absolute path: bytes other than letters, digits and / - . _ ~ percent-encoded.
std::string fileUrl(std::string_view path);

struct Fact {
    std::string_view name;  // a key or a dialog
    std::string_view what;  // what it does, or what it is for
};
// The keyboard: Esc, Alt with a letter, Enter, F1 to F4.
std::span<const Fact> keys();
// The three working dialogs that the main window opens, in its order.
std::span<const Fact> workingDialogs();
inline constexpr std::string_view kWorkingDialogsNote = "the last two open once the settings are saved";

// `PROGRAM --version`: name and version, copyright, licence, no warranty.
std::string versionText(std::string_view program);
// `tarvo --help`.
std::string helpText();

// What tarvo's command line asks for. It takes no arguments beyond these options.
enum class Request { Run, Help, Version, Refused };
struct CommandLine {
    Request request = Request::Run;
    std::string message;  // for Refused: what is wrong, and where to look
    std::string backend;  // --backend PATH (or --backend=PATH); empty: the simulator
};
CommandLine readCommandLine(int argc, const char* const* argv);

} // namespace tarvo::app::about
