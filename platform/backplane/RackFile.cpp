#include "platform/backplane/RackFile.h"

#include "platform/files/File.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace tarvo::backplane {
namespace {

constexpr std::size_t kMaxQuotedWord = 32;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A word as it appears in an error text: in quotes, with bytes that are not printable ASCII
// shown as \xNN, and a very long word cut short.
std::string quoted(std::string_view word)
{
    std::string out = "\"";
    const std::size_t shown = word.size() > kMaxQuotedWord ? kMaxQuotedWord : word.size();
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
    if (shown < word.size())
        out += "...";
    out += '"';
    return out;
}

std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A slot word is a decimal number; it names a slot only when it is 1..7.
std::optional<unsigned> parseNumber(std::string_view word)
{
    if (word.empty())
        return std::nullopt;
    unsigned value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (value < 1000)
            value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

std::string fileError(std::string_view fileName, std::string_view what)
{
    std::string text(fileName);
    text += ": ";
    text += what;
    return text;
}

}  // namespace

RackParse parseRackText(std::string_view text, std::string_view fileName)
{
    RackParse result;
    result.fromFile = true;
    std::array<std::size_t, 8> namedOnLine{};  // 0: slot not named yet

    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++lineNumber;
        const std::size_t end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;

        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto words = splitWords(line);
        if (words.empty())
            continue;

        auto fail = [&](const std::string& what) {
            std::string message(fileName);
            message += " line " + std::to_string(lineNumber) + ": " + what;
            result.errors.push_back(std::move(message));
        };

        const auto slot = parseNumber(words[0]);
        if (!slot) {
            fail(quoted(words[0]) + " is not a slot number (1 to 7)");
            continue;
        }
        if (*slot < kFirstSlot || *slot > kLastSlot) {
            fail("slot " + quoted(words[0]) + " is not 1 to 7");
            continue;
        }
        if (words.size() < 2) {
            fail("slot " + quoted(words[0]) + " has no module code");
            continue;
        }
        const auto code = parseModuleCode(words[1]);
        if (!code) {
            fail(quoted(words[1]) + " is not a module code (D, E, R, S, U or 0 to 255)");
            continue;
        }
        if (words.size() > 2) {
            fail("unexpected " + quoted(words[2]) + " after the module code");
            continue;
        }
        if (namedOnLine[*slot] != 0) {
            fail("slot " + quoted(words[0]) + " is already set on line " +
                 std::to_string(namedOnLine[*slot]));
            continue;
        }
        namedOnLine[*slot] = lineNumber;
        result.rack[*slot] = *code;
    }

    if (!result.errors.empty())
        result.rack = defaultRack();
    return result;
}

RackParse loadRack(const std::string& programFolder)
{
    std::string path = programFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kRackFileName;

    RackParse result;
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (!ec && !exists) {
        result.rack = defaultRack();
        return result;
    }

    auto failed = [&](std::string_view what) {
        RackParse bad;
        bad.rack = defaultRack();
        bad.fromFile = true;
        bad.errors.push_back(fileError(kRackFileName, what));
        return bad;
    };

    files::File file;
    if (ec || !file.openForRead(path))
        return failed("cannot be read");

    // One byte more than allowed tells a file that is too large without reading all of it.
    std::string text(kMaxRackFileSize + 1, '\0');
    text.resize(file.read(text.data(), text.size()));
    const bool readFailed = file.failed();
    file.close();
    if (readFailed)
        return failed("cannot be read");
    if (text.size() > kMaxRackFileSize)
        return failed("is larger than 64 KiB");
    return parseRackText(text, kRackFileName);
}

}  // namespace tarvo::backplane
