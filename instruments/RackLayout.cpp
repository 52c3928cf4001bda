#include "instruments/RackLayout.h"

#include "modules/ModuleCode.h"

#include <algorithm>

namespace tarvo::instruments::rack_layout {

namespace {

constexpr int kSlotRowH = 11;
constexpr int kAxisRowH = 11;
constexpr int kWidth = 602;
constexpr int kTop = 14;  // below the column headings
constexpr int kNoteH = 12;  // the backend note's line, above the headings

// Left edge and width of each field of an axis row.
struct Column {
    // kColumns is indexed by AxisField, so its entries must stay in the order of that enum; a
    // field added there needs its column at the same place.
    int x, w;
};
// The travel bar stands next to the readouts, the lamps after it: what changes while the axes
// move lies together, so the window redraws one band of it.
constexpr std::array<Column, static_cast<int>(AxisField::Count)> kColumns{{
    {24, 46},  {72, 46},  {120, 40}, {162, 30}, {194, 18},  // Lp Ep Speed State Servo
    {214, 164},                                             // Travel
    {382, 21}, {404, 21}, {426, 24}, {451, 22}, {474, 14}, {489, 20}, {510, 20},  // lamps
    {534, 66},                                                                      // Faults
}};

// The Index lamp reads "Z", which is also the name of an axis; the two are told apart by their
// place in the row.
const char* lampCaption(AxisField f) {
    switch (f) {
    case AxisField::LmtPlus: return "LMT+";
    case AxisField::LmtMinus: return "LMT-";
    case AxisField::NearHome: return "NHOME";
    case AxisField::Home: return "HOME";
    case AxisField::Index: return "Z";
    case AxisField::Alarm: return "ALM";
    case AxisField::InPos: return "INP";
    default: return "";
    }
}

} // namespace

std::string slotText(int slot, std::uint8_t code) {
    std::string text = "Slot " + std::to_string(slot) + "  ";
    const std::string label = modules::moduleLabel(code, slot);
    // The label is cut before its slot part, since the text already begins with the slot. If that
    // part is absent, find gives npos and substr keeps the whole label.
    if (!label.empty()) return text + label.substr(0, label.find(" in Slot:"));
    // An empty slot reads 0, or 0xFF where its bus floats.
    if (code == 0 || code == 0xFF) return text + "empty";
    return text + "unknown code " + std::to_string(code);
}

std::optional<std::string> controlName(int id) {
    switch (id) {
    case kClose: return "Close";
    case kSaveSwitches: return "SaveSwitches";
    case kWheel: return "Wheel";
    case kWheelAxis: return "WheelAxis";
    case kStep1: return "Step1";
    case kStep10: return "Step10";
    case kStep100: return "Step100";
    case kWheelNote: return "WheelNote";
    case kSaveNote: return "SaveNote";
    case kFaultAxis: return "FaultAxis";
    case kFaultKind: return "FaultKind";
    case kFaultNLabel: return "FaultNLabel";
    case kFaultN: return "FaultN";
    case kFaultMLabel: return "FaultMLabel";
    case kFaultM: return "FaultM";
    case kFaultSet: return "FaultSet";
    case kFaultClear: return "FaultClear";
    case kFaultClearAll: return "FaultClearAll";
    case kFaultNote: return "FaultNote";
    case kBackendNote: return "BackendNote";
    default: break;
    }
    const int slot = (id - 1100) / 100, rest = (id - 1100) % 100;
    if (id < 1200 || slot > 7) return std::nullopt;
    const std::string prefix = "Slot" + std::to_string(slot) + "_";
    if (rest >= 90) {
        if (rest - 90 >= static_cast<int>(SlotField::Count)) return std::nullopt;
        return prefix + std::string(kSlotFieldNames[static_cast<std::size_t>(rest - 90)]);
    }
    const int axis = rest / 20, field = rest % 20;
    if (axis > 3 || field >= static_cast<int>(AxisField::Count)) return std::nullopt;
    return prefix + std::string(kAxisNames[static_cast<std::size_t>(axis)]) + "_" +
           std::string(kAxisFieldNames[static_cast<std::size_t>(field)]);
}

std::optional<int> controlId(std::string_view name) {
    for (int id = kClose; id <= kBackendNote; ++id)
        if (controlName(id) == name) return id;
    if (name.size() < 7 || name.substr(0, 4) != "Slot" || name[5] != '_') return std::nullopt;
    const int slot = name[4] - '0';
    if (slot < 1 || slot > 7) return std::nullopt;
    const std::string_view rest = name.substr(6);
    for (int f = 0; f < static_cast<int>(SlotField::Count); ++f)
        if (rest == kSlotFieldNames[static_cast<std::size_t>(f)]) return slotId(slot, static_cast<SlotField>(f));
    for (int a = 0; a < 4; ++a) {
        const std::string_view ax = kAxisNames[static_cast<std::size_t>(a)];
        if (rest.size() < 3 || rest.substr(0, 1) != ax || rest[1] != '_') continue;
        for (int f = 0; f < static_cast<int>(AxisField::Count); ++f)
            if (rest.substr(2) == kAxisFieldNames[static_cast<std::size_t>(f)]) return axisId(slot, a, static_cast<AxisField>(f));
    }
    return std::nullopt;
}

std::vector<std::pair<int, std::string>> allNames() {
    std::vector<std::pair<int, std::string>> out;
    for (const ui::ControlTemplate& c : fullTemplate().controls)
        if (c.id != ui::kStaticId) out.emplace_back(c.id, *controlName(c.id));
    out.emplace_back(kBackendNote, *controlName(kBackendNote));  // only off the simulator
    std::sort(out.begin(), out.end());
    return out;
}

ui::DialogTemplate makeTemplate(const std::array<std::uint8_t, 8>& codes, const std::string& backendNote) {
    using namespace ui;
    DialogTemplate t;
    t.id = kDialogId;
    t.caption = "Rack";
    t.font = {"MS Sans Serif", 8};
    t.closeCommand = kClose;
    auto& c = t.controls;
    const int top = backendNote.empty() ? 0 : kNoteH;
    if (!backendNote.empty()) {
        c.push_back(label(backendNote, 4, 3, kWidth - 8, 8));
        c.back().id = kBackendNote;
    }
    const int h = 3 + top;
    c.push_back(label("Position", 24, h, 46, 8));
    c.push_back(label("Encoder", 72, h, 46, 8));
    c.push_back(label("Speed", 120, h, 40, 8));
    c.push_back(label("State", 162, h, 30, 8));
    c.push_back(label("Servo", 194, h, 18, 8));
    c.push_back(label(top ? "Travel (logic positions seen)" : "Travel (drag a switch; wheel to zoom)", 214, h, 164, 8));
    c.push_back(label(top ? "Inputs (as the module reads them)" : "Inputs (click: as wired, forced on, forced off)", 382,
                      h, 150, 8));
    c.push_back(label("Faults", 534, h, 66, 8));
    // The rows of slots and axes are one instrument panel: the desktop draws them as one surface.
    const std::size_t rowsFrom = c.size();
    int y = kTop + top;
    for (int slot = 1; slot <= 7; ++slot) {
        const std::uint8_t code = codes[static_cast<std::size_t>(slot)];
        c.push_back(label(slotText(slot, code), 4, y + 1, 150, 8));
        c.back().id = slotId(slot, SlotField::Name);
        const int axes = modules::axisCount(code);
        if (axes > 0) c.push_back(cycleLamp(slotId(slot, SlotField::Emg), "EMG", 382, y, 21, 10));
        y += kSlotRowH;
        for (int a = 0; a < axes; ++a) {
            auto at = [&](AxisField f) { return kColumns[static_cast<std::size_t>(f)]; };
            c.push_back(label(std::string(kAxisNames[static_cast<std::size_t>(a)]), 12, y + 1, 10, 8));
            for (AxisField f : {AxisField::Lp, AxisField::Ep, AxisField::Speed, AxisField::State, AxisField::Servo}) {
                c.push_back(label("", at(f).x, y + 1, at(f).w, 8));
                c.back().id = axisId(slot, a, f);
                if (f == AxisField::Lp || f == AxisField::Ep || f == AxisField::Speed) c.back().styles |= style::Readout;
            }
            for (AxisField f : kLampFields) c.push_back(cycleLamp(axisId(slot, a, f), lampCaption(f), at(f).x, y, at(f).w, 10));
            c.push_back(travelBar(axisId(slot, a, AxisField::Travel), at(AxisField::Travel).x, y, at(AxisField::Travel).w, 10));
            c.push_back(label("", at(AxisField::Faults).x, y + 1, at(AxisField::Faults).w, 8));
            c.back().id = axisId(slot, a, AxisField::Faults);
            y += kAxisRowH;
        }
    }
    for (std::size_t i = rowsFrom; i < c.size(); ++i) c[i].styles |= style::Panel;
    y += 4;
    c.push_back(groupBox("Hand wheel", 4, y, 300, 48));
    c.push_back(dial(kWheel, 10, y + 10, 34, 34));
    c.push_back(label("Axis:", 50, y + 13, 20, 8));
    c.push_back(comboBox(kWheelAxis, {}, 72, y + 11, 70, 100));
    c.push_back(radio(kStep1, "x1", 150, y + 12, 24, 10, style::Group));
    c.push_back(radio(kStep10, "x10", 178, y + 12, 28, 10));
    c.push_back(radio(kStep100, "x100", 210, y + 12, 32, 10));
    c.push_back(label("", 50, y + 30, 250, 8));
    c.back().id = kWheelNote;
    c.push_back(button(kSaveSwitches, "&Save switches to rack.txt", 320, y + 6, 110, 14));
    c.push_back(button(kClose, "&Close", 480, y + 6, 50, 14));
    c.push_back(label("", 320, y + 26, 216, 16));
    c.back().id = kSaveNote;
    // The axis faults: set on the machine of the axis picked, one kind at a time.
    const int f = y + 52;
    c.push_back(groupBox("Axis faults", 4, f, kWidth - 8, 40));
    c.push_back(label("Axis:", 10, f + 13, 20, 8));
    c.push_back(comboBox(kFaultAxis, {}, 32, f + 11, 62, 100));
    c.push_back(label("Fault:", 100, f + 13, 22, 8));
    c.push_back(comboBox(kFaultKind, {kFaultKindItems.begin(), kFaultKindItems.end()}, 124, f + 11, 96, 80));
    c.push_back(label("", 226, f + 13, 56, 8));
    c.back().id = kFaultNLabel;
    c.push_back(edit(kFaultN, 284, f + 11, 54, 12));
    c.push_back(label("", 344, f + 13, 26, 8));
    c.back().id = kFaultMLabel;
    c.push_back(edit(kFaultM, 372, f + 11, 54, 12));
    c.push_back(button(kFaultSet, "S&et", 434, f + 10, 40, 14));
    c.push_back(button(kFaultClear, "C&lear", 478, f + 10, 50, 14));
    c.push_back(button(kFaultClearAll, "Clear &all", 532, f + 10, 60, 14));
    c.push_back(label("", 10, f + 28, kWidth - 20, 8));
    c.back().id = kFaultNote;
    t.w = kWidth;
    t.h = f + 46;
    return t;
}

// Built on the first call and kept for the life of the program, so the reference stays valid.
// codes[0] stays 0, as makeTemplate reads slots 1 to 7.
const ui::DialogTemplate& fullTemplate() {
    static const ui::DialogTemplate t = [] {
        std::array<std::uint8_t, 8> codes{};
        for (int s = 1; s <= 7; ++s) codes[static_cast<std::size_t>(s)] = modules::kMcx4;
        return makeTemplate(codes);
    }();
    return t;
}

} // namespace tarvo::instruments::rack_layout
