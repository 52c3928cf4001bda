#pragma once
// How a word read from outside input (a rack file, a scenario) appears in a message: in double
// quotes, bytes that are not printable ASCII (and the quote and backslash) as \xNN, cut after
// `limit` bytes with "...". So a message can neither carry control bytes nor grow without bound.
#include <cstdio>
#include <string>
#include <string_view>

namespace tarvo::files {

inline std::string shownText(std::string_view word, std::size_t limit) {
    std::string out = "\"";
    const std::size_t shown = word.size() < limit ? word.size() : limit;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < word.size()) out += "...";
    out += '"';
    return out;
}

// A text as a message shows it whole: its control bytes as \xNN, so that it cannot steer the
// terminal; every other byte as it is.
inline std::string withoutControlBytes(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace tarvo::files
