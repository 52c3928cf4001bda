// Scenario text and files: lines split into words, quoted texts, hex dumps.
#include "tools/ScenarioDriver.h"

#include "platform/files/File.h"
#include "platform/files/ShownText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sstream>

namespace tarvo::tools {

// A quote opens a text only at the start of a word; inside an unquoted word, as in a"b, it is an
// ordinary character. An empty pair of quotes gives an empty word marked quoted, whereas an
// unquoted word has at least one character.
std::vector<Word> splitWords(const std::string& line) {
    std::vector<Word> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    // Counting '\r' as a blank lets lines that end in CR LF split like the others.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        // Blanks at the end of the line lead here; without this exit line[i] would be read past
        // the last character.
        if (i >= n) break;
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character of the line is a bad escape too, and i >=
                    // n is tested before line[i] is read.
                    if (i >= n || (line[i] != '"' && line[i] != '\\'))
                        throw std::invalid_argument("bad escape in text (only \\\" and \\\\)");
                    w.text += line[i++];
                } else {
                    w.text += c;
                }
            }
            if (!closed) throw std::invalid_argument("text without closing quote");
            // A closing quote must be followed by a blank or the line's end, so "a"b is refused
            // instead of becoming two words.
            if (i < n && !blank(line[i])) throw std::invalid_argument("text runs into a word");
        } else {
            while (i < n && !blank(line[i])) w.text += line[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

// The reverse of splitWords: a text quoted here and split again comes back as one word with the
// same content. Line breaks pass through unchanged.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string shownWord(const std::string& word) { return files::shownText(word, kMaxShownWord); }

std::string readScenarioFile(const std::string& path) {
    int fd = STDIN_FILENO;
    if (path != "-") {
        // A FIFO or socket would block at the open or the first read for a writer that may never
        // come: refused at once (standard input, `-`, is the way to pipe a scenario in).
        auto refuse = [](const struct stat& st) {
            if (S_ISDIR(st.st_mode)) throw std::runtime_error("is a folder");
            if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
                throw std::runtime_error("cannot be read (not a regular file)");
        };
        // The check runs twice: before the open, and again on the opened descriptor, since the
        // path may name something else by then. O_NONBLOCK keeps the open itself from waiting on a
        // FIFO in that case and is cleared again before reading.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) refuse(st);
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) throw std::runtime_error(std::string("cannot be read (") + std::strerror(errno) + ")");
        if (::fstat(fd, &st) == 0) {
            // The descriptor has no owner that closes it, so it is closed by hand before the
            // exception goes on.
            try {
                refuse(st);
            } catch (...) {
                ::close(fd);
                throw;
            }
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // One byte more than allowed tells a scenario that is too large without reading all of it.
    std::string text(kMaxScenarioSize + 1, '\0');
    std::size_t done = 0;
    // Kept apart from errno, which the close below may overwrite before the message is made.
    int error = 0;
    // A read may return less than was asked for, as pipes often do, so reading goes on until the
    // end, an error or a full buffer. An interrupted read is simply repeated.
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (fd != STDIN_FILENO) ::close(fd);
    if (error != 0) throw std::runtime_error(std::string("cannot be read (") + std::strerror(error) + ")");
    // True only when the extra byte was filled as well; a file of exactly 4 MiB passes.
    if (done > kMaxScenarioSize) throw std::runtime_error("is larger than 4 MiB");
    text.resize(done);
    return text;
}

// `at` is where the next byte goes. It carries over from line to line, so a line without an offset
// continues the one before. "file 00000004 ff" alone gives five bytes: four zeros and ff.
std::vector<std::uint8_t> parseHexDump(const std::string& text) {
    auto hexValue = [](const std::string& w, std::size_t digits) -> std::optional<std::uint64_t> {
        if (w.size() != digits) return std::nullopt;
        std::uint64_t v = 0;
        for (char c : w) {
            const int d = (c >= '0' && c <= '9') ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<std::uint64_t>(d);
        }
        return v;
    };
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Without a '#', find gives npos and substr takes the whole line.
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::string w;
        bool first = true;
        while (words >> w) {
            if (first && w == "file") {
                std::string offset;
                words >> offset;
                // If the line ends after "file", the offset is empty and fails the length test in
                // hexValue.
                const auto o = hexValue(offset, 8);
                if (!o) throw std::invalid_argument("line " + std::to_string(number) + ": " + shownWord(offset) +
                                                    " is not an offset of 8 hex digits");
                // An offset of exactly 16 MiB passes here, but a byte placed there is refused
                // below.
                if (*o > kMaxScenarioSize * 4)
                    throw std::invalid_argument("line " + std::to_string(number) + ": the offset is beyond 16 MiB");
                at = static_cast<std::size_t>(*o);
                first = false;
                continue;
            }
            first = false;
            const auto b = hexValue(w, 2);
            if (!b) throw std::invalid_argument("line " + std::to_string(number) + ": " + shownWord(w) +
                                                " is not a byte of two hex digits");
            if (at >= kMaxScenarioSize * 4)
                throw std::invalid_argument("line " + std::to_string(number) + ": the dump is larger than 16 MiB");
            // Grows only when needed, so an offset that goes back overwrites earlier bytes and
            // keeps those after them.
            if (bytes.size() <= at) bytes.resize(at + 1, 0);
            bytes[at++] = static_cast<std::uint8_t>(*b);
        }
    }
    return bytes;
}

} // namespace tarvo::tools
