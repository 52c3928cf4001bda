/*
 * Examines configuration images and presents the findings as text or JSON. showImage, diffImages
 * and checkImage each walk the blocks and axes of a table and collect plain data in a report; the
 * matching renderText and toJson read that report alone, so both outputs rest on the same
 * findings. Fields are handled by their index in kAxisFields, which fieldValue, meaning and the
 * check helpers share. Results come in block, axis and record order, and the text for zero records
 * relies on that to group them by slot.
 */
#include "tools/tarvo-config/Reports.h"

#include "modules/ModuleCode.h"

#include <cstdio>

namespace tarvo::cfgtool {

using config::kAxisFields;

namespace {

constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 7;
constexpr int kBlocks = static_cast<int>(kSlotBlocks);
constexpr int kAxes = static_cast<int>(kRecordsPerSlot);

// Longer text is returned uncut, so an oversized entry shifts its line instead of losing
// characters.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string axisText(int axis) { return std::string(1, axisLetter(axis)); }

// Shared by showImage and checkRecord, so both see the same bytes, in ascending offset order.
std::vector<ReservedByte> nonZeroReserved(std::span<const std::uint8_t, kAxisConfigSize> record) {
    std::vector<ReservedByte> out;
    for (std::size_t i = 0; i < kAxisConfigSize; ++i)
        if (record[i] != 0 && config::isReservedByte(i)) out.push_back({i, record[i]});
    return out;
}

// Spells out what was assumed about a file of another size. For 7000 bytes it says that bytes 7000
// to 7487 are missing and taken as 0; a file of 7488 bytes gets the size alone.
std::string sizeLine(const std::string& file, std::uint64_t size) {
    std::string line = file + ": " + std::to_string(size) + " bytes";
    if (size < kConfigTableSize)
        line += ", not a whole configuration image of " + std::to_string(kConfigTableSize) +
                " bytes; bytes " + std::to_string(size) + " to " + std::to_string(kConfigTableSize - 1) +
                " are missing and taken as 0";
    else if (size > kConfigTableSize)
        line += ", not a whole configuration image of " + std::to_string(kConfigTableSize) +
                " bytes; the bytes beyond are left out";
    return line;
}

} // namespace

std::string placeText(int slot, int axis) { return "slot " + std::to_string(slot) + " axis " + axisText(axis); }

// ---- show

ShowReport showImage(const ImageFile& file, std::optional<int> slot, std::optional<int> axis) {
    ShowReport report;
    report.file = file.path;
    report.size = file.size;
    for (int s = 0; s < kBlocks; ++s) {
        // Tests whether a filter was given, not its value, so block 0 and axis 0 can be asked for.
        // An absent filter lets each one through.
        if (slot && *slot != s) continue;
        for (int a = 0; a < kAxes; ++a) {
            if (axis && *axis != a) continue;
            if (recordIsZero(file.table, s, a)) {
                // Blocks 0 and 8 are normally zero, so they are passed over silently here and show
                // up just when they hold something.
                if (!isUnaddressedBlock(s)) report.zeroRecords.push_back({s, a});
                continue;
            }
            RecordReport r{s, a, {}, nonZeroReserved(recordBytes(file.table, s, a))};
            const config::AxisConfig c = file.table.axisRecord(s, a);
            // The index f must mean the same field in kAxisFields, fieldValue and meaning; the
            // names, values and meanings are matched by nothing else.
            for (std::size_t f = 0; f < kAxisFields.size(); ++f)
                r.fields.push_back({kAxisFields[f].name, fieldValue(c, f), meaning(f, fieldValue(c, f))});
            report.records.push_back(std::move(r));
        }
    }
    return report;
}

std::string renderText(const ShowReport& report) {
    std::string out = sizeLine(report.file, report.size) + '\n';
    for (const RecordReport& r : report.records) {
        out += placeText(r.slot, r.axis);
        if (isUnaddressedBlock(r.slot)) out += " (a block the program never addresses)";
        out += '\n';
        for (const FieldLine& f : r.fields) {
            // Width 17 is what "reserved byte 207" needs, so field and reserved lines align. With
            // the indent and the space, values start after 20 characters.
            std::string line = "  " + padded(f.field, 17) + ' ' + std::to_string(f.value);
            // Padding to 26 leaves six characters for the value; a longer one, such as
            // -2147483648, pushes its meaning to the right. Without a meaning the line is not
            // padded, which avoids trailing spaces.
            if (!f.meaning.empty()) line = padded(std::move(line), 26) + ' ' + f.meaning;
            out += line + '\n';
        }
        for (const ReservedByte& b : r.reserved)
            out += "  " + padded("reserved byte " + std::to_string(b.offset), 17) + ' ' +
                   std::to_string(b.value) + '\n';
    }
    if (!report.zeroRecords.empty()) {
        std::string line = "all zero:";
        // -1 is no block number, so the first place starts a group. The result reads like "all
        // zero: slot 1 X Y, slot 2 Z".
        int slot = -1;
        for (const RecordPlace& p : report.zeroRecords) {
            if (p.slot != slot) {
                line += (slot < 0 ? " slot " : ", slot ") + std::to_string(p.slot);
                slot = p.slot;
            }
            line += ' ' + axisText(p.axis);
        }
        out += line + '\n';
    }
    return out;
}

// The arrays are created up front, so a reader finds "records", "reserved" and "zeroRecords" even
// when they are empty. Unlike the text form, an empty meaning is written too, as an empty string.
Json toJson(const ShowReport& report) {
    Json j;
    j["file"] = report.file;
    j["size"] = report.size;
    // The same test as ImageFile::whole(), repeated because the report carries the size but not
    // the image.
    j["whole"] = report.size == kConfigTableSize;
    j["records"] = Json::array();
    for (const RecordReport& r : report.records) {
        Json rec;
        rec["slot"] = r.slot;
        rec["axis"] = axisText(r.axis);
        rec["fields"] = Json::array();
        for (const FieldLine& f : r.fields)
            rec["fields"].push_back({{"field", f.field}, {"value", f.value}, {"meaning", f.meaning}});
        rec["reserved"] = Json::array();
        for (const ReservedByte& b : r.reserved)
            rec["reserved"].push_back({{"offset", b.offset}, {"value", b.value}});
        j["records"].push_back(std::move(rec));
    }
    j["zeroRecords"] = Json::array();
    for (const RecordPlace& p : report.zeroRecords)
        j["zeroRecords"].push_back({{"slot", p.slot}, {"axis", axisText(p.axis)}});
    return j;
}

// ---- diff

DiffReport diffImages(const ImageFile& a, const ImageFile& b) {
    // Both sizes are kept because the tables alone cannot show such a difference: a short file and
    // the same file filled up with zeros have equal tables.
    DiffReport report{a.path, b.path, a.size, b.size, {}};
    for (int s = 0; s < kBlocks; ++s) {
        for (int x = 0; x < kAxes; ++x) {
            const auto ra = recordBytes(a.table, s, x);
            const auto rb = recordBytes(b.table, s, x);
            // Most of the work is saved here for records with identical bytes; the rest are
            // decoded and compared piece by piece.
            if (std::equal(ra.begin(), ra.end(), rb.begin())) continue;
            const config::AxisConfig ca = a.table.axisRecord(s, x);
            const config::AxisConfig cb = b.table.axisRecord(s, x);
            // Fields and reserved bytes by their offset in the record.
            std::size_t nextField = 0;
            // Walks the offsets so that fields and reserved bytes come out in one ascending
            // sequence. kAxisFields must be sorted by offset: nextField moves on when its field's
            // offset is reached, so a field out of order would block those after it. A four-byte
            // field is compared at its first byte, and its other three match neither branch.
            for (std::size_t i = 0; i < kAxisConfigSize; ++i) {
                if (nextField < kAxisFields.size() && kAxisFields[nextField].offset == i) {
                    const std::size_t f = nextField++;
                    const std::int32_t va = fieldValue(ca, f), vb = fieldValue(cb, f);
                    if (va != vb)
                        report.differences.push_back(
                            {s, x, kAxisFields[f].name, 0, va, vb, meaning(f, va), meaning(f, vb)});
                } else if (config::isReservedByte(i) && ra[i] != rb[i]) {
                    // The empty field name marks a reserved byte, and renderText and toJson branch
                    // on it. For a field the offset is a mere 0 that they do not read.
                    report.differences.push_back({s, x, "", i, ra[i], rb[i], "", ""});
                }
            }
        }
    }
    return report;
}

// Gives an empty string when the sizes match and no difference was found.
std::string renderText(const DiffReport& report) {
    std::string out;
    if (report.sizeA != report.sizeB)
        out += "size: " + std::to_string(report.sizeA) + " -> " + std::to_string(report.sizeB) + " bytes\n";
    for (const Difference& d : report.differences) {
        std::string line = placeText(d.slot, d.axis) + ' ';
        if (d.field.empty()) {
            line += "reserved byte " + std::to_string(d.reservedOffset) + ": " + std::to_string(d.a) +
                    " -> " + std::to_string(d.b);
        } else {
            line += d.field + ": " + std::to_string(d.a);
            if (!d.meaningA.empty()) line += ' ' + d.meaningA;
            line += " -> " + std::to_string(d.b);
            if (!d.meaningB.empty()) line += ' ' + d.meaningB;
        }
        out += line + '\n';
    }
    return out;
}

Json toJson(const DiffReport& report) {
    Json j;
    j["a"] = {{"file", report.fileA}, {"size", report.sizeA}};
    j["b"] = {{"file", report.fileB}, {"size", report.sizeB}};
    j["equal"] = report.equal();
    j["differences"] = Json::array();
    for (const Difference& d : report.differences) {
        Json e;
        e["slot"] = d.slot;
        e["axis"] = axisText(d.axis);
        // An entry has either "reservedByte" or "field"; meanings go with fields alone.
        if (d.field.empty()) {
            e["reservedByte"] = d.reservedOffset;
            e["a"] = d.a;
            e["b"] = d.b;
        } else {
            e["field"] = d.field;
            e["a"] = d.a;
            e["b"] = d.b;
            e["meaningA"] = d.meaningA;
            e["meaningB"] = d.meaningB;
        }
        j["differences"].push_back(std::move(e));
    }
    return j;
}

// ---- check

namespace {

// Says why dialogCanStore refused a value, by kind of field. A list whose limits are 0 and 3 gives
// "not a list item (0 to 3)". The Value kind leaves the switch for the general text at the end.
std::string domainText(std::size_t f) {
    const config::AxisField& field = kAxisFields[f];
    switch (fieldKind(f)) {
    case FieldKind::SetFlag:
    case FieldKind::CheckBox: return "not a flag (0 or 1)";
    case FieldKind::Logic: return "not Low (0) or High (1)";
    case FieldKind::Choice:
        return "not a list item (" + std::to_string(field.minValue) + " to " + std::to_string(field.maxValue) + ")";
    case FieldKind::FilterGroups: return "bits beyond the five input groups (1, 2, 4, 8, 16)";
    case FieldKind::Value: break;
    }
    return "not a value the dialog stores";
}

// The tests are independent, so one field can yield two problems: a value outside its domain and a
// set flag that is 0.
void checkRecord(const ImageFile& file, int s, int a, std::vector<Problem>& problems) {
    const config::AxisConfig c = file.table.axisRecord(s, a);
    for (std::size_t f = 0; f < kAxisFields.size(); ++f) {
        const std::int32_t v = fieldValue(c, f);
        auto add = [&](std::string text) {
            problems.push_back({s, a, kAxisFields[f].name, std::nullopt, v, std::move(text)});
        };
        if (!dialogCanStore(f, v)) add(domainText(f));
        const int flag = governingSetFlag(f);
        // A value of 0 is the state before anything was set, so it is fine beside a flag of 0. A
        // value of 5 beside that flag is reported. A negative index means that no flag governs the
        // field.
        if (flag >= 0 && v != 0 && fieldValue(c, static_cast<std::size_t>(flag)) == 0)
            add(std::string("stored while ") + kAxisFields[static_cast<std::size_t>(flag)].name +
                " is 0 (the dialog sets both together)");
    }
    // Reported once, under limitMinusLogic, with the other value in the text.
    if (c.limitMinusLogic != c.limitPlusLogic)
        problems.push_back({s, a, "limitMinusLogic", std::nullopt, c.limitMinusLogic,
                            "unlike limitPlusLogic " + std::to_string(c.limitPlusLogic) +
                                " (the dialog stores both alike)"});
    for (const ReservedByte& b : nonZeroReserved(recordBytes(file.table, s, a)))
        problems.push_back({s, a, "", b.offset, b.value, "not 0 (the program never writes it)"});
}

} // namespace

CheckReport checkImage(const ImageFile& file, const std::optional<backplane::Rack>& rack) {
    CheckReport report{file.path, file.size, {}};
    // A problem of the whole file has no slot or axis, which is how renderText and toJson
    // recognise it. The checks below still run on the table as read.
    if (!file.whole()) report.problems.push_back({std::nullopt, std::nullopt, "", std::nullopt,
                                                  static_cast<std::int64_t>(file.size), wrongSizeText(file)});
    for (int s = 0; s < kBlocks; ++s) {
        for (int a = 0; a < kAxes; ++a) {
            // A zero record counts as unused, so it is accepted in any slot, even one without a
            // motion module.
            if (recordIsZero(file.table, s, a)) continue;
            if (isUnaddressedBlock(s)) {
                report.problems.push_back({s, a, "", std::nullopt, std::nullopt,
                                           "record of block " + std::to_string(s) +
                                               ", which the program never addresses, is not zero"});
                // One problem per record is enough here; the fields of a block that is not
                // addressed are not examined.
                continue;
            }
            // Without a rack this comparison is left out. Blocks 0 and 8 have already been dealt
            // with above.
            if (rack && s >= kFirstSlot && s <= kLastSlot) {
                const int axes = modules::axisCount((*rack)[static_cast<std::size_t>(s)]);
                // With two axes, records 2 and 3 (Z and U) are reported; with none, each record in
                // use is.
                if (a >= axes)
                    report.problems.push_back(
                        {s, a, "", std::nullopt, std::nullopt,
                         axes == 0 ? "record in use, but the rack has no motion module in slot " + std::to_string(s)
                                   : "record in use, but slot " + std::to_string(s) +
                                         " holds a two-axis module (axes X and Y only)"});
            }
            // Runs after a rack problem too, so the contents of a misplaced record are still
            // checked.
            checkRecord(file, s, a, report.problems);
        }
    }
    return report;
}

std::string renderText(const CheckReport& report) {
    std::string out = report.file + ": " + std::to_string(report.size) + " bytes" +
                      (report.whole() ? ", a whole configuration image" : "") + '\n';
    for (const Problem& p : report.problems) {
        // Tested first because the lines below dereference slot and axis, which checkImage and
        // checkRecord set together.
        if (!p.slot) {
            out += p.text + '\n';
            continue;
        }
        std::string line = placeText(*p.slot, *p.axis);
        // A problem with a field name or a reserved offset must carry a value, since it is
        // dereferenced here without a test. Problems about a whole record have neither and print
        // the place and the text.
        if (!p.field.empty()) line += ' ' + p.field + " = " + std::to_string(*p.value);
        if (p.reservedOffset) line += " reserved byte " + std::to_string(*p.reservedOffset) + " = " + std::to_string(*p.value);
        out += line + ": " + p.text + '\n';
    }
    const std::size_t n = report.problems.size();
    out += n == 0 ? std::string("no problems\n")
                  : std::to_string(n) + (n == 1 ? " problem\n" : " problems\n");
    return out;
}

// Parts that do not apply are omitted rather than written as null. A wrong file size therefore
// appears without "slot" and "axis", with the size as its "value".
Json toJson(const CheckReport& report) {
    Json j;
    j["file"] = report.file;
    j["size"] = report.size;
    j["whole"] = report.whole();
    j["problems"] = Json::array();
    for (const Problem& p : report.problems) {
        Json e;
        if (p.slot) {
            e["slot"] = *p.slot;
            e["axis"] = axisText(*p.axis);
        }
        if (!p.field.empty()) e["field"] = p.field;
        if (p.reservedOffset) e["reservedByte"] = *p.reservedOffset;
        if (p.value) e["value"] = *p.value;
        e["problem"] = p.text;
        j["problems"].push_back(std::move(e));
    }
    return j;
}

} // namespace tarvo::cfgtool
