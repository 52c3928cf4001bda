#include "tools/record/CommissioningRecord.h"

#include "app/About.h"
#include "app/Application.h"
#include "app/Session.h"
#include "app/SessionRecorder.h"
#include "modules/ModuleCode.h"
#include "platform/files/File.h"
#include "platform/files/Sha256.h"
#include "tools/tarvo-config/HtmlReport.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace tarvo::record {

namespace {

using cfgtool::htmlEscaped;

// The record's own parts on top of the settings record's styles.
constexpr const char* kRecordStyle = R"(
td.moves { font-size: 8.5pt; width: 40%; }
ol.calls { margin: 0; padding-left: 5mm; }
figure { margin: 3mm 0; break-inside: avoid; page-break-inside: avoid; }
figure img { max-width: 100%; border: 0.2mm solid #888; }
figure svg { max-width: 100%; height: auto; display: block; }
figure.capture { margin: 6mm 0 4mm 0; }
figure.capture figcaption { font-weight: bold; margin-bottom: 1mm; }
figcaption a { color: inherit; text-decoration: none; }
)";

std::string num(std::int64_t v) { return std::to_string(v); }

// Milliseconds as seconds with three decimals, for counts of zero or more: 12045 gives 12.045. The
// padding to three digits matters, since 45 ms would otherwise read as .45.
std::string seconds(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
}

// Bit 0 stands for X and bit 3 for U, so a mask of 5 gives "X, Z". Higher bits are ignored, and a
// mask with none of the four gives "-".
std::string axesText(int mask) {
    std::string out;
    for (int a = 0; a < 4; ++a)
        if (mask & (1 << a)) out += std::string(out.empty() ? "" : ", ") + "XYZU"[a];
    return out.empty() ? "-" : out;
}

std::string rackSection(const RecordContent& c) {
    std::string h = "<h2>Rack</h2>\n<table>\n<tr><th>Slot</th><th>Code</th><th>Module</th></tr>\n";
    bool any = false;
    for (int slot = 1; slot <= 7; ++slot) {
        // The codes are indexed by slot number, so element 0 is not shown.
        const std::uint8_t code = c.moduleCodes[static_cast<std::size_t>(slot)];
        if (!modules::isMotionModule(code)) continue;
        any = true;
        // The code byte is shown as a character and may be one that HTML treats as markup, hence
        // the escaping.
        h += "<tr><td class=\"number\">" + num(slot) + "</td><td>" + htmlEscaped(std::string(1, static_cast<char>(code))) +
             "</td><td>" + htmlEscaped(modules::moduleLabel(code, slot)) + "</td></tr>\n";
    }
    if (!any) h += "<tr><td colspan=\"3\">No motion module was found.</td></tr>\n";
    return h + "</table>\n";
}

std::string filesSection(const RecordContent& c) {
    std::vector<cfgtool::ReportedFile> files;
    std::string problems;
    for (const char* name : app::kRecordedFiles) {
        const std::string path = std::filesystem::path(c.programFolder + name).lexically_normal().string();
        // A file that is not there is passed over without a word. With an empty folder the path
        // would be relative and could pick up a file of the working directory.
        if (c.programFolder.empty() || !std::filesystem::is_regular_file(path)) continue;
        // The rack file is not read as a settings file; the record identifies it by size and
        // digest.
        if (std::string_view(name) == "rack.txt") {
            if (const auto d = files::digestFile(path))
                problems += "<p>The rack file <code>" + htmlEscaped(path) + "</code>: " + num(static_cast<std::int64_t>(d->size)) +
                            " bytes, SHA-256 <span class=\"digest\">" + d->sha256 + "</span>.</p>\n";
            continue;
        }
        try {
            files.push_back(cfgtool::readReportedFile(path));
        } catch (const std::exception& e) {
            // A file that cannot be read costs only its own part: the reason becomes a paragraph
            // and the loop goes on.
            problems += "<p>" + htmlEscaped(e.what()) + "</p>\n";
        }
    }
    // `problems` is added in both cases, so the rack file's digest also appears when there are no
    // settings files to show.
    if (files.empty()) return "<h2>Configuration files</h2>\n<p>The program folder holds no configuration file.</p>\n" + problems;
    return cfgtool::settingsSectionHtml(files) + problems;
}

std::string movesSection(const RecordContent& c) {
    std::string h = "<h2>Moves and home searches</h2>\n";
    if (c.moves.empty()) return h + "<p>None was started in this session.</p>\n";
    h += "<table>\n<tr><th>#</th><th>Started (s)</th><th>Move</th><th>Slot, axes</th><th>Calls of its run</th>"
         "<th>How it ended</th><th>Axis: LP, EP, error LP&#8722;EP</th></tr>\n";
    int n = 0;
    for (const app::MoveRecord& m : c.moves) {
        ++n;
        h += "<tr id=\"move-" + num(n) + "\"><td class=\"number\">" + num(n) + "</td><td class=\"number\">" +
             seconds(m.startedAt) + "</td><td>" + htmlEscaped(m.kind) + "<br>(" + htmlEscaped(m.dialog) + ")</td><td>" + num(m.slot) + ": " +
             axesText(m.axisMask) + "</td><td class=\"moves\"><ol class=\"calls\">";
        for (const std::string& call : m.calls) h += "<li><code>" + htmlEscaped(call) + "</code></li>";
        h += "</ol></td><td>" + htmlEscaped(m.outcome());
        if (m.endedAt) h += "<br>at " + seconds(*m.endedAt) + " s";
        h += "</td><td>";
        for (const app::AxisEnd& e : m.ends) {
            h += std::string(1, "XYZU"[e.axis]) + ": " + num(e.logicPosition) + ", " + num(e.encoderPosition) + ", " +
                 num(std::int64_t{e.logicPosition} - e.encoderPosition);
            if (e.errorCode) h += " (error code " + num(e.errorCode) + ")";
            h += "<br>";
        }
        h += "</td></tr>\n";
    }
    return h + "</table>\n";
}

// What a capture's caption says of its run: its number in the moves, what it was, where, when
// and how it ended.
std::string captureTitle(const RecordContent& c, const instruments::ScopeCapture& k) {
    std::string t = "Move " + num(static_cast<std::int64_t>(k.run) + 1) + ": " + k.kind + ", slot " + num(k.slot);
    t += k.axes.size() == 1 ? ", axis " : ", axes ";
    for (std::size_t i = 0; i < k.axes.size(); ++i) t += std::string(i ? ", " : "") + "XYZU"[k.axes[i] & 3];
    t += ", from " + seconds(k.startedAt) + " s";
    if (k.endedAt) t += " to " + seconds(*k.endedAt) + " s";
    const std::string outcome = k.run < c.moves.size() ? c.moves[k.run].outcome() : std::string();
    if (!outcome.empty()) t += ": " + outcome;
    if (k.refused) t += " (the module refused the start)";
    return t;
}

std::string capturesSection(const RecordContent& c) {
    std::string h = "<h2>The Motion scope's captures</h2>\n";
    if (!c.capturesTaken)
        return h + "<p class=\"note\">The scope captures the runs of the simulated rack only.</p>\n";
    if (c.captures.empty()) return h + "<p class=\"note\">No move ran: there is no capture.</p>\n";
    h += "<p>Each run as the scope captured it, from its start call until its axes stood";
    if (c.capturesMade > c.captures.size())
        h += " (the last " + num(static_cast<std::int64_t>(c.captures.size())) + " of " +
             num(static_cast<std::int64_t>(c.capturesMade)) + ")";
    h += ". Planned and commanded curves are dashed.</p>\n";
    for (const instruments::ScopeCapture& k : c.captures) {
        const std::string title = captureTitle(c, k);
        h += "<figure class=\"capture\"><figcaption><a href=\"#move-" + num(static_cast<std::int64_t>(k.run) + 1) +
             "\">" + htmlEscaped(title) + "</a></figcaption>\n" + instruments::captureSvg(k, title) + "</figure>\n";
    }
    return h;
}

std::string picturesSection(const RecordContent& c) {
    std::string h = "<h2>The Motion scope's window</h2>\n";
    if (c.pictures.empty()) return h + "<p class=\"note\">" + htmlEscaped(c.noPictures) + "</p>\n";
    for (const RecordPicture& p : c.pictures)
        h += "<figure><img alt=\"" + htmlEscaped(p.caption) + "\" src=\"data:image/png;base64," + base64(p.png) +
             "\"><figcaption>" + htmlEscaped(p.caption) + "</figcaption></figure>\n";
    return h;
}

} // namespace

// Packs three bytes into 24 bits and writes them as four digits of 6 bits. A short last group is
// filled with zero bits and padded with '=': the single byte 0x4D gives 19 and 16, so "TQ==".
// Empty input gives an empty text.
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The bytes left for this group, so that the reads below stay inside the vector.
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (n > 1) v |= std::uint32_t{bytes[i + 1]} << 8;
        if (n > 2) v |= bytes[i + 2];
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += n > 1 ? kDigits[(v >> 6) & 63] : '=';
        out += n > 2 ? kDigits[v & 63] : '=';
    }
    return out;
}

std::string localDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, unlike localtime, whose result is shared.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

RecordContent sessionContent(app::Session& session, const std::string& date) {
    RecordContent c;
    c.date = date;
    if (app::Program* p = session.program()) c.moduleCodes = p->state().moduleCodes;
    c.programFolder = session.files().programFolder();
    c.moves = session.moveHistory().moves();
    if (instruments::ScopeCaptures* captures = session.scopeCaptures()) {
        const auto& kept = captures->captures();
        c.captures.assign(kept.begin(), kept.end());
        c.capturesMade = captures->made();
    } else {
        c.capturesTaken = false;
    }
    return c;
}

std::string commissioningRecordHtml(const RecordContent& c) {
    std::string body = rackSection(c);
    body += filesSection(c);
    body += movesSection(c);
    body += capturesSection(c);
    body += picturesSection(c);
    return cfgtool::htmlPage("Tarvo commissioning record", c.date + " \u2014 Tarvo " + std::string(app::about::version()),
                             body, kRecordStyle);
}

// Success is the empty text, and a failure is returned as a sentence, not thrown; callers must
// test the result, as doReport does.
std::string writeRecord(const std::string& path, const std::string& html) {
    if (files::replaceFile(path, html.data(), html.size()) != files::ReplaceStatus::Replaced)
        return "Cannot write " + path + "; the record was not saved.";
    return {};
}

} // namespace tarvo::record
