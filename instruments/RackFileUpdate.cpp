/*
 * Puts moved switch positions into the rack file's text while keeping the rest of the operator's
 * file. saveSwitches reads the file, or starts from rackTextFor when there is none, and hands the
 * text to withSwitches, which rewrites or appends axis lines. The result is parsed again and
 * compared with the wanted positions before the file is replaced, so each earlier failure leaves
 * the disk untouched. The line helpers pass string views around, so the text they were cut from
 * must outlive them.
 */
#include "instruments/RackFileUpdate.h"

#include "platform/backplane/RackFile.h"
#include "platform/files/FileSystem.h"
#include "platform/motion/sim/RackMachines.h"

#include <algorithm>
#include <cerrno>

namespace tarvo::instruments {

namespace {

using motion::sim::kNoEnd;
using motion::sim::SensorSpan;

// These must match the names switchSettings writes: a key missing here would leave the old setting
// in the line next to the new one.
constexpr std::array<const char*, 4> kKeys{"lmt+", "lmt-", "nhome", "home"};
constexpr std::array<char, 4> kAxisLetters{'X', 'Y', 'Z', 'U'};

// An open end is left out on the side the switch normally extends to: with openUp, 500000 to
// kNoEnd becomes "500000". Any other span gets both ends, as in "-3500..-2500". The empty span is
// tested first because its bounds mean nothing as a range.
std::string rangeText(const SensorSpan& s, bool openUp) {
    if (s.empty()) return "none";
    if (openUp && s.hi == kNoEnd) return std::to_string(s.lo);
    if (!openUp && s.lo == -kNoEnd) return std::to_string(s.hi);
    return std::to_string(s.lo) + ".." + std::to_string(s.hi);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> wordsOf(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        const std::size_t b = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        // Trailing blanks bring the loop here with nothing after them; the test keeps an empty
        // word out.
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// One line split into its words before any comment, the comment with the blanks before it, and
// its line end.
struct SplitLine {
    // Put together in this order, the three give back the line exactly.
    std::string_view body, comment, end;
};
SplitLine split(std::string_view line) {
    SplitLine l;
    if (!line.empty() && line.back() == '\n') {
        // A CR counts as part of the line end only right before the LF, so a rewritten line keeps
        // the ending it had. "axis 4 X  # a" with CR LF splits into "axis 4 X", "  # a" and the
        // two end characters.
        const bool crlf = line.size() >= 2 && line[line.size() - 2] == '\r';
        l.end = line.substr(line.size() - (crlf ? 2 : 1));
        line.remove_suffix(l.end.size());
    }
    const std::size_t hash = line.find('#');
    // Without a '#' the cut starts at the end of the line, so trailing blanks land in comment and
    // are kept as well.
    std::size_t cut = hash == std::string_view::npos ? line.size() : hash;
    while (cut > 0 && isBlank(line[cut - 1])) --cut;
    l.body = line.substr(0, cut);
    l.comment = line.substr(cut);
    return l;
}

// The slot and axis an `axis` line is about, or -1s.
std::pair<int, int> axisLineTarget(std::string_view body) {
    const auto w = wordsOf(body);
    if (w.size() < 3 || w[0] != "axis" || w[1].size() != 1 || w[1][0] < '1' || w[1][0] > '7' || w[2].size() != 1)
        return {-1, -1};
    // The three spellings of an axis stand four apart, so the position modulo 4 is the axis: 'Y'
    // at 1, '1' at 5 and 'y' at 9 all give 1.
    const std::string_view axes = "XYZU0123xyzu";
    const std::size_t at = axes.find(w[2][0]);
    if (at == std::string_view::npos) return {-1, -1};
    return {w[1][0] - '0', static_cast<int>(at % 4)};
}

bool isSwitchSetting(std::string_view word) {
    const std::size_t eq = word.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view key = word.substr(0, eq);
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

} // namespace

// All four settings are written, "none" included, so that none of an axis's earlier positions
// stays in force. Only lmt+ is open upwards; the others are open downwards.
std::vector<std::string> switchSettings(const motion::sim::AxisSensors& s) {
    return {std::string("lmt+=") + rangeText(s.limitPlus, true), std::string("lmt-=") + rangeText(s.limitMinus, false),
            std::string("nhome=") + rangeText(s.nearHome, false), std::string("home=") + rangeText(s.home, false)};
}

std::string withSwitches(std::string_view text, const std::vector<SwitchPlaces>& places) {
    std::vector<std::string_view> lines;
    // Each piece keeps its line feed and the last may lack one, so joining the pieces gives the
    // text back unchanged.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    std::vector<std::string> out(lines.begin(), lines.end());
    std::string appended;
    for (const SwitchPlaces& p : places) {
        // The search runs to the end without a break, because the last line for the axis is the
        // one to edit.
        int last = -1;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (axisLineTarget(split(lines[i]).body) == std::pair{p.slot, p.axis}) last = static_cast<int>(i);
        const std::vector<std::string> settings = switchSettings(p.sensors);
        if (last < 0) {
            std::string line = "axis " + std::to_string(p.slot) + ' ' + kAxisLetters[static_cast<std::size_t>(p.axis)];
            for (const auto& s : settings) line += ' ' + s;
            appended += line + '\n';
            continue;
        }
        // The parts of l are views into this very string, so the new line is built separately and
        // assigned once complete.
        const SplitLine l = split(out[static_cast<std::size_t>(last)]);
        const auto words = wordsOf(l.body);
        std::string line(l.body.substr(0, l.body.find_first_not_of(" \t")));  // its indent
        // Old switch settings are dropped wherever they stand and the new ones go after the rest:
        // "axis 4 Y home=1..2 other=3" keeps "axis 4 Y other=3" in front of the four new words.
        // Blanks between words shrink to one space.
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i >= 3 && isSwitchSetting(words[i])) continue;
            line += (i ? " " : "") + std::string(words[i]);
        }
        for (const auto& s : settings) line += ' ' + s;
        out[static_cast<std::size_t>(last)] = line + std::string(l.comment) + std::string(l.end);
    }
    std::string result;
    for (const auto& l : out) result += l;
    // A last line without a line feed would otherwise run together with the first appended one.
    if (!appended.empty() && !result.empty() && result.back() != '\n') result += '\n';
    return result + appended;
}

std::string rackTextFor(const std::array<std::uint8_t, 8>& codes) {
    std::string text = "# The rack as Tarvo found it; the axis lines keep switches moved in its Rack window.\n";
    for (int slot = 1; slot <= 7; ++slot) {
        const std::uint8_t code = codes[static_cast<std::size_t>(slot)];
        if (code == 0) continue;
        // These five codes are written as their letter, the others in decimal: 68 becomes "D", 67
        // becomes "67".
        const bool letter = code == 'D' || code == 'E' || code == 'R' || code == 'S' || code == 'U';
        text += std::to_string(slot) + ' ' + (letter ? std::string(1, static_cast<char>(code)) : std::to_string(code)) + '\n';
    }
    return text;
}

SaveResult saveSwitches(const files::FileSystem& files, const std::array<std::uint8_t, 8>& codes,
                        const std::vector<SwitchPlaces>& places) {
    if (!files.hasFolder()) return {SaveOutcome::NoFolder, {}};
    const std::string path = files.programFolder() + backplane::kRackFileName;
    // One byte more than the limit is asked for, so that a file over it shows by its size instead
    // of passing as a cut-off text.
    const files::ReadResult r = files.readFile(path, backplane::kMaxRackFileSize + 1);
    std::string text;
    if (r.status == files::ReadStatus::Read) {
        if (r.bytes.size() > backplane::kMaxRackFileSize) return {SaveOutcome::Unreadable, "it is larger than 64 KiB"};
        text.assign(r.bytes.begin(), r.bytes.end());
        const backplane::RackParse before = backplane::parseRackText(text, backplane::kRackFileName);
        if (!before.errors.empty()) return {SaveOutcome::Unparsable, before.errors.front()};
    } else if (r.status == files::ReadStatus::CannotOpen && r.error == ENOENT) {
        text = rackTextFor(codes);
    } else {
        return {SaveOutcome::Unreadable, "it cannot be read"};
    }
    const std::string next = withSwitches(text, places);
    // The new text must read back as the same rack with these switches, or it is not written.
    const backplane::RackParse after = backplane::parseRackText(next, backplane::kRackFileName);
    if (!after.errors.empty() || next.size() > backplane::kMaxRackFileSize)
        return {SaveOutcome::WriteFailed, "the new text would not read back"};
    // Entries for the axis are gone through in order and each overrides just the switches it sets,
    // so a later line wins switch by switch. An axis with no entry at all counts as a failure.
    for (const SwitchPlaces& p : places) {
        motion::sim::AxisSensors got;
        bool named = false;
        for (const auto& e : after.machines)
            if (e.slot == p.slot && e.axis == p.axis) {
                if (e.limitPlus) got.limitPlus = motion::sim::sensorsFor(e).limitPlus;
                if (e.limitMinus) got.limitMinus = motion::sim::sensorsFor(e).limitMinus;
                if (e.nearHome) got.nearHome = motion::sim::sensorsFor(e).nearHome;
                if (e.home) got.home = motion::sim::sensorsFor(e).home;
                named = true;
            }
        if (!named || got.limitPlus != p.sensors.limitPlus || got.limitMinus != p.sensors.limitMinus ||
            got.nearHome != p.sensors.nearHome || got.home != p.sensors.home)
            return {SaveOutcome::WriteFailed, "the new text would not read back"};
    }
    // This is the one step that writes, and it gets the same text that was parsed and compared
    // above.
    if (files.replaceFile(path, next.data(), next.size()) != files::ReplaceStatus::Replaced)
        return {SaveOutcome::WriteFailed, "the file could not be replaced"};
    return {SaveOutcome::Saved, {}};
}

} // namespace tarvo::instruments
