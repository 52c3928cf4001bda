// The commissioning record: one self-contained page for A4 with the rack, the program folder's
// configuration files as tarvo-config reports them, the session's moves and the scope's pictures.
#include "TempFolder.h"

#include "platform/files/File.h"
#include "platform/files/Sha256.h"
#include "tools/ScenarioDriver.h"
#include "tools/record/CommissioningRecord.h"
#include "tools/tarvo-config/HtmlReport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tarvo::recording::test {
namespace {

// Checks the commissioning record in two ways: end to end, from a headless scenario that writes
// the page to a folder, and directly, from content filled in by hand. The first shows that the
// rack, the settings file and the moves reach the page in order; the second pins down escaping,
// number formats and inline pictures. Base64, which carries the pictures, is tested on its own at
// the end. The checks are plain text searches, so a change to the page's markup changes the
// expected strings too.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommissioningRecord, AScenariosReportHoldsTheRackTheFilesAndTheMoves) {
    testing::TempFolder folder;
    // 7488 bytes are 36 blocks of 208, one for each axis, four to a slot. Slot 3 axis Y is block 3
    // * 4 + 1 = 13, which starts at byte 2704, so its pulse mode is at byte 2708.
    std::vector<std::uint8_t> image(7488, 0);
    image[13 * 208] = 1;      // slot 3 axis Y: pulseModeSet
    image[13 * 208 + 4] = 2;  // pulseMode 2
    ASSERT_EQ(files::replaceFile(folder.path() + "/mcx4_Config.ini", image.data(), image.size()),
              files::ReplaceStatus::Replaced);
    // The forward move is 300 ms old when LMT+ is forced on axis 1 of slot 3, that is Y, and stops
    // there. The input stays on, yet the backward move can run to its end. The report's name holds
    // characters that HTML escapes, but the file on disk must keep them.
    const std::string scenario = "rack 3=E 5=D\nfolder .\nstart\nclick main 1000\nclick config 1135\nwait 1000\nclick main 1001\n"
                                 "node basic 1005 \"MCX-4 in Slot:3\" \"Axis_Y\"\nclick basic Forward\nwait 300\n"
                                 "force 3 1 LMT+ on\nwait 500\nkey basic Esc\nclick basic Backward\nwait 5000\n"
                                 "report \"a <b> & 'c'.html\"\n";
    // The scenario's folder is the temporary one, so "folder ." finds the configuration file there
    // and the report is written beside it.
    const std::string out = tools::scenarioTranscript(scenario, tools::ScenarioOptions{.scenarioFolder = folder.path()});
    EXPECT_TRUE(has(out, "report \"a <b> & 'c'.html\"\n")) << out;
    const std::string page = readAll(folder.path() + "/a <b> & 'c'.html");

    // Self-contained and for A4: nothing to run, nothing to load.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_TRUE(has(page, "@page { size: A4;"));
    for (const char* never : {"<script", "src=\"http", "href=\"http", "<link", "@import"})
        EXPECT_FALSE(has(page, never)) << never;
    // The rack, and the settings part exactly as tarvo-config reports this file.
    EXPECT_TRUE(has(page, "<td>MCX-4 in Slot:3</td>"));
    EXPECT_TRUE(has(page, "<td>MCX-4H in Slot:5</td>")) << page;
    const auto digest = files::digestFile(folder.path() + "/mcx4_Config.ini");
    // Must stop the test when the file could not be digested, because the next line reads the
    // result.
    ASSERT_TRUE(digest);
    EXPECT_TRUE(has(page, digest->sha256));
    // Compares with the output of the same function tarvo-config uses, so the two reports cannot
    // drift apart unnoticed.
    EXPECT_TRUE(has(page, cfgtool::settingsSectionHtml({cfgtool::readReportedFile(folder.path() + "/mcx4_Config.ini")})));
    // The moves in order, each with its run and how it ended.
    const std::size_t first = page.find("<td>Fixed move<br>(Basic Operation)</td><td>3: Y</td>");
    ASSERT_NE(first, std::string::npos) << page;
    EXPECT_TRUE(has(page, "<code>mcx4MF_FIXED_MOVE(3,2,10000)</code>"));
    EXPECT_TRUE(has(page, "<code>mcx4MF_FIXED_MOVE(3,2,-10000)</code>"));
    EXPECT_FALSE(has(page, "<code>mcx4MF_REGISTRATION(3,3)</code>"));  // discovery is no run
    const std::size_t limit = page.find("stopped at LMT+", first);
    ASSERT_NE(limit, std::string::npos);
    EXPECT_NE(page.find("<td>ended<br>", limit), std::string::npos);  // backwards, away from the limit
    // Headless: no picture, and it says so.
    EXPECT_FALSE(has(page, "<img"));
    EXPECT_TRUE(has(page, "not drawn headless"));
}

// Two moves and a circle: after the moves, a picture of each run as the scope captured it, in
// their order, each titled with its run; the circle's with its path.
TEST(CommissioningRecord, TheScopesCapturesOfTheRunsFollowTheMovesInOrder) {
    testing::TempFolder folder;
    const std::string scenario =
        "rack 3=E\nstart\nclick main 1000\nclick config 1135\nwait 1000\nclick main 1001\n"
        "node basic 1005 \"MCX-4 in Slot:3\" \"Axis_Y\"\nclick basic Forward\nwait 3000\nclick basic Backward\n"
        "wait 200\nforce 3 1 LMT- on\nwait 1000\nforce 3 1 LMT- wired\nclick basic Return\nclick main 1002\n"
        "click advanced 1097\nclick advanced 1043\nclick advanced 1131\nwait 30000\nreport record.html\n";
    tools::scenarioTranscript(scenario, tools::ScenarioOptions{.scenarioFolder = folder.path()});
    const std::string page = readAll(folder.path() + "/record.html");
    const std::size_t moves = page.find("<h2>Moves and home searches</h2>");
    const std::size_t section = page.find("<h2>The Motion scope's captures</h2>");
    const std::size_t window = page.find("<h2>The Motion scope's window</h2>");
    ASSERT_NE(moves, std::string::npos);
    ASSERT_NE(section, std::string::npos) << page;
    ASSERT_NE(window, std::string::npos);
    EXPECT_LT(moves, section);
    EXPECT_LT(page.find("</table>", moves), section);
    const char* titles[] = {"Move 1: Fixed move, slot 3, axis Y, from 1.000 s to ",
                            "Move 2: Fixed move, slot 3, axis Y, from 4.000 s to 4.",
                            "Move 3: Circle, clockwise, slot 3, axes X, Y, from "};
    std::size_t at = section;
    std::vector<std::string> figures;
    for (const char* title : titles) {
        const std::size_t figure = page.find("<figure class=\"capture\"><figcaption>", at);
        ASSERT_NE(figure, std::string::npos) << title;
        const std::size_t end = page.find("</figure>", figure);
        figures.push_back(page.substr(figure, end - figure));
        EXPECT_NE(figures.back().find(std::string("<figcaption><a href=\"#move-") + title[5] + "\">" + title),
                  std::string::npos)
            << figures.back().substr(figures.back().find("<figcaption>"));
        EXPECT_NE(figures.back().find(std::string("<title>") + title), std::string::npos);
        at = end;
    }
    EXPECT_EQ(page.find("<figure class=\"capture\">", at), std::string::npos);  // three, no more
    EXPECT_LT(at, window);
    EXPECT_NE(figures[1].find("stopped at LMT-</a>"), std::string::npos);
    // The moves show their plan and the circle its path; every picture has the three panels of time.
    for (const std::string& f : figures)
        for (const char* panel : {"Position (pulses)", "Speed (pps)", "Error LP \u2212 EP (pulses)"})
            EXPECT_NE(f.find(panel), std::string::npos) << panel;
    EXPECT_NE(figures[0].find("plan position"), std::string::npos);
    EXPECT_EQ(figures[2].find("plan position"), std::string::npos);
    EXPECT_NE(figures[2].find(">Path</text>"), std::string::npos);
    EXPECT_NE(figures[2].find(">commanded</text>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("xlink"), std::string::npos);
}

TEST(CommissioningRecord, PicturesAreInlineAndEveryTextIsEscaped) {
    record::RecordContent c;
    c.date = "2026-03-14 09:30:05";
    c.moduleCodes[3] = 'E';
    app::MoveRecord m;
    m.kind = "Fixed <move>";
    m.dialog = "Basic & Operation";
    m.slot = 3;
    m.axisMask = 0b1010;
    m.calls = {"call(\"1\")"};
    m.endedAt = 1234;
    m.ends = {{1, 100, 90, 0}, {3, -5, -5, 4}};
    c.moves = {m};
    c.pictures = {{"Axis <Y> & 'trace'", {0x89, 'P', 'N', 'G'}}};
    instruments::ScopeCapture k;
    k.kind = m.kind;
    k.slot = 3;
    k.axes = {1};
    k.traces.emplace_back(motion::AxisRef{3, 1}, instruments::Quantity::Logic, "slot3.Y <logic>");
    k.traces.back().add(0, 5);
    k.sampledMs = 0;
    c.captures = {k};
    c.capturesMade = 30;
    const std::string page = record::commissioningRecordHtml(c);
    EXPECT_TRUE(has(page, ">Move 1: Fixed &lt;move&gt;, slot 3, axis Y, from 0.000 s: stopped at LMT+</a>")) << page;
    EXPECT_TRUE(has(page, "aria-label=\"Move 1: Fixed &lt;move&gt;, slot 3"));
    EXPECT_TRUE(has(page, ">slot3.Y &lt;logic&gt;</text>"));
    EXPECT_TRUE(has(page, "(the last 1 of 30)"));
    EXPECT_TRUE(has(page, "2026-03-14 09:30:05"));
    EXPECT_TRUE(has(page, "Fixed &lt;move&gt;<br>(Basic &amp; Operation)"));
    EXPECT_TRUE(has(page, "<td>3: Y, U</td>"));
    EXPECT_TRUE(has(page, "<code>call(&quot;1&quot;)</code>"));
    EXPECT_TRUE(has(page, "Y: 100, 90, 10<br>U: -5, -5, 0 (error code 4)<br>"));
    EXPECT_TRUE(has(page, "<td>stopped at LMT+<br>at 1.234 s</td>"));
    EXPECT_TRUE(has(page, "<img alt=\"Axis &lt;Y&gt; &amp; &#39;trace&#39;\" src=\"data:image/png;base64,iVBORw==\">"));
    EXPECT_FALSE(has(page, "<Y>"));
    EXPECT_FALSE(has(page, "<move>"));
    EXPECT_FALSE(has(page, "<logic>"));
}

// One byte left over gives two characters and "==", two bytes give three and "=". The last case
// reaches the slash and has a zero byte, so its length is given: ff fe 00 splits into 63, 63, 56
// and 0, which is //4A.
TEST(CommissioningRecord, Base64AsTheStandardsVectors) {
    struct Case {
        std::string in, out;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const Case& c : cases)
        EXPECT_EQ(record::base64(std::vector<std::uint8_t>(c.in.begin(), c.in.end())), c.out) << c.in;
}

} // namespace
} // namespace tarvo::recording::test
