/*
 * Turns the text of a rack file into a rack of module codes and a list of axis entries, or falls
 * back to the default rack. loadRack finds and reads the file and hands its text to parseRackText,
 * which takes it line by line, tells slot lines from axis lines and collects one message per bad
 * line. The word parsers return an empty optional for a word they do not accept, and their callers
 * turn that into a message. The result is all or nothing: a single error discards the rack and the
 * axis entries read from the file.
 */
#include "platform/backplane/RackFile.h"

#include "platform/files/File.h"
#include "platform/files/ShownText.h"

#include <cstdio>
#include <iterator>
#include <limits>
#include <filesystem>
#include <optional>

namespace tarvo::backplane {
namespace {

constexpr std::size_t kMaxQuotedWord = 32;

// Newline is not listed because parseRackText has already cut the text at newlines. Carriage
// return is, so a line ending in CR LF leaves no stray character on its last word.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A word as it appears in an error text: in quotes, with bytes that are not printable ASCII
// shown as \xNN, and a very long word cut short.
std::string quoted(std::string_view word) { return files::shownText(word, kMaxQuotedWord); }

// The words are views into the line and stay valid only while the text behind it lives. Runs of
// blanks give no empty words, so a blank line gives an empty list.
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
        // From 1000 on, further digits are checked but no longer added, so a long word cannot
        // overflow: 123456 stops at 1234, which the callers still reject as outside 1 to 7.
        if (value < 1000)
            value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

constexpr std::int64_t kMaxPosition = 1'000'000'000'000'000;  // 10^15 pulses
// The far ends of a range that is open to one side. Both lie beyond kMaxPosition, so no parsed
// position can equal them.
constexpr std::int64_t kOpenLow = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kOpenHigh = std::numeric_limits<std::int64_t>::max();

std::optional<std::int64_t> parsePosition(std::string_view word)
{
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    // A lone sign ends up empty here and is refused. kMaxPosition has 16 digits and any 16-digit
    // number fits into 64 bits, so the loop cannot overflow; the exact limit is checked after it.
    // Leading zeros count towards the 16.
    if (word.empty() || word.size() > 16)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMaxPosition)
        return std::nullopt;
    return negative ? -value : value;
}

// Gives the axis index 0 to 3. Unlike the module letters, axis letters are taken in either case.
std::optional<std::uint8_t> parseAxisWord(std::string_view word)
{
    if (word.size() != 1)
        return std::nullopt;
    switch (word[0]) {
    case 'X': case 'x': case '0': return 0;
    case 'Y': case 'y': case '1': return 1;
    case 'Z': case 'z': case '2': return 2;
    case 'U': case 'u': case '3': return 3;
    default: return std::nullopt;
    }
}

// `none`, `LO..HI`, or one position: the dog from there to the open end `openUp` says.
std::optional<SensorRange> parseRange(std::string_view value, bool openUp)
{
    if (value == "none")
        return SensorRange{};
    // Looked for before a single position is tried. -50..200 splits into -50 and 200. A missing
    // end, as in 100.., leaves an empty word that parsePosition refuses; a reversed pair is
    // refused too, while equal ends pass.
    if (const auto dots = value.find(".."); dots != std::string_view::npos) {
        const auto lo = parsePosition(value.substr(0, dots));
        const auto hi = parsePosition(value.substr(dots + 2));
        if (!lo || !hi || *lo > *hi)
            return std::nullopt;
        return SensorRange{*lo, *hi};
    }
    const auto p = parsePosition(value);
    if (!p)
        return std::nullopt;
    // With openUp, 500 covers 500 and everything above; without it, 500 and everything below.
    // parseAxisLine sets openUp for lmt+ alone, so a single position for lmt-, nhome or home opens
    // downwards.
    return openUp ? SensorRange{*p, kOpenHigh} : SensorRange{kOpenLow, *p};
}

// Builds a mask in which a name's index in kRackInputNames is its bit number, so reordering that
// table changes what the mask means. One unknown name refuses the whole list; a repeated name just
// sets its bit again.
std::optional<std::uint8_t> parseInputList(std::string_view value)
{
    std::uint8_t bits = 0;
    if (value == "none")
        return bits;
    while (!value.empty()) {
        const auto comma = value.find(',');
        const std::string_view name = value.substr(0, comma);
        bool found = false;
        for (std::size_t i = 0; i < std::size(kRackInputNames); ++i)
            if (name == kRackInputNames[i]) {
                bits = static_cast<std::uint8_t>(bits | (1u << i));
                found = true;
            }
        if (!found)
            return std::nullopt;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
        // A comma must be followed by another name. Without this test a trailing comma would end
        // the loop and pass.
        if (value.empty())
            return std::nullopt;
    }
    return bits;
}

// An `axis` line; the text of the first problem, or nothing.
std::optional<std::string> parseAxisLine(const std::vector<std::string_view>& words, AxisMachineEntry& entry)
{
    if (words.size() < 3)
        return std::string("an axis line needs a slot and an axis");
    const auto slot = parseNumber(words[1]);
    if (!slot || *slot < kFirstSlot || *slot > kLastSlot)
        return "slot " + quoted(words[1]) + " is not 1 to 7";
    const auto axis = parseAxisWord(words[2]);
    if (!axis)
        return quoted(words[2]) + " is not an axis (X, Y, Z, U or 0 to 3)";
    // Filled in before the settings are checked, so after a problem the entry is only partly set;
    // parseRackText then drops it.
    entry.slot = static_cast<std::uint8_t>(*slot);
    entry.axis = *axis;
    // Settings may come in any order, and a key given twice keeps its later value. The first bad
    // setting ends the line, so a line reports one problem at most.
    for (std::size_t i = 3; i < words.size(); ++i) {
        const std::string_view w = words[i];
        const auto eq = w.find('=');
        if (eq == std::string_view::npos)
            return quoted(w) + " is not KEY=VALUE";
        const std::string_view key = w.substr(0, eq);
        const std::string_view value = w.substr(eq + 1);
        const std::string bad = "bad value in " + quoted(w);
        if (key == "lmt+" || key == "lmt-" || key == "nhome" || key == "home") {
            const auto r = parseRange(value, key == "lmt+");
            if (!r)
                return bad;
            (key == "lmt+" ? entry.limitPlus : key == "lmt-" ? entry.limitMinus
                             : key == "nhome"  ? entry.nearHome
                                               : entry.home) = *r;
        } else if (key == "index") {
            const auto p = parsePosition(value);
            // The period may be zero but not negative, whereas index-at below takes either sign.
            if (!p || *p < 0)
                return bad;
            entry.indexPeriod = *p;
        } else if (key == "index-at") {
            const auto p = parsePosition(value);
            if (!p)
                return bad;
            entry.indexAt = *p;
        } else if (key == "slmt+" || key == "slmt-") {
            // An empty optional stands for no limit, which differs from a limit at position 0.
            std::optional<std::int64_t> limit;
            if (value != "none") {
                limit = parsePosition(value);
                if (!limit)
                    return bad;
            }
            (key == "slmt+" ? entry.softLimitPlus : entry.softLimitMinus) = limit;
        } else if (key == "high") {
            const auto bits = parseInputList(value);
            if (!bits)
                return bad;
            entry.activeHigh = *bits;
        } else {
            return "unknown setting " + quoted(w);
        }
    }
    return std::nullopt;
}

std::string fileError(std::string_view fileName, std::string_view what)
{
    std::string text(fileName);
    text += ": ";
    text += what;
    return text;
}

}  // namespace

// Keeps going after a bad line, so one pass reports the problems of all lines, each with its line
// number.
RackParse parseRackText(std::string_view text, std::string_view fileName)
{
    RackParse result;
    result.fromFile = true;
    std::array<std::size_t, 8> namedOnLine{};  // 0: slot not named yet
    // Editors on Windows may begin a UTF-8 text with a byte-order mark; it is no part of line 1.
    if (text.starts_with(kUtf8ByteOrderMark))
        text.remove_prefix(kUtf8ByteOrderMark.size());

    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // what an editor shows.
        ++lineNumber;
        const std::size_t end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Moved on before any of the continue statements below; otherwise a skipped line would be
        // read again forever.
        pos = end == std::string_view::npos ? text.size() : end + 1;

        // Cut before the line is split, so a comment can follow a setting and a line with nothing
        // else counts as blank.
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

        // Axis lines are not compared with the rack: they may come before the line of their slot,
        // or name a slot that no line sets.
        if (words[0] == "axis") {
            AxisMachineEntry entry;
            if (const auto problem = parseAxisLine(words, entry))
                fail(*problem);
            else
                result.machines.push_back(entry);
            continue;
        }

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
        // The rack byte cannot show whether a slot was set, since 0 is a valid code. The line
        // number can, because lines count from 1. A line that failed above has not claimed its
        // slot.
        if (namedOnLine[*slot] != 0) {
            fail("slot " + quoted(words[0]) + " is already set on line " +
                 std::to_string(namedOnLine[*slot]));
            continue;
        }
        namedOnLine[*slot] = lineNumber;
        result.rack[*slot] = *code;
    }

    // A half-read rack is never returned. fromFile stays true, and the messages tell why the
    // default rack is in use.
    if (!result.errors.empty()) {
        result.rack = defaultRack();
        result.machines.clear();
    }
    return result;
}

RackParse loadRack(const std::string& programFolder)
{
    if (programFolder.empty()) {  // no folder, no file: "rack.txt" alone would be the current folder's
        RackParse none;
        none.rack = defaultRack();
        return none;
    }
    std::string path = programFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kRackFileName;

    RackParse result;
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // A missing file is no error and gives the default rack without a message. If the check itself
    // fails, ec stays set and leads to the error return below.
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
    // Cuts the buffer to the bytes really read. A length still at kMaxRackFileSize + 1 means that
    // the file is over the limit.
    text.resize(file.read(text.data(), text.size()));
    // Taken before the file is closed and tested before the size, so that a broken read is not
    // parsed as if it were a shorter file.
    const bool readFailed = file.failed();
    file.close();
    if (readFailed)
        return failed("cannot be read");
    if (text.size() > kMaxRackFileSize)
        return failed("is larger than 64 KiB");
    return parseRackText(text, kRackFileName);
}

}  // namespace tarvo::backplane
