/*
 * Converts a configuration image to JSON and back. exportJson walks blocks, axes and fields and
 * writes raw stored values. importJson parses the text while a PathTracker watches the parser's
 * events, then descends through importSlots and importRecord, which write each record straight
 * into its place in the table. The JSON pointer of the current position is handed down through
 * these calls, so an ImportError can name the exact spot. Import accepts keys in any order but
 * refuses unknown, repeated and missing ones, so what exportJson leaves out must stay optional
 * here.
 */
#include "tools/tarvo-config/JsonImage.h"

#include "tools/tarvo-config/ConfigImage.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>
#include <vector>

namespace tarvo::cfgtool {

using config::kAxisFields;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kBlocks = static_cast<int>(kSlotBlocks);
constexpr int kAxes = static_cast<int>(kRecordsPerSlot);
constexpr const char* kReservedKey = "reserved";
// Deeper than any image's JSON by far; deeper input is refused while it is parsed.
constexpr int kMaxDepth = 32;

// Escapes a key for use in a JSON pointer, where / separates the parts and ~ starts an escape:
// "a/b~c" becomes "a~1b~0c".
std::string pointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string child(const std::string& path, const std::string& key) { return path + '/' + pointerToken(key); }

// Completes messages of the form "must be ..., not ...", with the article to suit: "an object",
// "an array", "a string". Unsigned numbers count as integers in the library, so the first test
// covers them.
std::string typeText(const Json& j) {
    if (j.is_number_integer()) return "an integer";
    if (j.is_number_float()) return "a number with a fraction or exponent";
    return std::string("a") + (j.is_object() || j.is_array() ? "n " : " ") + j.type_name();
}

// The decimal text of 0..max, exactly as export writes it; -1 otherwise.
int smallIndex(const std::string& key, int max) {
    // Refuses an empty key and leading zeros. "7" and "07" would otherwise name the same place,
    // and one could overwrite the other without being a repeated key.
    if (key.size() != 1 && !(key.size() > 1 && key[0] != '0')) return -1;
    int v = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
        // Stopping as soon as max is passed keeps v small, so a long row of digits cannot overflow
        // it. With max 207, "208" goes 2, 20, 208 and is refused.
        if (v > max) return -1;
    }
    return key.empty() ? -1 : v;
}

std::int64_t integerIn(const Json& j, const std::string& path, std::int64_t low, std::int64_t high) {
    const std::string range = "an integer from " + std::to_string(low) + " to " + std::to_string(high);
    // A number written as 1.0 or 1e2 is parsed as floating point and refused here, even though its
    // value is whole.
    if (!j.is_number_integer()) throw ImportError(path, "must be " + range + ", not " + typeText(j));
    // The parser stores non-negative integers as unsigned. The comparison with high is made before
    // the cast, because a value above the int64 range would turn negative in it.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(high))
            throw ImportError(path, "must be " + range + ", not " + std::to_string(u));
        return static_cast<std::int64_t>(u);
    }
    const auto v = j.get<std::int64_t>();
    if (v < low || v > high) throw ImportError(path, "must be " + range + ", not " + std::to_string(v));
    return v;
}

const Json& objectAt(const Json& j, const std::string& path) {
    if (!j.is_object()) throw ImportError(path, "must be an object, not " + typeText(j));
    return j;
}

// Reports the first absent key in the order of `keys`, with the pointer the key would have had.
void requireKeys(const Json& object, const std::string& path, const std::vector<std::string>& keys) {
    for (const std::string& k : keys)
        if (!object.contains(k)) throw ImportError(child(path, k), "is missing");
}

// Fills one record in two ways: field values are gathered in `c` and encoded at the end, while
// reserved bytes are written to `record` as they are met.
void importRecord(const Json& j, const std::string& path, std::span<std::uint8_t, kAxisConfigSize> record) {
    objectAt(j, path);
    config::AxisConfig c;
    for (const auto& [key, value] : j.items()) {
        const std::string here = child(path, key);
        if (key == kReservedKey) {
            objectAt(value, here);
            for (const auto& [offsetKey, byte] : value.items()) {
                const int offset = smallIndex(offsetKey, static_cast<int>(kAxisConfigSize) - 1);
                // The offset of a byte inside a field is refused, so a byte cannot be given both
                // as a field and as reserved.
                if (offset < 0 || !config::isReservedByte(static_cast<std::size_t>(offset)))
                    throw ImportError(child(here, offsetKey),
                                      "is not the offset of a reserved byte of a record (0 to 207, outside "
                                      "every field)");
                record[static_cast<std::size_t>(offset)] =
                    static_cast<std::uint8_t>(integerIn(byte, child(here, offsetKey), 0, 255));
            }
            continue;
        }
        const config::AxisField* field = nullptr;
        for (const config::AxisField& f : kAxisFields)
            if (key == f.name) field = &f;
        if (field == nullptr) throw ImportError(here, "is not a field of an axis record");
        // The limits are those of the stored width, not of the dialog: 255 fits a one-byte field
        // and 256 is refused. Values the dialog could not store are let through, so that an export
        // of such an image can be imported again.
        const std::int64_t v = field->width == 1
                                   ? integerIn(value, here, 0, 255)
                                   : integerIn(value, here, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max());
        c.*field->member = static_cast<std::int32_t>(v);
    }
    // Without this check an absent field would silently be encoded with the default value of
    // AxisConfig.
    for (const config::AxisField& f : kAxisFields)
        if (!j.contains(f.name)) throw ImportError(child(path, f.name), "is missing");
    // Reserved bytes are already in `record` by now, so the round trip depends on this call
    // leaving them alone.
    config::encodeAxisConfig(c, record);
}

void importSlots(const Json& j, const std::string& path, config::ConfigTable& table) {
    objectAt(j, path);
    for (const auto& [key, block] : j.items()) {
        const std::string here = child(path, key);
        const int slot = smallIndex(key, kBlocks - 1);
        if (slot < 0) throw ImportError(here, "is not a slot (1 to 7, or block 0 or 8)");
        objectAt(block, here);
        for (const auto& [axisKey, record] : block.items()) {
            // axisFromText also takes lower case and digits. Comparing with the letter itself
            // admits just the spelling exportJson writes, so "y" or "1" cannot stand beside "Y"
            // for the same record.
            const int axis = axisKey.size() == 1 ? axisFromText(axisKey) : -1;
            if (axis < 0 || axisKey[0] != axisLetter(axis))
                throw ImportError(child(here, axisKey), "is not an axis (X, Y, Z or U)");
            // The place comes from the keys, not from their order in the text: slot 3 axis Y is
            // record 3 * 4 + 1 = 13 and starts at byte 13 * 208 = 2704.
            const std::size_t offset =
                (static_cast<std::size_t>(slot) * kRecordsPerSlot + static_cast<std::size_t>(axis)) * kAxisConfigSize;
            importRecord(record, child(here, axisKey),
                         std::span<std::uint8_t, kAxisConfigSize>(table.bytes.data() + offset, kAxisConfigSize));
        }
        // A block that is present must hold all four axes, blocks 0 and 8 included.
        for (int a = 0; a < kAxes; ++a)
            if (!block.contains(std::string(1, axisLetter(a))))
                throw ImportError(child(here, std::string(1, axisLetter(a))), "is missing");
    }
    // Blocks 0 and 8 may be absent, since exportJson leaves them out when they are zero.
    for (int s = 1; s < kBlocks - 1; ++s)
        if (!j.contains(std::to_string(s))) throw ImportError(child(path, std::to_string(s)), "is missing");
}

// Tracks the JSON pointer of the parser's position, to name repeated keys and too deep nesting.
class PathTracker {
public:
    // Handles one parser event; returning true keeps the parsed value. Problems are thrown from
    // inside the parse.
    bool event(int depth, nlohmann::detail::parse_event_t event, Json& parsed) {
        using E = nlohmann::detail::parse_event_t;
        switch (event) {
        case E::object_start:
        case E::array_start:
            // Counted in the parent before the new frame is pushed, so that path() names the
            // container being opened.
            enterValue();
            // The outermost container arrives with depth 0, so 32 nested levels pass and the 33rd
            // is refused.
            if (depth >= kMaxDepth) throw ImportError(path(), "is nested too deeply");
            frames_.push_back({event == E::object_start, {}, {}, 0});
            break;
        case E::object_end:
        case E::array_end:
            frames_.pop_back();
            break;
        case E::key: {
            Frame& top = frames_.back();
            top.key = parsed.get<std::string>();
            // Must be caught during the parse: the finished object holds one value per key, so a
            // repeat could no longer be seen.
            if (!top.keys.insert(top.key).second) throw ImportError(path(), "appears twice");
            break;
        }
        case E::value:
            enterValue();
            break;
        }
        return true;
    }

private:
    struct Frame {
        bool object = true;
        std::set<std::string> keys;
        std::string key;
        std::size_t next = 0;  // arrays: index of the next element
    };

    // Members of an object get their position from the key event. Array elements have no such
    // event and are counted here.
    void enterValue() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().next;
    }

    std::string path() const {
        std::string p;
        // `next` has already moved past the current element, so the third element has next 3 and
        // gives "/2". The test for 0 keeps the unsigned subtraction from wrapping.
        for (const Frame& f : frames_)
            p += '/' + (f.object ? pointerToken(f.key) : std::to_string(f.next == 0 ? 0 : f.next - 1));
        return p;
    }

    // One frame for each container still open, outermost first.
    std::vector<Frame> frames_;
};

} // namespace

std::string exportJson(const config::ConfigTable& table) {
    Json j;
    j["format"] = kJsonFormat;
    j["version"] = kJsonVersion;
    Json slots = Json::object();
    for (int s = 0; s < kBlocks; ++s) {
        bool zero = true;
        for (int a = 0; a < kAxes; ++a) zero = zero && recordIsZero(table, s, a);
        // Slots 1 to 7 are written even when they are all zero, because importSlots requires them.
        if (isUnaddressedBlock(s) && zero) continue;
        Json block = Json::object();
        for (int a = 0; a < kAxes; ++a) {
            const config::AxisConfig c = table.axisRecord(s, a);
            Json record = Json::object();
            for (const config::AxisField& f : kAxisFields) record[f.name] = c.*f.member;
            const auto bytes = recordBytes(table, s, a);
            Json reserved = Json::object();
            for (std::size_t i = 0; i < kAxisConfigSize; ++i)
                if (bytes[i] != 0 && config::isReservedByte(i)) reserved[std::to_string(i)] = bytes[i];
            if (!reserved.empty()) record[kReservedKey] = std::move(reserved);
            block[std::string(1, axisLetter(a))] = std::move(record);
        }
        slots[std::to_string(s)] = std::move(block);
    }
    j["slots"] = std::move(slots);
    return j.dump(2) + '\n';
}

config::ConfigTable importJson(const std::string& text) {
    Json j;
    PathTracker tracker;
    // ImportError is not a Json::exception, so one thrown by the tracker passes this handler with
    // its path intact.
    try {
        j = Json::parse(text, [&tracker](int depth, nlohmann::detail::parse_event_t e, Json& parsed) {
            return tracker.event(depth, e, parsed);
        });
    } catch (const Json::exception& e) {
        // A syntax error, or a number too large for any type: "[json.exception.parse_error.101]
        // parse error at line 1, column 2: ..." without the prefix.
        std::string what = e.what();
        const auto cut = what.find("] ");
        throw ImportError("", "not JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
    }
    const std::string root;
    objectAt(j, root);
    for (const auto& [key, value] : j.items()) {
        const std::string here = child(root, key);
        if (key == "format") {
            if (!value.is_string() || value.get<std::string>() != kJsonFormat)
                throw ImportError(here, std::string("must be \"") + kJsonFormat + "\"");
        } else if (key == "version") {
            integerIn(value, here, kJsonVersion, kJsonVersion);
        } else if (key != "slots") {
            throw ImportError(here, "is not part of a configuration export (format, version, slots)");
        }
    }
    // Must come before j["slots"], which would insert a null for a missing key and lead to a
    // misleading message.
    requireKeys(j, root, {"format", "version", "slots"});
    config::ConfigTable table;
    // Read after the loop, so a wrong format name is reported ahead of a problem inside the slots,
    // even when "slots" stands first in the text.
    importSlots(j["slots"], "/slots", table);
    return table;
}

} // namespace tarvo::cfgtool
