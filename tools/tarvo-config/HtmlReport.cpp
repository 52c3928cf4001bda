/*
 * Turns configuration files into a printable HTML page. readReportedFile loads and digests each
 * file; settingsReportHtml then has settingsSectionHtml build the body, running showImage on each
 * image, and htmlPage wrap it in the document skeleton with the styles. Markup is joined as plain
 * strings, so outside text is escaped where it is inserted, while finished fragments are passed on
 * as they are. Nothing is kept between calls: the functions return strings and leave writing them
 * to the caller.
 */
#include "tools/tarvo-config/HtmlReport.h"

#include "app/About.h"
#include "platform/files/Sha256.h"

namespace tarvo::cfgtool {

namespace {

// Printed on A4: margins for a binder, tables that do not break inside a record, links as text.
constexpr const char* kStyle = R"(
@page { size: A4; margin: 18mm 15mm 18mm 20mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #000; background: #fff;
       max-width: 180mm; margin: 0 auto; }
h1 { font-size: 16pt; margin: 0 0 2mm; }
h2 { font-size: 13pt; margin: 6mm 0 2mm; border-bottom: 0.4mm solid #444; }
h3 { font-size: 11pt; margin: 4mm 0 1mm; }
p.made { margin: 0 0 4mm; color: #333; }
table { border-collapse: collapse; width: 100%; margin: 0 0 3mm; }
th, td { border: 0.2mm solid #888; padding: 0.6mm 1.5mm; text-align: left; vertical-align: top; }
th { background: #e8e8e8; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
code, .digest { font-family: "DejaVu Sans Mono", monospace; font-size: 8.5pt; word-break: break-all; }
section.record { break-inside: avoid; page-break-inside: avoid; }
.note { color: #333; font-style: italic; }
@media print { h2 { break-after: avoid; page-break-after: avoid; } }
)";

std::string axisName(int axis) { return std::string(1, axisLetter(axis)); }

std::string fileHeading(const ReportedFile& f) {
    std::string text = std::to_string(f.image.size) + " bytes";
    text += f.image.whole() ? ", a whole configuration image"
                            : ", not a whole configuration image of " + std::to_string(kConfigTableSize) +
                                  " bytes: missing bytes are shown as 0, bytes beyond are left out";
    return text;
}

// Writes the slot number when it changes and then the axis letters, as in "slot 1 X Y, slot 3 Z".
// Places of one slot must be adjacent for this, which the loop order of showImage gives.
std::string zeroRecordsText(const ShowReport& report) {
    std::string line;
    int slot = -1;
    for (const RecordPlace& p : report.zeroRecords) {
        if (p.slot != slot) {
            line += (slot < 0 ? "slot " : ", slot ") + std::to_string(p.slot);
            slot = p.slot;
        }
        line += ' ' + axisName(p.axis);
    }
    return line;
}

} // namespace

ReportedFile readReportedFile(const std::string& path) {
    ReportedFile f{readImageFile(path), {}};
    const std::optional<files::FileDigest> d = files::digestFile(path);
    if (!d) throw FileError(path + ": cannot be read");
    // The file is read twice, once for the image and once for the digest. Taking the size from the
    // second read keeps the printed size and the SHA-256 about the same bytes; whole() then goes
    // by this size too.
    f.image.size = d->size;  // the bytes digested
    f.sha256 = d->sha256;
    return f;
}

// One pass over the input, so an & that belongs to an entity just written is not escaped again.
// Bytes of multi-byte UTF-8 characters match no case and are copied unchanged.
std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string settingsSectionHtml(const std::vector<ReportedFile>& files) {
    std::string h = "<h2>Configuration files</h2>\n<table>\n<tr><th>File</th><th>Size (bytes)</th><th>SHA-256</th></tr>\n";
    for (const ReportedFile& f : files)
        h += "<tr><td><code>" + htmlEscaped(f.image.path) + "</code></td><td class=\"number\">" +
             std::to_string(f.image.size) + "</td><td class=\"digest\">" + f.sha256 + "</td></tr>\n";
    h += "</table>\n";
    for (const ReportedFile& f : files) {
        // No slot or axis filter, so blocks 0 and 8 are covered too and get a section when they
        // are not zero.
        const ShowReport report = showImage(f.image, std::nullopt, std::nullopt);
        h += "<h2>Settings stored in <code>" + htmlEscaped(f.image.path) + "</code></h2>\n";
        h += "<p class=\"note\">" + htmlEscaped(fileHeading(f)) + "</p>\n";
        // An empty file ends here as well, because its missing bytes are taken as 0.
        if (report.records.empty()) h += "<p>No record in use: every setting is 0.</p>\n";
        for (const RecordReport& r : report.records) {
            h += "<section class=\"record\">\n<h3>" + htmlEscaped(placeText(r.slot, r.axis));
            if (isUnaddressedBlock(r.slot)) h += " (a block the program never addresses)";
            h += "</h3>\n<table>\n<tr><th>Setting</th><th>Value</th><th>Meaning</th></tr>\n";
            for (const FieldLine& field : r.fields)
                h += "<tr><td><code>" + htmlEscaped(field.field) + "</code></td><td class=\"number\">" +
                     std::to_string(field.value) + "</td><td>" + htmlEscaped(field.meaning) + "</td></tr>\n";
            // Reserved bytes have no field name, so their rows follow the fields and go by offset.
            for (const ReservedByte& b : r.reserved)
                h += "<tr><td>reserved byte " + std::to_string(b.offset) + "</td><td class=\"number\">" +
                     std::to_string(b.value) + "</td><td>not 0 (the program never writes it)</td></tr>\n";
            h += "</table>\n</section>\n";
        }
        if (!report.zeroRecords.empty())
            h += "<p>All zero (never set): " + htmlEscaped(zeroRecordsText(report)) + "</p>\n";
    }
    return h;
}

// title and made are plain text and are escaped here; body and moreStyle go in untouched, so the
// caller must already have escaped any outside text in body. moreStyle follows kStyle so that its
// rules win at equal specificity.
std::string htmlPage(const std::string& title, const std::string& made, const std::string& body,
                     const std::string& moreStyle) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscaped(title) +
           "</title>\n<style>" + kStyle + moreStyle + "</style>\n</head>\n<body>\n<h1>" + htmlEscaped(title) +
           "</h1>\n<p class=\"made\">" + htmlEscaped(made) + "</p>\n" + body + "</body>\n</html>\n";
}

// The dash in the heading line is not ASCII; it passes htmlEscaped unchanged and relies on the
// page's utf-8 charset line to show correctly.
std::string settingsReportHtml(const std::vector<ReportedFile>& files, const std::string& date) {
    return htmlPage("Tarvo configuration record",
                    date + " \u2014 tarvo-config " + std::string(app::about::version()) +
                        ", from the configuration files alone",
                    settingsSectionHtml(files));
}

} // namespace tarvo::cfgtool
