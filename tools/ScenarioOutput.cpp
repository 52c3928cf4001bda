// The output lines of `print`: calls, command lists, controls, trees, the shared state, axes,
// lamps, dialogs, timers and the program folder's files.
#include "tools/ScenarioEngine.h"

#include "instruments/RackDialog.h"
#include "platform/motion/sim/Inspection.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace tarvo::tools::engine {

namespace {
// A text of several lines in one output line: quoted, with each line break shown as \n.
std::string quotedLines(const std::string& text) {
    // Doubling backslashes keeps a backslash typed before an n apart from a real line break: the
    // first comes out as \\n, the second as \n.
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}
} // namespace

// Works before `start` too, since programFolder then gives the `folder` line's folder or the
// temporary one. The two results are joined with no separator between them, so the folder text has
// to end in one.
void Driver::printFile(const Line& l) {
    expectWords(l, 3, 3);
    const std::string& name = programFileName(l, l.words[2]);
    const std::string path = programFolder(l) + name;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone is not reported as
    // missing but goes on to the read. The error_code form keeps a failed look-up from throwing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        out_ << "file " << name << " missing\n";
        return;
    }
    // Asking for one byte beyond the limit lets the size check below tell a file of exactly 16 MiB
    // from a larger one.
    const files::ReadResult r = files::readFile(path, kMaxPutSize + 1);
    if (r.status != files::ReadStatus::Read) fail(l, shownWord(name) + " cannot be read");
    if (r.bytes.size() > kMaxPutSize) fail(l, shownWord(name) + " is larger than 16 MiB");
    static const char* const kHex = "0123456789abcdef";
    // A file of 20 bytes gives two lines, at offsets 00000000 and 00000010, the second with four
    // bytes. An empty file gives no line at all, which still differs from the "missing" line
    // above.
    for (std::size_t at = 0; at < r.bytes.size(); at += 16) {
        char offset[24];
        // The size limit keeps offsets within eight digits, the width parseHexDump demands after
        // "file", so this output can be read back as a dump.
        std::snprintf(offset, sizeof offset, "%08zx", at);
        std::string line = "file ";
        line += offset;
        for (std::size_t i = at; i < std::min(at + 16, r.bytes.size()); ++i) {
            line += ' ';
            line += kHex[r.bytes[i] >> 4];
            line += kHex[r.bytes[i] & 15];
        }
        out_ << line << '\n';
    }
}

void Driver::doPrint(const Line& l) {
    if (l.words.size() < 2) fail(l, "malformed \"print\" line");
    const std::string& what = l.words[1].text;
    if (what == "file") return printFile(l);
    if (what == "calls") {
        expectWords(l, 2, 2);
        program(l);
        for (const auto& c : session_->recorder().takeNew()) out_ << "call " << c << '\n';
    } else if (what == "list") {
        expectWords(l, 4, 4);
        ui::Dialog& d = dialog(l, l.words[2]);
        ui::Control& c = control(l, d, l.words[3]);
        if (c.kind() != ui::ControlKind::ListView) fail(l, "control " + l.words[3].text + " is not a list");
        const auto& rows = c.rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            out_ << "row " << i << " tag=" << quoted(r.cells.empty() ? "" : r.cells[0])
                 << " text=" << quoted(r.cells.size() > 1 ? r.cells[1] : "") << " image=" << r.image
                 << " selected=" << (r.selected ? 1 : 0) << '\n';
        }
    } else if (what == "control") {
        expectWords(l, 4, 4);
        ui::Dialog& d = dialog(l, l.words[2]);
        printControl(control(l, d, l.words[3]));
    } else if (what == "tree") {
        expectWords(l, 4, 4);
        ui::Dialog& d = dialog(l, l.words[2]);
        ui::Control& c = control(l, d, l.words[3]);
        if (c.kind() != ui::ControlKind::TreeView) fail(l, "control " + l.words[3].text + " is not a tree");
        for (ui::TreeItem h : c.itemsInOrder()) {
            const ui::TreeNode* n = c.node(h);
            out_ << (n->parent == ui::kNoItem ? "" : "  ") << "node " << quoted(n->text)
                 << " selected=" << (c.selectedItem() == h ? 1 : 0) << '\n';
        }
    } else if (what == "state") {
        expectWords(l, 2, 2);
        printState(program(l).state());
    } else if (what == "axis") {
        return printAxis(l);
    } else if (what == "faults") {
        return printFaults(l);
    } else if (what == "lamps") {
        expectWords(l, 2, 2);
        printLamps(program(l).basicOperationDialog());
    } else if (what == "dialog") {
        expectWords(l, 3, 3);
        out_ << "dialog " << l.words[2].text << " visible=" << (dialog(l, l.words[2]).visible() ? 1 : 0)
             << '\n';
    } else if (what == "timer") {
        printTimer(l);
    } else if (what == "rack") {
        printRack(l);
    } else if (what == "scope") {
        expectWords(l, 2, 2);
        for (const std::string& line : program(l).scopeDialog().report()) out_ << line << '\n';
    } else if (what == "captures") {
        expectWords(l, 2, 2);
        program(l);
        instruments::ScopeCaptures* captures = session_->scopeCaptures();
        if (!captures)
            fail(l, "print captures needs the simulator backend (the backend is " + session_->backend()->name() + ")");
        for (const std::string& line : instruments::captureReport(captures->captures())) out_ << line << '\n';
    } else {
        fail(l, "unknown print " + shownWord(what));
    }
}

void Driver::printAxis(const Line& l) {
    expectWords(l, 4, 4);
    const auto [slot, axis] = slotAndAxis(l, l.words[2], l.words[3]);
    // slotAndAxis has to run first: the readout is dereferenced with no test here, so the pair
    // must already be known to exist.
    const auto r = *session_->modules().readout(slot, axis);
    out_ << "axis " << slot << ' ' << axis << " lp=" << r.logicPosition << " ep=" << r.encoderPosition
         << " speed=" << r.speed << " busy=" << (r.busy ? 1 : 0) << " servo=" << (r.servoOn ? 1 : 0) << '\n';
}

void Driver::printRack(const Line& l) {
    expectWords(l, 2, 2);
    const AppState& s = program(l).state();
    // Off the simulator: what the library's read calls give, while the program runs.
    motion::sim::RackInspection* look = session_->rackInspection();
    if (!look) fail(l, "print rack needs the simulator backend (the backend is " + session_->backend()->name() + ")");
    for (const std::string& line : instruments::rackReport(s.moduleCodes, *look)) out_ << line << '\n';
}

void Driver::printFaults(const Line& l) {
    expectWords(l, 4, 4);
    const auto [slot, axis] = slotAndAxis(l, l.words[2], l.words[3]);
    out_ << "faults " << slot << ' ' << axis << ' ' << motion::sim::faultsText(*session_->modules().faults(slot, axis))
         << '\n';
}

void Driver::printTimer(const Line& l) {
    expectWords(l, 4, 4);
    ui::Dialog& d = dialog(l, l.words[2]);
    const auto id = parseNumber(l.words[3].text);
    // The range is checked on the long long, before the cast to int below could change the value.
    // The test of `id` comes first so that an empty result is not dereferenced.
    if (!id || *id < 0 || *id > 65535) fail(l, shownWord(l.words[3].text) + " is not a timer identifier");
    out_ << "timer " << l.words[2].text << ' ' << *id
         << " running=" << (session_->loop().hasTimer(d, static_cast<int>(*id)) ? 1 : 0) << '\n';
}

// Writes one line per control: first the fields common to all kinds, in a fixed order, then extra
// fields for a few kinds. Transcripts hold this text, so a changed order or name changes them as
// well.
void Driver::printControl(const ui::Control& c) {
    using K = ui::ControlKind;
    std::string caption, text;
    // Decides which of caption and text a kind fills: an edit has only text, a link has both, a
    // combo box and a tree show their selected entry as text. Lists, pictures and icons leave both
    // empty, and the remaining kinds have only a caption.
    switch (c.kind()) {
    case K::Edit: text = c.text(); break;
    case K::Link:
        caption = c.text();
        text = c.target();
        break;
    case K::ComboBox:
        // A negative selection means that no item is chosen; used as an index it would become a
        // huge number.
        if (c.selection() >= 0) text = c.items()[static_cast<std::size_t>(c.selection())];
        break;
    case K::TreeView:
        // With nothing selected the node is null and the text stays empty.
        if (const ui::TreeNode* n = c.node(c.selectedItem())) text = n->text;
        break;
    case K::ListView:
    case K::Picture:
    case K::Icon: break;
    default: caption = c.text(); break;
    }
    // The content of a multiline edit may hold line breaks, which would split the output line, so
    // it goes through quotedLines.
    const bool lines = c.kind() == K::Edit && c.hasStyle(ui::style::Multiline);
    out_ << "control " << c.id() << " kind=" << ui::kindName(c.kind()) << " caption=" << quoted(caption)
         << " text=" << (lines ? quotedLines(text) : tools::quoted(text)) << " enabled=" << (c.enabled() ? 1 : 0)
         << " visible=" << (c.visible() ? 1 : 0) << " checked=" << (c.checked() ? 1 : 0)
         << " selection=" << c.selection() << " image=" << c.image();
    // The new kinds add their own state after the fields every control has.
    switch (c.kind()) {
    case K::TravelBar: {
        const ui::TravelView v = c.travelView();
        out_ << " range=" << c.rangeLo() << ".." << c.rangeHi() << " carriage=" << c.carriage() << " zoom=" << c.zoom()
             << " view=" << v.lo << ".." << v.hi << " marks=";
        // Tells whether a mark has been written yet: it places the commas between marks and leads
        // to "none" when no mark is present. Marks named left and right at -50 and 200 give
        // marks=left:-50,right:200.
        bool any = false;
        for (const ui::TravelMark& m : c.marks()) {
            if (!m.present) continue;
            out_ << (any ? "," : "") << m.name << ':' << m.position;
            any = true;
        }
        if (!any) out_ << "none";
        break;
    }
    case K::CycleLamp: out_ << " state=" << c.lampState() << " lit=" << (c.lit() ? 1 : 0); break;
    case K::Dial: out_ << " detents=" << c.detents(); break;
    default: break;
    }
    out_ << '\n';
}

// Names and states are matched by index, so kLampNames must keep the order of LampStates.
void Driver::printLamps(const operation::BasicOperationDialog& d) {
    const operation::LampStates lit = d.lamps();
    for (std::size_t i = 0; i < lit.size(); ++i)
        out_ << "lamp " << operation::kLampNames[i] << (lit[i] ? " on" : " off") << '\n';
}

void Driver::printState(const AppState& s) {
    out_ << "state moduleCodes=";
    // The codes are bytes, which a stream would write as characters; the cast to int prints 65
    // instead of A. The list begins with element 0, so the code of slot 1 is the second number.
    for (std::size_t i = 0; i < s.moduleCodes.size(); ++i) out_ << (i ? "," : "") << int(s.moduleCodes[i]);
    out_ << "\nstate moduleLabels=";
    for (std::size_t i = 0; i < s.moduleLabels.size(); ++i) out_ << (i ? "," : "") << quoted(s.moduleLabels[i]);
    // The items here begin with the line break that ends the line before; only the last one closes
    // its own line.
    out_ << "\nstate currentSlot=" << int(s.currentSlot) << "\nstate axisIndex=" << s.axisIndex
         << "\nstate axisMask=" << s.axisMask
         << "\nstate selectedModuleText=" << quoted(s.selectedModuleText)
         << "\nstate selectedAxisText=" << quoted(s.selectedAxisText)
         << "\nstate selectionIsModule=" << int(s.selectionIsModule)
         << "\nstate configSelectionChanged=" << int(s.configSelectionChanged)
         << "\nstate basicSelectionChanged=" << int(s.basicSelectionChanged)
         << "\nstate advancedSelectionChanged=" << int(s.advancedSelectionChanged)
         << "\nstate settingsSaved=" << int(s.settingsSaved) << '\n';
}

} // namespace tarvo::tools::engine
