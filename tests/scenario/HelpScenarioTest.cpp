// `key DLG F1` and the dialog `help` in scenarios: the help window opened from the main window and
// from a working dialog, its controls printed, Esc in it, its Close button and close box, its end
// with the main window; lines that name it before it is open.
#include "app/About.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tarvo::tools {
namespace {

// Goes through the window's whole life in one scenario and compares the full output. Opening and
// closing are each tried in more than one way, and a repeated close, click or key on the hidden
// window must be reported as ignored.
TEST(HelpScenario, F1OpensTheHelpWindowThatPrintsCloseAndEscAddress) {
    // Version and file name are asked from the program rather than written out, so a new version
    // doesn't break the expected text.
    const std::string version(app::about::version());
    const std::string docs = app::about::documentationFile();
    const std::string out = scenarioTranscript(
        "rack 2=R 5=E\n"
        "start\n"
        "print calls\n"
        "print dialog help\n"
        "key main F1\n"
        "print dialog help\n"
        "print control help Program\n"
        "print control help Documentation\n"
        "print control help 1203\n"
        "print calls\n"
        "# a hidden working dialog takes no key; a shown one opens the same window\n"
        "key basic F1\n"
        "click main 1000\n"
        "key config F1\n"
        "print dialog help\n"
        "print dialog config\n"
        "key help Esc\n"
        "print calls\n"
        "close help\n"
        "print dialog help\n"
        "close help\n"
        "key help F1\n"
        "click help Close\n"
        "key main F1\n"
        "click help Close\n"
        "print dialog help\n"
        "print dialog main\n"
        "key main F1\n"
        "close main\n"
        "print dialog help\n"
        "key help F1\n");
    // The second "print calls" leaves no trace here: it prints calls made since the one before,
    // and F1 made none. Esc in the help window does make calls, a slow stop and a clear for both
    // modules, with mask 3 for the two axes in slot 2 and 15 for the four in slot 5. Controls may
    // be addressed by name, yet the output gives the number, as in "ignored help 1203" for Close.
    EXPECT_EQ(out,
              "call mcx2MF_REGISTRATION(2,2)\n"
              "call mcx2MF_RESET_CARD(2)\n"
              "call mcx4MF_REGISTRATION(5,5)\n"
              "call mcx4MF_RESET_CARD(5)\n"
              "dialog help visible=0\n"
              "dialog help visible=1\n"
              "control 1200 kind=label caption=\"Tarvo " + version +
                  "\" text=\"\" enabled=1 visible=1 checked=0 selection=-1 image=-1\n"
              "control 1201 kind=link caption=\"" + docs + "\" text=\"file://" + docs +
                  "\" enabled=1 visible=1 checked=0 selection=-1 image=-1\n"
              "control 1203 kind=button caption=\"Close\" text=\"\" enabled=1 visible=1 checked=0 "
              "selection=-1 image=-1\n"
              "ignored basic F1\n"
              "dialog help visible=1\n"
              "dialog config visible=1\n"
              "call mcx2MF_STOP_SLOWLY(2,3)\n"
              "call mcx2MF_CLEAR_STOP(2)\n"
              "call mcx4MF_STOP_SLOWLY(5,15)\n"
              "call mcx4MF_CLEAR_STOP(5)\n"
              "dialog help visible=0\n"
              "ignored help close\n"
              "ignored help F1\n"
              "ignored help 1203\n"
              "dialog help visible=0\n"
              "dialog main visible=1\n"
              "dialog help visible=0\n"
              "ignored help F1\n");
}

// The text of this control has several lines, but a transcript has to keep one line per print. The
// "\\n" in the expected strings is a backslash and an n, not a line break.
TEST(HelpScenario, TheFactsPrintOnOneLineWithTheirLineBreaksShown) {
    const std::string out = scenarioTranscript("start\nkey main F1\nprint control help Facts\n");
    std::istringstream lines(out);
    std::string line, extra;
    ASSERT_TRUE(std::getline(lines, line));
    // A second line would mean that a real line break got through; it is shown in the failure
    // message.
    EXPECT_FALSE(std::getline(lines, extra)) << extra;  // one line
    // Checks the beginning and some pieces instead of the whole text, so wording between them can
    // change without breaking the test.
    EXPECT_EQ(line.rfind("control 1202 kind=edit caption=\"\" text=\"Copyright (C) ", 0), 0u) << line;
    EXPECT_NE(line.find("developers\\nLicense GPLv3+"), std::string::npos) << line;
    EXPECT_NE(line.find("\\n\\nKeys:\\nEsc \u2014 stops every axis of every module\\n"), std::string::npos) << line;
    EXPECT_NE(line.find("\\nF1 \u2014 opens the help window\\n"), std::string::npos) << line;
    // The text itself ends with a line break, which must also be shown escaped, ahead of the
    // closing quote.
    EXPECT_NE(line.find("\\n\" enabled=1 visible=1"), std::string::npos) << line;
}

// Asking for a control of an unopened help window is an error that stops the run, unlike "print
// dialog help", which reports visible=0 at that point. Key names are case-sensitive, so "f1" is
// refused as well.
TEST(HelpScenario, LinesThatCannotReachTheHelpWindowNameTheLine) {
    struct Case {
        const char* lines;
        const char* message;
    };
    const Case cases[] = {
        {"print control help Facts\n", "line 2: the help window has not been opened yet (key DLG F1)"},
        {"click help Close\n", "line 2: the help window has not been opened yet (key DLG F1)"},
        {"key main F1\nprint control help Bogus\n",
         "line 3: \"Bogus\" is not a control identifier: no control of help has that name (names in "
         "docs/controls.md)"},
        {"key main F1\nclick help 1000\n", "line 3: unknown control 1000"},
        {"key main F4\n", "line 2: \"F4\" is not a key (Esc, F1, F2 or F3)"},
        {"key main f1\n", "line 2: \"f1\" is not a key (Esc, F1, F2 or F3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        try {
            scenarioTranscript(std::string("start\n") + c.lines);
            // Reached if nothing was thrown; a bad line that is quietly accepted must fail the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const ScenarioError& e) {
            // Compares the whole message, line number included, so a change of wording must be
            // made here too.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
} // namespace tarvo::tools
