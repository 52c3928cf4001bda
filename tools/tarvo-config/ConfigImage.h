#pragma once
// The configuration file as tarvo-config sees it: the raw table image read from a file, the
// records of its slot blocks, and what each stored value means in the Configuration dialog.
#include "state/ConfigTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvo::cfgtool {

using config::kAxisConfigSize;
using config::kConfigTableSize;
using config::kRecordsPerSlot;
using config::kSlotBlocks;

// A problem with an input or output file; what() names the file.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A configuration file as read: the first 7488 bytes (missing bytes zero) and its real size.
struct ImageFile {
    std::string path;
    std::uint64_t size = 0;
    config::ConfigTable table;

    bool whole() const { return size == kConfigTableSize; }
};

// Reads a configuration file. Anything but a readable regular file (missing, a directory, a
// FIFO, a device, unreadable) is a FileError naming the file; a FIFO or device is never waited on.
// Any size is read: bytes beyond 7488 are not kept.
ImageFile readImageFile(const std::string& path);

// Reads a whole text file of at most maxSize bytes, with the same checks.
std::string readTextFile(const std::string& path, std::size_t maxSize);

// "7488 bytes" message for a file of another size, naming the file.
std::string wrongSizeText(const ImageFile& file);

// Axis letters X, Y, Z, U for record 0..3 of a block.
char axisLetter(int axis);
// 0..3 for "X", "Y", "Z", "U" (either case) or "0".."3"; -1 otherwise.
int axisFromText(std::string_view text);

// The bytes of the record of block `slot` (0..8) and `axis` (0..3).
std::span<const std::uint8_t, kAxisConfigSize> recordBytes(const config::ConfigTable& table, int slot,
                                                           int axis);
bool recordIsZero(const config::ConfigTable& table, int slot, int axis);
// Blocks 0 and 8 are never addressed by the program.
inline bool isUnaddressedBlock(int slot) { return slot == 0 || slot == static_cast<int>(kSlotBlocks) - 1; }

// How the Configuration dialog presents a field.
enum class FieldKind {
    SetFlag,       // 1 once the setting was chosen
    CheckBox,      // the state of a check box
    Choice,        // index of a drop-down list's item
    Logic,         // index of a Low/High list
    FilterGroups,  // set of filtered input groups, one bit per filter box
    Value,         // a number typed into an edit; 0 until first set
};

FieldKind fieldKind(std::size_t field);
// The set flag that governs the field's values (same 16-byte group), or -1: a value the dialog
// stores is always stored together with that flag set to 1.
int governingSetFlag(std::size_t field);
// Whether the dialog can store `value` in the field.
bool dialogCanStore(std::size_t field, std::int32_t value);
// The value's meaning: the list item text (in double quotes), Low/High, the filter box captions,
// set / not set, on / off; a text saying so when the dialog cannot show it. Empty for a plain value.
std::string meaning(std::size_t field, std::int32_t value);
// The field's value in the record.
std::int32_t fieldValue(const config::AxisConfig& record, std::size_t field);

} // namespace tarvo::cfgtool
