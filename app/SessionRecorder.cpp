#include "app/SessionRecorder.h"

#include "app/Session.h"
#include "instruments/RackDialog.h"
#include "instruments/RackRecording.h"
#include "platform/files/File.h"
#include "platform/ui/Dialog.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace tarvo::app {

namespace {

constexpr std::size_t kMaxRecordedFile = 16u << 20;  // what `put` takes

// Empty slots are left out. The five letter codes are written as letters and other codes in
// decimal: 'D' in slot 2 and 7 in slot 3 give "rack 2=D 3=7".
std::string rackWords(const backplane::Rack& rack) {
    std::string line = "rack";
    for (std::size_t slot = backplane::kFirstSlot; slot <= backplane::kLastSlot; ++slot) {
        const std::uint8_t code = rack[slot];
        if (code == 0) continue;
        line += ' ' + std::to_string(slot) + '=';
        if (code == 'D' || code == 'E' || code == 'R' || code == 'S' || code == 'U') line += static_cast<char>(code);
        else line += std::to_string(code);
    }
    return line;
}

// The scenario's base name goes in front, so recordings in one folder keep their dumps apart:
// "run" and "rack.txt" give "run.rack.txt.hex".
std::string hexName(const std::string& base, const std::string& file) { return base + '.' + file + ".hex"; }

// A plot's coordinate, exactly (the shortest text that reads back as the same value) and in the C
// locale's form whatever the desktop's locale, so that the replay shows the very same view.
std::string plotNumber(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// Quotes and backslashes get a backslash in front. Line breaks pass unchanged and would split the
// scenario line, which is why lineOf turns typed text with one into a comment.
std::string scenarioText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// Writes rows of 16 bytes, each with its offset, and skips rows that are all zero. The last row is
// kept even when zero, because it shows where the file ends: 40 zero bytes give the single row
// "file 00000020" with eight zeros. An empty file gives an empty dump.
std::string hexDump(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        const std::size_t end = std::min(bytes.size(), at + 16);
        bool zero = true;
        for (std::size_t i = at; i < end; ++i) zero = zero && bytes[i] == 0;
        if (zero && end != bytes.size()) continue;
        char head[24];
        std::snprintf(head, sizeof head, "file %08zx", at);
        out += head;
        for (std::size_t i = at; i < end; ++i) {
            char b[4];
            std::snprintf(b, sizeof b, " %02x", bytes[i]);
            out += b;
        }
        out += '\n';
    }
    return out;
}

SessionRecorder::SessionRecorder(Session& session)
    : session_(session), loop_(session.loop()), startedAt_(session.loop().now()) {
    const std::string folder = session.files().programFolder();
    // The files are copied now, so the dumps hold what was there when the recorder was made, not
    // what the session wrote afterwards. A file that could not be read is left out.
    for (const char* name : kRecordedFiles) {
        if (folder.empty()) break;
        files::ReadResult r = session.files().readFile(folder + name, kMaxRecordedFile);
        if (r.status == files::ReadStatus::Read) files_.emplace_back(name, std::move(r.bytes));
    }
    // The rack file carries its machines along; without one the rack line names the slots.
    if (!session.rackFromFile()) rackLine_ = rackWords(session.rack());
    loop_.setInputObserver(this);
}

SessionRecorder::~SessionRecorder() {
    // Another observer may have taken the place since; that one is left alone.
    if (loop_.inputObserver() == this) loop_.setInputObserver(nullptr);
}

void SessionRecorder::setDialogWord(const ui::Dialog& dialog, std::string word) {
    words_.emplace_back(&dialog, std::move(word));
}

// An entry starts out as taking no time, with readyAt equal to at. inputBegins clears readyAt
// again for lines whose handling may last.
void SessionRecorder::add(std::string line, bool comment) {
    Entry e;
    e.at = loop_.now();
    e.line = std::move(line);
    e.comment = comment;
    e.readyAt = e.at;
    entries_.push_back(std::move(e));
}

void SessionRecorder::forcedInput(int slot, int axis, std::string_view inputName, bool on) {
    add("input " + std::to_string(slot) + ' ' + std::to_string(axis) + ' ' + std::string(inputName) +
        (on ? " on" : " off"));
}

void SessionRecorder::wheel(int slot, int axis, long long detents) {
    add("wheel " + std::to_string(slot) + ' ' + std::to_string(axis) + ' ' + std::to_string(detents));
}

void SessionRecorder::platformLine(std::string line) { add(std::move(line)); }

void SessionRecorder::mark(const std::string& comment) { add("# " + comment, true); }

// Words given through setDialogWord are looked at first and win over the built-in ones. Before
// start has made the program, they are the only ones known.
std::optional<std::string> SessionRecorder::dialogWord(const ui::Dialog& dialog) const {
    for (const auto& [d, word] : words_)
        if (d == &dialog) return word;
    Program* p = session_.program();
    if (!p) return std::nullopt;
    if (&dialog == p->application().mainDialog()) return "main";
    if (&dialog == &p->configurationDialog()) return "config";
    if (&dialog == &p->basicOperationDialog()) return "basic";
    if (&dialog == &p->advancedFeatureDialog()) return "advanced";
    if (&dialog == &p->helpDialog()) return "help";
    if (&dialog == &p->scopeDialog()) return "scope";
    if (&dialog == p->rackDialog()) return "rack";
    return std::nullopt;
}

std::optional<std::string> SessionRecorder::lineOf(const ui::OperatorInput& in) const {
    using Kind = ui::OperatorInput::Kind;
    // F4 and F5 are the front end's own (recording, the record): not part of the session replayed.
    if (in.kind == Kind::Key && (in.key == ui::Key::F4 || in.key == ui::Key::F5)) return std::nullopt;
    const std::optional<std::string> word = in.dialog ? dialogWord(*in.dialog) : std::nullopt;
    if (!word) return "# input to a window that scenarios cannot name";
    const std::string head = *word + ' ' + std::to_string(in.control);
    switch (in.kind) {
    case Kind::Click: {
        // A lamp of the Rack window forces an input: the `force` line says which, as it ends up.
        const ui::Control* c = in.dialog->findControl(in.control);
        if (*word == "rack" && c && c->kind() == ui::ControlKind::CycleLamp)
            if (auto force = instruments::rackForceLine(in.control, c->lampState())) return force;
        return "click " + head;
    }
    case Kind::Choose: return "choose " + head + ' ' + std::to_string(in.index);
    case Kind::Type:
        if (in.text.find_first_of("\r\n") != std::string::npos) return "# a text with a line break, typed into " + head;
        return "type " + head + ' ' + scenarioText(in.text);
    case Kind::Node: {
        const ui::Control* tree = in.dialog->findControl(in.control);
        const ui::TreeNode* node = tree ? tree->node(in.item) : nullptr;
        if (!node) return std::nullopt;
        if (node->parent == ui::kNoItem) return "node " + head + ' ' + scenarioText(node->text);
        const ui::TreeNode* module = tree->node(node->parent);
        return "node " + head + ' ' + scenarioText(module ? module->text : std::string()) + ' ' +
               scenarioText(node->text);
    }
    case Kind::Close: return "close " + *word;
    case Kind::Key: return "key " + *word + ' ' + std::string(ui::keyName(in.key));
    case Kind::Drag: {
        const ui::Control* bar = in.dialog->findControl(in.control);
        if (!bar || in.mark < 0 || in.mark >= static_cast<int>(bar->marks().size())) return std::nullopt;
        return "drag " + head + ' ' + bar->marks()[static_cast<std::size_t>(in.mark)].name + ' ' +
               std::to_string(in.amount);
    }
    case Kind::Zoom: return "zoom " + head + ' ' + std::to_string(in.amount);
    case Kind::Turn: return "turn " + head + ' ' + std::to_string(in.amount);
    case Kind::PlotView: {
        const ui::PlotView& v = in.view;
        return "view " + head + ' ' + plotNumber(v.x.from) + ' ' + plotNumber(v.x.to) + ' ' + plotNumber(v.y.from) +
               ' ' + plotNumber(v.y.to) + (v.autoY ? " fit" : "");
    }
    case Kind::PlotCursor:
        return "cursor " + head + ' ' + std::to_string(in.cursor + 1) + ' ' + (in.at ? plotNumber(*in.at) : "none");
    }
    return std::nullopt;
}

void SessionRecorder::inputBegins(const ui::OperatorInput& input) {
    std::optional<std::string> line = lineOf(input);
    if (!line) {
        // An empty place is pushed even without a line, since inputEnds pops one for each input;
        // otherwise a nested input would close the wrong entry.
        open_.push_back(std::nullopt);
        return;
    }
    const bool comment = line->front() == '#';
    add(std::move(*line), comment);
    // The replay carries out the next line once this one has been handled, or from inside its
    // handler's first wait, whichever comes first.
    if (!comment) entries_.back().readyAt.reset();
    // An index and not a pointer: entries_ may move its elements when lines are added inside this
    // input's handler.
    open_.push_back(entries_.size() - 1);
}

void SessionRecorder::inputEnds() {
    if (open_.empty()) return;
    const std::optional<std::size_t> entry = open_.back();
    open_.pop_back();
    // Sets the time if this entry is still the last and no wait inside the handler has set it
    // already. If other lines followed while it was unset, it stays empty and scenario falls back
    // to the entry's start.
    if (entry && *entry + 1 == entries_.size() && !entries_.back().readyAt) entries_.back().readyAt = loop_.now();
}

// The first wait inside a handler counts; later ones find readyAt set. A click at 1000 whose
// handler first waits at 1010 is ready at 1010, even if the handler returns at 5000.
void SessionRecorder::eventsLetThrough() {
    if (!entries_.empty() && !entries_.back().readyAt) entries_.back().readyAt = loop_.now();
}

void SessionRecorder::boxAnswered(const ui::MessageBoxRecord& box) {
    const char* answer = box.answer == ui::MessageAnswer::Yes ? "answer yes"
                         : box.answer == ui::MessageAnswer::No ? "answer no"
                                                               : "answer ok";
    // Queued before the input that opened the box, when nothing came after that input; else
    // after the last line, before time passes on (a box of a timer tick, or one that an input
    // opens after the lines carried out inside its wait).
    if (!open_.empty() && open_.back() && *open_.back() + 1 == entries_.size() && !entries_.back().comment) {
        entries_.back().before.emplace_back(answer);
        return;
    }
    // This entry has no line of its own, just the answer; scenario skips the empty line.
    Entry e;
    e.at = loop_.now();
    e.before.emplace_back(answer);
    e.comment = true;  // takes no time
    e.readyAt = e.at;
    entries_.push_back(std::move(e));
}

RecordedScenario SessionRecorder::scenario(const std::string& base, const std::string& heading) const {
    RecordedScenario s;
    std::string& t = s.text;
    if (!heading.empty()) t += "# " + heading + '\n';
    if (rackLine_.empty()) t += "# the rack is rack.txt of the program folder, put below\n";
    else t += rackLine_ + '\n';
    // The rack and the files stand before "start", so the replayed program finds them when it
    // begins.
    for (const auto& [name, bytes] : files_) {
        const std::string dump = hexName(base, name);
        s.hexFiles[dump] = hexDump(bytes);
        t += "put " + name + ' ' + dump + '\n';
    }
    t += "start\n";
    // ready is the time the replay has reached. With a start at 0, a click at 1200 that is ready
    // at 1250 and a next line at 2000, the text gets "wait 1200", the click, then "wait 750".
    std::int64_t ready = startedAt_;
    for (const Entry& e : entries_) {
        if (!e.comment && e.at > ready) t += "wait " + std::to_string(e.at - ready) + '\n';
        for (const std::string& b : e.before) t += b + '\n';
        if (!e.line.empty()) t += e.line + '\n';
        // Comments neither wait nor move ready, so the time around them is counted in full before
        // the next real line.
        if (!e.comment) ready = e.readyAt.value_or(e.at);
    }
    // Keeps the idle time after the last input, so the replay runs up to the moment of writing.
    if (loop_.now() > ready) t += "wait " + std::to_string(loop_.now() - ready) + '\n';
    return s;
}

// The scenario names its dumps without a folder, so they go beside it. They are written first: if
// one fails, the scenario file is not touched, though dumps already replaced stay. An empty result
// means success, which RecordingSwitch::save relies on.
std::string SessionRecorder::write(const std::string& path, const std::string& heading) const {
    const std::filesystem::path p(path);
    const RecordedScenario s = scenario(p.stem().string(), heading);
    for (const auto& [name, dump] : s.hexFiles) {
        const std::string target = (p.parent_path() / name).string();
        if (files::replaceFile(target, dump.data(), dump.size()) != files::ReplaceStatus::Replaced)
            return "Cannot write " + target + "; the recording was not saved.";
    }
    if (files::replaceFile(path, s.text.data(), s.text.size()) != files::ReplaceStatus::Replaced)
        return "Cannot write " + path + "; the recording was not saved.";
    return {};
}

} // namespace tarvo::app
