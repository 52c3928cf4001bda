#pragma once
// The configuration image as JSON text and back. The JSON names every field of every record of
// slots 1..7, every reserved byte that is not zero, and blocks 0 and 8 when they are not zero, so
// that importing an export gives back the image byte for byte.
#include "state/ConfigTable.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tarvo::cfgtool {

inline constexpr const char* kJsonFormat = "tarvo-config";
inline constexpr int kJsonVersion = 1;
// Larger JSON input is refused unread; a full export is about 40 KB.
inline constexpr std::size_t kMaxJsonSize = 16 * 1024 * 1024;

// JSON for the image, indented, one field a line, in record order; ends with a newline.
std::string exportJson(const config::ConfigTable& table);

// A JSON text that is no image: where (a JSON pointer such as "/slots/3/Y/pulseMode", "" for the
// whole text) and what.
class ImportError : public std::runtime_error {
public:
    ImportError(std::string path, const std::string& what)
        : std::runtime_error(what), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Reads JSON text into an image; the first problem, in document order, is an ImportError.
config::ConfigTable importJson(const std::string& text);

} // namespace tarvo::cfgtool
