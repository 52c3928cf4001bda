/*
 * Reads configuration images and text exports from disk and puts the fields of an axis record into
 * words. Both readers open the path through one helper that accepts only regular files, then read
 * a bounded number of bytes and leave an image's size for the caller to judge. The descriptions
 * rest on a table that runs parallel to kAxisFields, so one field index selects the offset, range
 * and member there and the kind and dialog control here. Wording for choices and logic levels
 * comes from the Configuration dialog's own template, which keeps the tool's text the same as the
 * dialog's.
 */
#include "tools/tarvo-config/ConfigImage.h"

#include "resources/ConfigurationLayout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tarvo::cfgtool {

namespace layout = tarvo::layout::configuration;
using config::kAxisFields;

namespace {

// Only Choice and Logic rows have their control looked up by meaning(); FilterGroups goes through
// kFilterBoxes instead, and rows with 0 have no control of their own.
struct FieldShown {
    std::string_view name;
    FieldKind kind;
    int control;  // the Configuration dialog control whose items or caption name the values
};

// In record order, one row per field of kAxisFields.
constexpr std::array<FieldShown, kAxisFields.size()> kShown{{
    {"pulseModeSet", FieldKind::SetFlag, 0},
    {"pulseMode", FieldKind::Choice, layout::kPulseMode},
    {"maxVEnabled", FieldKind::CheckBox, layout::kMaxVEnable},
    {"maxV", FieldKind::Value, layout::kMaxSpeedValue},
    {"limitSet", FieldKind::SetFlag, 0},
    {"limitPlusLogic", FieldKind::Logic, layout::kLimitLogic},
    {"limitMinusLogic", FieldKind::Logic, layout::kLimitLogic},
    {"limitStopModeSet", FieldKind::SetFlag, 0},
    {"limitStopMode", FieldKind::Choice, layout::kLimitStopMode},
    {"nearHomeSet", FieldKind::SetFlag, 0},
    {"nearHomeLogic", FieldKind::Logic, layout::kNearHomeLogic},
    {"homeSet", FieldKind::SetFlag, 0},
    {"homeLogic", FieldKind::Logic, layout::kHomeLogic},
    {"encoderSet", FieldKind::SetFlag, 0},
    {"encoderChoice", FieldKind::Choice, layout::kEncoderMode},
    {"zPhaseLogic", FieldKind::Logic, layout::kZPhaseLogic},
    {"servoOn", FieldKind::CheckBox, layout::kServoOn},
    {"alarmEnabled", FieldKind::CheckBox, layout::kAlarmEnable},
    {"alarmLogic", FieldKind::Logic, layout::kAlarmLogic},
    {"inpEnabled", FieldKind::CheckBox, layout::kInpEnable},
    {"inpLogic", FieldKind::Logic, layout::kInpLogic},
    {"filterSet", FieldKind::SetFlag, 0},
    {"filterInputs", FieldKind::FilterGroups, 0},
    {"filterDelay", FieldKind::Choice, layout::kFilterDelay},
    {"vringEnabled", FieldKind::CheckBox, layout::kVringEnable},
    {"vringValue", FieldKind::Value, layout::kRingCounterValue},
    {"avtriEnabled", FieldKind::CheckBox, layout::kAvtriEnable},
}};

// Compares names at compile time. A row left out of kShown leaves an empty name at the end, so it
// is caught here just like two swapped rows; a row too many does not fit the array.
constexpr bool shownInRecordOrder() {
    for (std::size_t i = 0; i < kShown.size(); ++i)
        if (kShown[i].name != std::string_view(kAxisFields[i].name)) return false;
    return true;
}
static_assert(shownInRecordOrder(), "one presentation row per record field, in record order");

// The filter boxes and the bit of filterInputs each one stands for.
struct FilterBox {
    std::int32_t bit;
    int control;
};
// The bits are distinct powers of two, so meaning() can clear them one at a time; 5 stands for the
// first and third boxes. The order here is the order of the captions in the text.
constexpr std::array<FilterBox, 5> kFilterBoxes{{
    {1, layout::kFilterEmgLmtOrgSd},
    {2, layout::kFilterIndex},
    {4, layout::kFilterInpAlm},
    {8, layout::kFilterExp},
    {16, layout::kFilterIn3},
}};

// An id missing from the dialog template is a programming error, not bad input, hence logic_error
// rather than FileError.
const ui::ControlTemplate& control(int id) {
    const auto& controls = layout::dialogTemplate().controls;
    const auto it = std::find_if(controls.begin(), controls.end(),
                                 [id](const ui::ControlTemplate& c) { return c.id == id; });
    if (it == controls.end()) throw std::logic_error("no control " + std::to_string(id));
    return *it;
}

std::string quoted(const std::string& text) { return '"' + text + '"'; }

std::string trimmedLeft(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Leading zeros are dropped, but the last digit is always written: 0 gives "0x0" and 32 gives
// "0x20", where the 2 sets started and so keeps the zero after it.
std::string hex(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "0x";
    bool started = false;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned d = (value >> shift) & 0xF;
        if (d != 0 || started || shift == 0) {
            s += digits[d];
            started = true;
        }
    }
    return s;
}

// Opens a path for reading without ever blocking and makes sure it is a regular file.
int openRegularFile(const std::string& path, struct stat& st) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one. The type is then checked on the
    // descriptor, so it belongs to the very file that will be read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw FileError(path + ": cannot open: " + std::strerror(errno));
    if (::fstat(fd, &st) != 0) {
        // close may overwrite errno, so the reason is saved first.
        const int e = errno;
        ::close(fd);
        throw FileError(path + ": cannot read: " + std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        const char* what = S_ISDIR(st.st_mode)    ? "a directory"
                           : S_ISFIFO(st.st_mode) ? "a FIFO"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                         : "not a regular file";
        throw FileError(path + ": is " + std::string(what) + ", not a configuration file");
    }
    // The caller owns the descriptor from here on; every path that throws above has already closed
    // it.
    return fd;
}

// Reads up to `size` bytes; the count read, fewer only at the end of the file.
std::size_t readUpTo(int fd, const std::string& path, std::uint8_t* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came; the same request is made again.
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            throw FileError(path + ": cannot read: " + std::strerror(e));
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

// A file of the wrong size is not an error here: the size is reported in file.size, and the caller
// must check it before relying on the table, which a short file fills only in part.
ImageFile readImageFile(const std::string& path) {
    struct stat st {};
    const int fd = openRegularFile(path, st);
    ImageFile file;
    file.path = path;
    const std::size_t got = readUpTo(fd, path, file.table.bytes.data(), file.table.bytes.size());
    // One byte more tells a file that grew past 7488 bytes since fstat.
    std::uint8_t extra = 0;
    const std::size_t more = got == kConfigTableSize ? readUpTo(fd, path, &extra, 1) : 0;
    ::close(fd);
    const auto statSize = static_cast<std::uint64_t>(st.st_size);
    // A short read counts what was really there, even if fstat said more. Otherwise the larger
    // figure wins: a 9000-byte file reports 9000, and one that was 7488 at fstat but has since
    // grown reports at least 7489.
    file.size = got < kConfigTableSize ? got : std::max<std::uint64_t>(statSize, got + more);
    return file;
}

std::string readTextFile(const std::string& path, std::size_t maxSize) {
    struct stat st {};
    const int fd = openRegularFile(path, st);
    // Refuses an oversized file before a buffer is allocated or anything is read.
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
        ::close(fd);
        throw FileError(path + ": " + std::to_string(st.st_size) + " bytes, larger than the " +
                        std::to_string(maxSize) + " bytes a configuration export can be");
    }
    // The extra byte shows whether the file grew past the limit after fstat: reading maxSize + 1
    // bytes means it is too large, while exactly maxSize is accepted.
    std::string text(maxSize + 1, '\0');
    const std::size_t got =
        readUpTo(fd, path, reinterpret_cast<std::uint8_t*>(text.data()), text.size());
    ::close(fd);
    if (got > maxSize)
        throw FileError(path + ": larger than the " + std::to_string(maxSize) +
                        " bytes a configuration export can be");
    text.resize(got);
    return text;
}

std::string wrongSizeText(const ImageFile& file) {
    return file.path + ": " + std::to_string(file.size) + " bytes, not a whole configuration image of " +
           std::to_string(kConfigTableSize) + " bytes";
}

char axisLetter(int axis) {
    static constexpr char letters[] = {'X', 'Y', 'Z', 'U'};
    return axis >= 0 && axis < 4 ? letters[axis] : '?';
}

// Takes a letter in either case or a digit from 0 to 3, one character only; "10" or an empty text
// gives -1.
int axisFromText(std::string_view text) {
    if (text.size() != 1) return -1;
    switch (text[0]) {
    case 'X': case 'x': case '0': return 0;
    case 'Y': case 'y': case '1': return 1;
    case 'Z': case 'z': case '2': return 2;
    case 'U': case 'u': case '3': return 3;
    default: return -1;
    }
}

// Records lie slot by slot with the axes in order inside each, so slot 1, axis 2 is record
// kRecordsPerSlot + 2. Neither index is checked, so callers must keep both in range. The span
// points into the table and must not outlive it.
std::span<const std::uint8_t, kAxisConfigSize> recordBytes(const config::ConfigTable& table, int slot,
                                                           int axis) {
    const std::size_t offset =
        (static_cast<std::size_t>(slot) * kRecordsPerSlot + static_cast<std::size_t>(axis)) * kAxisConfigSize;
    return std::span<const std::uint8_t, kAxisConfigSize>(table.bytes.data() + offset, kAxisConfigSize);
}

bool recordIsZero(const config::ConfigTable& table, int slot, int axis) {
    const auto r = recordBytes(table, slot, axis);
    return std::all_of(r.begin(), r.end(), [](std::uint8_t b) { return b == 0; });
}

FieldKind fieldKind(std::size_t field) { return kShown.at(field).kind; }

// Fields are grouped in blocks of 16 bytes, and the field at the start of a block governs the rest
// if it is a SetFlag. Offset 20 rounds down to 16, so the field at 16 is looked up. The result is
// -1 for the flag itself and for blocks that start with another kind.
int governingSetFlag(std::size_t field) {
    const std::size_t groupStart = kAxisFields.at(field).offset / 16 * 16;
    for (std::size_t i = 0; i < kAxisFields.size(); ++i)
        if (kAxisFields[i].offset == groupStart)
            return i != field && kShown[i].kind == FieldKind::SetFlag ? static_cast<int>(i) : -1;
    return -1;
}

// Both ends of the range count as storable; a field index out of range throws from at().
bool dialogCanStore(std::size_t field, std::int32_t value) {
    const config::AxisField& f = kAxisFields.at(field);
    return value >= f.minValue && value <= f.maxValue;
}

// Values come from files and may be anything, so each kind has wording for values outside its set
// instead of failing.
std::string meaning(std::size_t field, std::int32_t value) {
    const FieldShown& shown = kShown.at(field);
    switch (shown.kind) {
    case FieldKind::SetFlag:
        return value == 0 ? "not set" : value == 1 ? "set" : "not a flag (0 or 1)";
    case FieldKind::CheckBox:
        return value == 0 ? "off" : value == 1 ? "on" : "not a flag (0 or 1)";
    case FieldKind::Choice: {
        const auto& items = control(shown.control).items;
        if (value < 0 || static_cast<std::size_t>(value) >= items.size()) return "not a list item";
        return quoted(items[static_cast<std::size_t>(value)]);
    }
    case FieldKind::Logic: {
        const auto& items = control(shown.control).items;
        if (value < 0 || static_cast<std::size_t>(value) >= items.size()) return "not Low or High";
        return trimmedLeft(items[static_cast<std::size_t>(value)]);
    }
    case FieldKind::FilterGroups: {
        std::string text;
        // Unsigned, so that a negative value shows its high bits: -1 names all five groups and
        // then bits 0xFFFFFFE0.
        auto rest = static_cast<std::uint32_t>(value);
        for (const FilterBox& box : kFilterBoxes) {
            if ((rest & static_cast<std::uint32_t>(box.bit)) == 0) continue;
            rest &= ~static_cast<std::uint32_t>(box.bit);
            text += (text.empty() ? "" : " + ") + quoted(control(box.control).caption);
        }
        // Whatever the five boxes did not clear is still reported. For 37, the boxes for 1 and 4
        // are named and 32 is left, shown as bits 0x20.
        if (rest != 0) text += (text.empty() ? "" : " + ") + ("bits " + hex(rest) + " beyond the five groups");
        return text.empty() ? "none" : text;
    }
    case FieldKind::Value:
        // Empty text means there is nothing to add to the number itself.
        return value == 0 ? "never set" : "";
    }
    return "";
}

// Reads through the member pointer in kAxisFields, so the index means the same field here as in
// meaning() and dialogCanStore().
std::int32_t fieldValue(const config::AxisConfig& record, std::size_t field) {
    return record.*kAxisFields.at(field).member;
}

} // namespace tarvo::cfgtool
