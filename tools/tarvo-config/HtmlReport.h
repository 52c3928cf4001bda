#pragma once
// The settings part of a commissioning record as one self-contained HTML page: no script, no
// external resource, the styles inline and made for printing on A4. Every text from outside (file
// names, values' meanings) is escaped. For each configuration file its size and SHA-256, then for
// each record in use (each axis of each slot) its fields with the meanings `show` gives.
#include "tools/tarvo-config/Reports.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::cfgtool {

struct ReportedFile {
    ImageFile image;
    std::string sha256;  // of the whole file, 64 hex digits
};

// Reads a file for the report: its image and digest. Throws FileError naming the file.
ReportedFile readReportedFile(const std::string& path);

// The escaped text for HTML content and attribute values: & < > " '.
std::string htmlEscaped(std::string_view text);

// The settings section: the files table, then each file's records (an HTML fragment).
std::string settingsSectionHtml(const std::vector<ReportedFile>& files);

// A whole page around `body`: title, the print styles (and `moreStyle` after them), a heading
// line with the date and the program's version.
std::string htmlPage(const std::string& title, const std::string& made, const std::string& body,
                     const std::string& moreStyle = {});

// `tarvo-config report FILE...`: the page of the settings of these files, made on `date`.
std::string settingsReportHtml(const std::vector<ReportedFile>& files, const std::string& date);

} // namespace tarvo::cfgtool
