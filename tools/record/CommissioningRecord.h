#pragma once
// The commissioning record of a session: one self-contained HTML page for A4 with the date, the
// program's version, the rack, the configuration files of the program folder (size, SHA-256 and,
// in the words of `tarvo-config show`, the settings of every axis in use: the same section as
// `tarvo-config report`), every move and home search of the session and how it ended, the Motion
// scope's captures of those runs as pictures and, from the desktop, the scope's window as it shows
// now. No script, nothing loaded: pictures are inline (SVG elements, PNG as data: URIs).
#include "app/MoveHistory.h"
#include "instruments/ScopeCaptures.h"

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
    // The scope's captures of the runs (the last ones), and how many were made in all; none
    // kept where the backend is not the simulator.
    std::vector<instruments::ScopeCapture> captures;
    std::size_t capturesMade = 0;
    bool capturesTaken = true;
    // The scope's window as drawn (the desktop draws it).
    std::vector<RecordPicture> pictures;
    // Said where there is no picture of the window (a headless run draws none).
    std::string noPictures = "The Motion scope's window was not drawn.";
};

// What the session holds now, its captures among it; pictures of windows are the caller's.
RecordContent sessionContent(app::Session& session, const std::string& date);

std::string commissioningRecordHtml(const RecordContent& content);

// Writes the page atomically; empty when written, else what went wrong.
std::string writeRecord(const std::string& path, const std::string& html);

// The local date and time as "2026-03-14 09:30:05".
std::string localDateTime();

// RFC 4648 base64, for data: URIs.
std::string base64(const std::vector<std::uint8_t>& bytes);

} // namespace tarvo::record
