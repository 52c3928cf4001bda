#pragma once
// What show, diff and check find in configuration files, as data, rendered as text lines or as
// JSON with the same content.
#include "platform/backplane/Rack.h"
#include "tools/tarvo-config/ConfigImage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::cfgtool {

using Json = nlohmann::ordered_json;

struct FieldLine {
    std::string field;
    std::int32_t value = 0;
    std::string meaning;
};

struct ReservedByte {
    std::size_t offset = 0;  // within the record
    std::uint8_t value = 0;
};

struct RecordReport {
    int slot = 0;
    int axis = 0;
    std::vector<FieldLine> fields;       // every field, in record order
    std::vector<ReservedByte> reserved;  // the reserved bytes that are not zero
};

struct RecordPlace {
    int slot = 0;
    int axis = 0;
};

struct ShowReport {
    std::string file;
    std::uint64_t size = 0;
    std::vector<RecordReport> records;      // records with any byte not zero, in record order
    std::vector<RecordPlace> zeroRecords;   // all-zero records of slots 1..7
};

// The records of slots 1..7 and, when they are not zero, those of blocks 0 and 8; only `slot`
// and `axis` when given.
ShowReport showImage(const ImageFile& file, std::optional<int> slot, std::optional<int> axis);
std::string renderText(const ShowReport& report);
Json toJson(const ShowReport& report);

struct Difference {
    int slot = 0;
    int axis = 0;
    std::string field;                  // empty for a reserved byte
    std::size_t reservedOffset = 0;     // offset within the record, for a reserved byte
    std::int32_t a = 0, b = 0;
    std::string meaningA, meaningB;     // empty for a reserved byte
};

struct DiffReport {
    std::string fileA, fileB;
    std::uint64_t sizeA = 0, sizeB = 0;
    std::vector<Difference> differences;  // in record order

    bool equal() const { return sizeA == sizeB && differences.empty(); }
};

DiffReport diffImages(const ImageFile& a, const ImageFile& b);
std::string renderText(const DiffReport& report);
Json toJson(const DiffReport& report);

struct Problem {
    std::optional<int> slot, axis;
    std::string field;                        // the field concerned, if any
    std::optional<std::size_t> reservedOffset;  // the reserved byte concerned, if any
    std::optional<std::int64_t> value;
    std::string text;
};

struct CheckReport {
    std::string file;
    std::uint64_t size = 0;
    std::vector<Problem> problems;  // the size first, then in record order

    bool whole() const { return size == kConfigTableSize; }
};

// Everything in the file that the Configuration dialog cannot have stored. With a rack, also
// records in use beyond the axes of the module in their slot.
CheckReport checkImage(const ImageFile& file, const std::optional<backplane::Rack>& rack);
std::string renderText(const CheckReport& report);
Json toJson(const CheckReport& report);

// "slot 3 axis Y".
std::string placeText(int slot, int axis);

} // namespace tarvo::cfgtool
