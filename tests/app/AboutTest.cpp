// What the programs say about themselves: tarvo's command line, its help and the version that
// comes from the changelog.
#include "app/About.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::app::about {
namespace {

// Puts the program name in front, so the cases list only what a user types. The list is taken by
// value, which leaves the case's own copy unchanged for the failure label. No null pointer follows
// the last argument, so the reader must go by the count.
CommandLine read(std::vector<const char*> args) {
    args.insert(args.begin(), "tarvo");
    return readCommandLine(static_cast<int>(args.size()), args.data());
}

struct LineCase {
    std::vector<const char*> args;
    Request request;
    std::string message;  // a part of the message, for Refused
    std::string backend = {};
};

// The cases fix the precedence: a refusal wins over help, and help wins over an earlier --version.
// --backend takes the next word as its path even if that looks like an option, so "--backend
// --help" runs with the path "--help". An escape byte in a refused option must come back as the
// visible text \x1B.
TEST(TarvoCommandLine, OnlyHelpVersionAndBackendAreTaken) {
    const std::vector<LineCase> cases{
        {{}, Request::Run, ""},
        {{"--help"}, Request::Help, ""},
        {{"-h"}, Request::Help, ""},
        {{"--version"}, Request::Version, ""},
        {{"--version", "--help"}, Request::Help, ""},
        {{"--bogus"}, Request::Refused, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, Request::Refused, "unknown option '--bogus'"},
        {{"-platform"}, Request::Refused, "unknown option '-platform'"},
        {{"rack.txt"}, Request::Refused, "takes no arguments: 'rack.txt'"},
        {{"-"}, Request::Refused, "takes no arguments: '-'"},
        {{""}, Request::Refused, "takes no arguments: ''"},
        {{"--\x1b[2J"}, Request::Refused, "unknown option '--\\x1B[2J'"},
        {{"--backend", "/opt/rig/rig.so"}, Request::Run, "", "/opt/rig/rig.so"},
        {{"--backend=./rig.so"}, Request::Run, "", "./rig.so"},
        {{"--backend", "--help"}, Request::Run, "", "--help"},
        {{"--backend", "a.so", "--version"}, Request::Version, ""},
        {{"--backend"}, Request::Refused, "option '--backend' needs a PATH"},
        {{"--backend="}, Request::Refused, "option '--backend' needs a PATH"},
        {{"--backend", ""}, Request::Refused, "option '--backend' needs a PATH"},
        {{"--backend", "a.so", "extra"}, Request::Refused, "takes no arguments: 'extra'"},
    };
    for (const LineCase& c : cases) {
        const CommandLine line = read(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(line.request, c.request) << shown;
        // Compared in every case, so a path read before --version or before a refused argument
        // must not be reported.
        EXPECT_EQ(line.backend, c.backend) << shown;
        if (c.request == Request::Refused) {
            EXPECT_NE(line.message.find(c.message), std::string::npos) << line.message;
            EXPECT_NE(line.message.find("tarvo --help"), std::string::npos) << line.message;
        } else {
            EXPECT_TRUE(line.message.empty()) << shown;
        }
    }
}

TEST(TarvoHelp, NamesEveryKeyAndDialogInLinesATerminalShowsWhole) {
    const std::string help = helpText();
    EXPECT_EQ(help.rfind("Usage: tarvo ", 0), 0u) << help;
    // The leading newline and two spaces tie each entry to the start of an indented line; a
    // mention in running text does not count. The four extra spaces put --version under --help,
    // past the width of "-h, ".
    for (const std::string needed : {"-h, --help", "    --version", "Esc", "Alt+letter", "Enter", "F1", "Configuration",
                                     "Basic Operation", "Advanced Feature"})
        EXPECT_NE(help.find("\n  " + needed), std::string::npos) << needed;
    EXPECT_NE(help.find(std::string(documentationFolder())), std::string::npos);
    std::istringstream lines(help);
    // The size counts bytes, so a character outside ASCII uses up more than one of the 79.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(TarvoVersion, IsTheChangelogsTopEntry) {
    std::ifstream changelog(TARVO_CHANGELOG);
    std::string top;
    // Stops here if the changelog is missing or empty, as there would be no line to compare.
    ASSERT_TRUE(std::getline(changelog, top));
    // The closing parenthesis makes the match exact: version 1.2 would not pass against an entry
    // for 1.2.1.
    const std::string expected = "tarvo (" + std::string(version()) + ") ";
    EXPECT_EQ(top.rfind(expected, 0), 0u) << top;

    // A second program name shows that the text uses the name it is given together with the same
    // version.
    const std::string text = versionText("tarvo-config");
    EXPECT_EQ(text.rfind("tarvo-config " + std::string(version()) + "\nCopyright (C) ", 0), 0u) << text;
    EXPECT_NE(text.find("GPL version 3 or later"), std::string::npos) << text;
}

} // namespace
} // namespace tarvo::app::about
