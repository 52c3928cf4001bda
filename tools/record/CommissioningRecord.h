#pragma once
// The commissioning record of a session: one self-contained HTML page for A4 with the date, the
// program's version, the rack, the configuration files of the program folder (size, SHA-256 and,
// in the words of `tarvo-config show`, the settings of every axis in use: the same section as
// `tarvo-config report`), every move and home search of the session and how it ended, and the
// Motion scope's pictures. No script, nothing loaded: pictures are inline (data: URIs).
#include "app/MoveHistory.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::app {
class Session;
}

namespace tarvo::record {

struct RecordPicture {
    std::string caption;
    std::vector<std::uint8_t> png;
};

struct RecordContent {
    std::string date;                           // when the record was made, local time
    std::array<std::uint8_t, 8> moduleCodes{};  // the modules found, by slot
    std::string programFolder;                  // its configuration files are reported
    std::vector<app::MoveRecord> moves;
    std::vector<RecordPicture> pictures;
    // Said where there are no pictures (a headless run draws none).
    std::string noPictures = "The Motion scope holds no capture.";
};

// What the session holds now; pictures are the caller's.
RecordContent sessionContent(app::Session& session, const std::string& date);

std::string commissioningRecordHtml(const RecordContent& content);

// Writes the page atomically; empty when written, else what went wrong.
std::string writeRecord(const std::string& path, const std::string& html);

// The local date and time as "2026-03-14 09:30:05".
std::string localDateTime();

// RFC 4648 base64, for data: URIs.
std::string base64(const std::vector<std::uint8_t>& bytes);

} // namespace tarvo::record
