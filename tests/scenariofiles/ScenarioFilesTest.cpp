// Scenario files that cannot be read, driver messages that quote bad words safely, and the
// `put` and `print file` commands on the program folder.
#include "app/Session.h"
#include "tests/files/TempFolder.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

namespace tarvo::tools {
namespace {

using testing::TempFolder;

// Runs scenario text through the driver in process and compares the transcript, or the message of
// the error that stops it, with exact expected text. This helper returns the transcript, and the
// next one turns the driver's error into a string, so a refusal is checked the same way as output.
// Hex dumps named by a scenario are looked up in the scenario folder, while `put` and `print file`
// work on the folder set by the `folder` command. Tests that write files do so in temporary
// folders of their own.
std::string run(const std::string& scenario, const std::string& scenarioFolder = ".") {
    std::ostringstream out;
    ScenarioOptions options;
    options.scenarioFolder = scenarioFolder;
    runScenario(scenario, out, options);
    return out.str();
}

// Catches ScenarioError alone, so another exception type escapes and fails the test. A scenario
// that runs to its end gives "no error", which equals none of the messages expected below, so a
// missing refusal shows up as a mismatch.
std::string failure(const std::string& scenario, const std::string& scenarioFolder = ".") {
    try {
        run(scenario, scenarioFolder);
    } catch (const ScenarioError& e) {
        return e.what();
    }
    return "no error";
}

TEST(ScenarioFiles, FoldersEndlessAndMissingFilesAreRefusedWithTheReason) {
    TempFolder dir;
    // Opening a FIFO for reading blocks until a writer comes, so a reader that did not check the
    // file type first would hang here instead of failing.
    ASSERT_EQ(::mkfifo(dir.file("fifo.scenario").c_str(), 0666), 0);
    const std::pair<std::string, std::string> cases[] = {
        {dir.path(), "is a folder"},
        {dir.file("fifo.scenario"), "cannot be read (not a regular file)"},
        {"/dev/zero", "is larger than 4 MiB"},
        {dir.file("absent"), "cannot be read (No such file or directory)"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            readScenarioFile(path);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), reason) << path;
        }
    }
    // The limit is inclusive: a file of exactly kMaxScenarioSize bytes is read whole, and one byte
    // more is refused.
    dir.write("exact", std::string(kMaxScenarioSize, '#'));
    EXPECT_EQ(readScenarioFile(dir.file("exact")).size(), kMaxScenarioSize);
    dir.write("over", std::string(kMaxScenarioSize + 1, '#'));
    EXPECT_THROW(readScenarioFile(dir.file("over")), std::runtime_error);
}

TEST(ScenarioFiles, BadWordsAreQuotedWithControlBytesEscapedAndCutShort) {
    EXPECT_EQ(shownWord("frob"), "\"frob\"");
    // The length 9 is the byte count after C++ has read the escapes. The quote and the backslash
    // come out as \x22 and \x5C, so the quotes around the word stay unambiguous.
    EXPECT_EQ(shownWord(std::string("a\x1b[2J\"\\\x7f\xff", 9)), "\"a\\x1B[2J\\x22\\x5C\\x7F\\xFF\"");
    EXPECT_EQ(shownWord(std::string(1000, 'w')), "\"" + std::string(kMaxShownWord, 'w') + "...\"");
    EXPECT_EQ(failure(std::string(5000, 'z')), "line 1: unknown command \"" + std::string(kMaxShownWord, 'z') + "...\"");
    EXPECT_EQ(failure("start\nclick main \x1b]0;x\x07"), "line 2: \"\\x1B]0;x\\x07\" is not a control identifier");
    EXPECT_EQ(failure("rack 9\x01=E"), "line 1: \"9\\x01=E\" is not SLOT=CODE with a slot 1 to 7");
}

TEST(ScenarioFiles, PutWritesZerosOrAHexDumpThatPrintFileShowsAgain) {
    TempFolder program;
    TempFolder scenarios;
    // The `ff` line has no offset and continues after the eight bytes at 0xa90, so it lands at
    // 0xa98. The last line then goes back to 0x11, so offsets need not rise.
    scenarios.write("dump.hex", "# a record's first bytes\n"
                                "file 00000a90 01 00 00 00 02 00 00 00\n"
                                "ff\n"
                                "file 00000011 7f\n");
    const std::string out = run("folder " + program.path() +
                                    "\nprint file table.ini\n"
                                    "put zeros.ini size=17\n"
                                    "print file zeros.ini\n"
                                    "start\n"
                                    "put table.ini dump.hex\n"
                                    "print file table.ini\n"
                                    "put empty.ini size=0\n"
                                    "print file empty.ini\n",
                                scenarios.path());
    std::string expected = "file table.ini missing\n"
                           "file 00000000 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                           "file 00000010 00\n";
    // 0xa9 full rows cover bytes 0 to 0xa8f, where 0x11 alone is not zero. The nine bytes from
    // 0xa90 make the short row added after the loop.
    for (int line = 0; line < 0xa9; ++line) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "%08x", line * 16);
        std::string row = std::string("file ") + offset;
        for (int i = 0; i < 16; ++i) {
            const int at = line * 16 + i;
            row += at == 0x11 ? " 7f" : at == 0xa90 ? " 01" : at == 0xa94 ? " 02" : at == 0xa98 ? " ff" : " 00";
        }
        expected += row + "\n";
    }
    expected += "file 00000a90 01 00 00 00 02 00 00 00 ff\n";
    // The expected text ends with the rows of table.ini, because a file of size 0 exists but has
    // no bytes to show: it gives neither a row nor "missing".
    EXPECT_EQ(out, expected);
    EXPECT_EQ(program.read("zeros.ini"), std::string(17, '\0'));
    EXPECT_EQ(program.read("table.ini").size(), 0xa99u);
}

TEST(ScenarioFiles, PutAndPrintFileRefuseBadNamesDumpsAndSizes) {
    TempFolder scenarios;
    // The fault is on the dump's second line, so the message below carries two line numbers: the
    // scenario's, then the dump's.
    scenarios.write("bad.hex", "00 01\n0g\n");
    ASSERT_EQ(::mkfifo(scenarios.file("fifo.hex").c_str(), 0666), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"put ../x.ini size=1", "line 1: \"../x.ini\" is not a file name of the program folder"},
        {"print file /etc/passwd", "line 1: \"/etc/passwd\" is not a file name of the program folder"},
        {"put x.ini size=-1", "line 1: \"size=-1\" is not size=N with N from 0 to 16777216"},
        {"put x.ini size=16777217", "line 1: \"size=16777217\" is not size=N with N from 0 to 16777216"},
        {"put x.ini bad.hex", "line 1: hex dump \"bad.hex\" line 2: \"0g\" is not a byte of two hex digits"},
        {"put x.ini none.hex", "line 1: hex dump \"none.hex\" cannot be read (No such file or directory)"},
        {"put x.ini fifo.hex", "line 1: hex dump \"fifo.hex\" cannot be read (not a regular file)"},
        {"put x.ini", "line 1: malformed \"put\" line"},
    };
    for (const auto& [line, message] : cases) EXPECT_EQ(failure(line, scenarios.path()), message) << line;
}

TEST(ScenarioFiles, HexDumpTakesOffsetsAndRefusesWhatIsNoByte) {
    // The offset 4 leaves bytes 2 and 3 as zeros, 0A goes to byte 4, and the next line continues
    // at byte 5, giving six bytes.
    EXPECT_EQ(parseHexDump("01 02\nfile 00000004 0A\n03"), (std::vector<std::uint8_t>{1, 2, 0, 0, 10, 3}));
    EXPECT_EQ(parseHexDump(""), std::vector<std::uint8_t>{});
    // The offset ffffffff has the right form but would need a 4 GiB result, so it has to be
    // refused by its value.
    for (const char* bad : {"1", "123", "zz", "file 0a 01", "file ffffffff 00", "01 file 00000000"})
        EXPECT_THROW(parseHexDump(bad), std::invalid_argument) << bad;
}

TEST(ScenarioFiles, ShotIntoAFifoOrFolderStopsTheRunWithoutWriting) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.png").c_str(), 0666), 0);
    int shots = 0;
    ScenarioOptions options;
    // Stands in for the picture writer: it writes nothing, reports success and counts its calls,
    // so the count tells whether the driver got as far as taking the shot.
    options.shooter = [&shots](ui::Dialog&, const std::string&) { return ++shots > 0; };
    for (const std::string& target : {dir.file("fifo.png"), dir.path()}) {
        std::ostringstream out;
        try {
            runScenario("start\nshot main " + target + "\n", out, options);
            ADD_FAILURE() << target;
        } catch (const ScenarioError& e) {
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(shots, 0);
    std::ostringstream out;
    // A path that does not exist yet is a valid target, so the check must refuse existing files of
    // the wrong kind without requiring a file to be there.
    runScenario("start\nshot main " + dir.file("new.png") + "\n", out, options);
    EXPECT_EQ(shots, 1);
}

// The shipped Configuration scenario gives its transcript (the Basic Operation dialog's status
// read-outs, which depend on its timers, left out).
TEST(ScenarioFiles, ConfigurationScenarioTranscript) {
    const std::string folder = std::string(TARVO_SOURCE_DIR) + "/tools/scenarios";
    std::istringstream transcript(run(readScenarioFile(folder + "/configuration.scenario"), folder));
    std::string kept, line;
    while (std::getline(transcript, line))
        if (line.find("_GET_") == std::string::npos) kept += line + "\n";
    // The filter above is applied to the run alone, so the stored transcript must already lack the
    // `_GET_` lines. It must also end in a newline, as each kept line does.
    const std::string expected = readScenarioFile(std::string(TARVO_SOURCE_DIR) +
                                                  "/tests/scenariofiles/configuration.transcript");
    EXPECT_EQ(kept, expected);
}

TEST(RackErrorMessage, ListsTheProblemsAndSaysTheBuiltInRackIsUsed) {
    EXPECT_EQ(app::rackErrorMessage({}), "");
    EXPECT_EQ(app::rackErrorMessage({"rack.txt line 1: slot \"9\" is not 1 to 7"}),
              "rack.txt line 1: slot \"9\" is not 1 to 7\n\nThe built-in rack is used.");
    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i) many.push_back("problem " + std::to_string(i));
    const std::string text = app::rackErrorMessage(many);
    // Ten problems are listed and the rest are counted: 12 - 10 gives "2 more".
    EXPECT_NE(text.find("problem 10\n... and 2 more\n"), std::string::npos);
    EXPECT_EQ(text.find("problem 11"), std::string::npos);
}

} // namespace
} // namespace tarvo::tools
