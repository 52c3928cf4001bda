#include "tools/ScenarioDriver.h"

#include "app/Session.h"
#include "tools/ControlNames.h"
#include "platform/backplane/Rack.h"
#include "platform/ui/Clock.h"
#include "platform/ui/HeadlessHost.h"

#include "platform/files/File.h"
#include "platform/files/ShownText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

namespace tarvo::tools {

std::vector<Word> splitWords(const std::string& line) {
    std::vector<Word> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= n || (line[i] != '"' && line[i] != '\\'))
                        throw std::invalid_argument("bad escape in text (only \\\" and \\\\)");
                    w.text += line[i++];
                } else {
                    w.text += c;
                }
            }
            if (!closed) throw std::invalid_argument("text without closing quote");
            if (i < n && !blank(line[i])) throw std::invalid_argument("text runs into a word");
        } else {
            while (i < n && !blank(line[i])) w.text += line[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string shownWord(const std::string& word) { return files::shownText(word, kMaxShownWord); }

std::string readScenarioFile(const std::string& path) {
    int fd = STDIN_FILENO;
    if (path != "-") {
        // A FIFO or socket would block at the open or the first read for a writer that may never
        // come: refused at once (standard input, `-`, is the way to pipe a scenario in).
        auto refuse = [](const struct stat& st) {
            if (S_ISDIR(st.st_mode)) throw std::runtime_error("is a folder");
            if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
                throw std::runtime_error("cannot be read (not a regular file)");
        };
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) refuse(st);
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) throw std::runtime_error(std::string("cannot be read (") + std::strerror(errno) + ")");
        if (::fstat(fd, &st) == 0) {
            try {
                refuse(st);
            } catch (...) {
                ::close(fd);
                throw;
            }
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // One byte more than allowed tells a scenario that is too large without reading all of it.
    std::string text(kMaxScenarioSize + 1, '\0');
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (fd != STDIN_FILENO) ::close(fd);
    if (error != 0) throw std::runtime_error(std::string("cannot be read (") + std::strerror(error) + ")");
    if (done > kMaxScenarioSize) throw std::runtime_error("is larger than 4 MiB");
    text.resize(done);
    return text;
}

std::vector<std::uint8_t> parseHexDump(const std::string& text) {
    auto hexValue = [](const std::string& w, std::size_t digits) -> std::optional<std::uint64_t> {
        if (w.size() != digits) return std::nullopt;
        std::uint64_t v = 0;
        for (char c : w) {
            const int d = (c >= '0' && c <= '9') ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<std::uint64_t>(d);
        }
        return v;
    };
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::string w;
        bool first = true;
        while (words >> w) {
            if (first && w == "file") {
                std::string offset;
                words >> offset;
                const auto o = hexValue(offset, 8);
                if (!o) throw std::invalid_argument("line " + std::to_string(number) + ": " + shownWord(offset) +
                                                    " is not an offset of 8 hex digits");
                if (*o > kMaxScenarioSize * 4)
                    throw std::invalid_argument("line " + std::to_string(number) + ": the offset is beyond 16 MiB");
                at = static_cast<std::size_t>(*o);
                first = false;
                continue;
            }
            first = false;
            const auto b = hexValue(w, 2);
            if (!b) throw std::invalid_argument("line " + std::to_string(number) + ": " + shownWord(w) +
                                                " is not a byte of two hex digits");
            if (at >= kMaxScenarioSize * 4)
                throw std::invalid_argument("line " + std::to_string(number) + ": the dump is larger than 16 MiB");
            if (bytes.size() <= at) bytes.resize(at + 1, 0);
            bytes[at++] = static_cast<std::uint8_t>(*b);
        }
    }
    return bytes;
}

namespace {

// A message's words with their control bytes shown as \xNN.
std::string withoutControlBytes(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

struct Line {
    int number = 0;
    std::string text;  // as written, without surrounding blanks
    std::vector<Word> words;
};

std::optional<long long> parseNumber(const std::string& s) {
    long long v = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || b == e) return std::nullopt;
    return v;
}

class Driver {
public:
    Driver(std::vector<Line> lines, std::ostream& out, const ScenarioOptions& options,
           ScenarioFeed* feed = nullptr)
        : lines_(lines.begin(), lines.end()), out_(out), options_(options), feed_(feed) {}

    ~Driver() {
        session_.reset();
        if (!tempFolder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tempFolder_, ec);
        }
    }

    void run() {
        for (;;) {
            if (session_ && clock_.nowMs() < waitUntil_) {
                session_->loop().advanceTo(waitUntil_);
            } else if (session_ && waiting_) {
                // The wait ended inside a handler's pause: its due ticks come before it is reported.
                session_->loop().deliverDueTicks();
            }
            waitDone();
            if (!haveLine()) break;
            dropCarriedOut();
            carryOut(lines_[pc_++]);
        }
    }

private:
    // Called from inside DoEvents while a handler waits: delivers the scenario's due input.
    void pump() {
        ++depth_;
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        if (feed_ && feed_->idle && session_) feed_->idle(*session_);
        if (clock_.nowMs() >= waitUntil_) waitDone();
        while (clock_.nowMs() >= waitUntil_ && haveLine()) carryOut(lines_[pc_++]);
        if (!haveLine()) {
            if (endedAt_ < 0) endedAt_ = clock_.nowMs();
            if (clock_.nowMs() - endedAt_ > kMaxWaitAfterEndMs)
                throw ScenarioError(lines_.empty() ? feedLines_ : lines_.back().number,
                                    "the program is still waiting after the end of the scenario");
        }
    }

    // Whether a line is left; a feed is asked for its next line when the given ones are used up.
    bool haveLine() {
        if (pc_ < lines_.size()) return true;
        while (feed_ && !feedEnded_) {
            std::optional<std::string> raw = feed_->next ? feed_->next() : std::nullopt;
            if (!raw) {
                feedEnded_ = true;
                break;
            }
            const int number = ++feedLines_;
            const auto first = raw->find_first_not_of(" \t\r");
            if (first == std::string::npos || (*raw)[first] == '#') continue;
            Line l;
            l.number = number;
            const auto last = raw->find_last_not_of(" \t\r");
            l.text = raw->substr(first, last - first + 1);
            try {
                l.words = splitWords(*raw);
            } catch (const std::invalid_argument& e) {
                throw ScenarioError(number, e.what());
            }
            lines_.push_back(std::move(l));
            return true;
        }
        return false;
    }

    // A fed scenario forgets the lines it has carried out (only at the top level, where no line
    // is still being carried out).
    void dropCarriedOut() {
        if (!feed_ || pc_ < 256) return;
        waitDone();
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(pc_));
        pc_ = 0;
    }

    void carryOut(const Line& l) {
        execute(l);
        if (!feed_ || !feed_->after) return;
        if (session_ && l.words[0].text == "wait" && clock_.nowMs() < waitUntil_) {
            waiting_ = &l;  // reported once its time has passed
            return;
        }
        observe(l);
    }

    void waitDone() {
        if (!waiting_) return;
        const Line* l = waiting_;
        waiting_ = nullptr;
        observe(*l);
    }

    void observe(const Line& l) {
        ScenarioStep step;
        step.line = l.number;
        step.words = &l.words;
        step.session = session_.get();
        step.depth = depth_;
        const std::vector<std::string> boxes = std::move(boxCaptions_);
        boxCaptions_.clear();
        step.boxes = &boxes;
        feed_->after(step);
    }

    [[noreturn]] void fail(const Line& l, const std::string& what) {
        throw ScenarioError(l.number, withoutControlBytes(what));
    }

    void expectWords(const Line& l, std::size_t min, std::size_t max) {
        if (l.words.size() < min || l.words.size() > max)
            fail(l, "malformed " + shownWord(l.words[0].text) + " line");
    }

    app::Program& program(const Line& l) {
        if (!session_ || !session_->program()) fail(l, "the program has not started (no start line)");
        return *session_->program();
    }

    ui::Dialog& dialog(const Line& l, const Word& w) {
        app::Program& p = program(l);
        if (w.text == "main") {
            if (auto* d = p.application().mainDialog()) return *d;
            fail(l, "the main window is closed");
        }
        if (w.text == "config") return p.configurationDialog();
        if (w.text == "basic") return p.basicOperationDialog();
        if (w.text == "advanced") return p.advancedFeatureDialog();
        fail(l, "unknown dialog " + shownWord(w.text) + " (main, config, basic or advanced)");
    }

    // The scenario word of one of the program's dialogs.
    std::string dialogWord(const Line& l, const ui::Dialog& d) {
        app::Program& p = program(l);
        if (&d == &p.configurationDialog()) return "config";
        if (&d == &p.basicOperationDialog()) return "basic";
        if (&d == &p.advancedFeatureDialog()) return "advanced";
        return "main";
    }

    // A word spelled like a constant's name: a letter or '_', then letters, digits and '_'.
    static bool looksLikeName(const std::string& s) {
        auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
        return !s.empty() && letter(s[0]) &&
               std::all_of(s.begin(), s.end(), [&](char c) {
                   return letter(c) || std::isdigit(static_cast<unsigned char>(c));
               });
    }

    // A control by its number or by the name of its layout constant (docs/controls.md).
    ui::Control& control(const Line& l, ui::Dialog& d, const Word& w) {
        std::optional<long long> id = parseNumber(w.text);
        if (!id && !w.quoted && looksLikeName(w.text)) {
            const std::string word = dialogWord(l, d);
            const std::optional<int> named = controlId(word, d.dialogTemplate(), w.text);
            if (!named)
                fail(l, shownWord(w.text) + " is not a control identifier: no control of " + word +
                            " has that name (names in docs/controls.md)");
            id = *named;
        }
        if (!id || *id < 0 || *id > 65535) fail(l, shownWord(w.text) + " is not a control identifier");
        ui::Control* c = d.findControl(static_cast<int>(*id));
        if (!c) fail(l, "unknown control " + w.text);
        return *c;
    }

    // `id`: the control's number, also where the scenario named it.
    void report(const Line& l, int id, ui::InputResult r, const std::string& what) {
        if (r == ui::InputResult::Ignored)
            out_ << "ignored " << l.words[1].text << ' '
                 << (parseNumber(l.words[2].text) ? l.words[2].text : std::to_string(id)) << '\n';
        else if (r == ui::InputResult::NotApplicable)
            fail(l, what);
    }

    void execute(const Line& l) {
        if (options_.echo) out_ << kEchoPrefix << l.text << '\n';
        const std::string& cmd = l.words[0].text;
        if (cmd == "rack") return doRack(l);
        if (cmd == "folder") return doFolder(l);
        if (cmd == "start") return doStart(l);
        if (cmd == "click") {
            expectWords(l, 3, 3);
            ui::Dialog& d = dialog(l, l.words[1]);
            ui::Control& c = control(l, d, l.words[2]);
            return report(l, c.id(), d.click(c.id()), "control " + l.words[2].text + " cannot be clicked");
        }
        if (cmd == "choose") {
            expectWords(l, 4, 4);
            ui::Dialog& d = dialog(l, l.words[1]);
            ui::Control& c = control(l, d, l.words[2]);
            if (c.kind() != ui::ControlKind::ComboBox) fail(l, "control " + l.words[2].text + " is not a drop-down list");
            const auto n = parseNumber(l.words[3].text);
            if (!n || *n < 0 || *n >= static_cast<long long>(c.items().size()))
                fail(l, shownWord(l.words[3].text) + " is not an item of list " + l.words[2].text);
            return report(l, c.id(), d.choose(c.id(), static_cast<int>(*n)), "");
        }
        if (cmd == "type") {
            expectWords(l, 4, 4);
            if (!l.words[3].quoted) fail(l, "the text to type goes in double quotes");
            ui::Dialog& d = dialog(l, l.words[1]);
            ui::Control& c = control(l, d, l.words[2]);
            return report(l, c.id(), d.type(c.id(), l.words[3].text), "control " + l.words[2].text + " is not an edit");
        }
        if (cmd == "node") return doNode(l);
        if (cmd == "put") return doPut(l);
        if (cmd == "answer") return doAnswer(l);
        if (cmd == "wait") {
            expectWords(l, 2, 2);
            const auto ms = parseNumber(l.words[1].text);
            if (!ms || *ms < 0 || *ms > kMaxWaitMs) fail(l, shownWord(l.words[1].text) + " is not a time in milliseconds");
            waitUntil_ = std::max(waitUntil_, clock_.nowMs()) + *ms;
            return;
        }
        if (cmd == "print") return doPrint(l);
        if (cmd == "input") return doInput(l);
        if (cmd == "wheel") return doWheel(l);
        if (cmd == "shot") return doShot(l);
        if (cmd == "fault") return doFault(l);
        if (cmd == "close") return doClose(l);
        if (cmd == "palette") return doPalette(l);
        fail(l, "unknown command " + shownWord(cmd));
    }

    void beforeStart(const Line& l) {
        if (session_) fail(l, shownWord(l.words[0].text) + " must come before start");
    }

    void doRack(const Line& l) {
        beforeStart(l);
        if (!rack_) rack_ = backplane::Rack{};
        for (std::size_t i = 1; i < l.words.size(); ++i) {
            const std::string& w = l.words[i].text;
            const auto eq = w.find('=');
            const auto slot = eq == std::string::npos ? std::nullopt : parseNumber(w.substr(0, eq));
            if (!slot || *slot < 1 || *slot > 7) fail(l, shownWord(w) + " is not SLOT=CODE with a slot 1 to 7");
            const auto code = backplane::parseModuleCode(w.substr(eq + 1));
            if (!code) fail(l, shownWord(w) + ": the code is not D, E, R, S, U or 0 to 255");
            (*rack_)[static_cast<std::size_t>(*slot)] = *code;
        }
    }

    void doFolder(const Line& l) {
        beforeStart(l);
        expectWords(l, 2, 2);
        if (l.words[1].text.empty()) fail(l, "empty folder");
        folder_ = resolved(l.words[1].text);
    }

    void doStart(const Line& l) {
        beforeStart(l);
        expectWords(l, 1, 1);
        app::SessionOptions o;
        if (folder_.empty()) {
            o.folder = temporaryFolder(l);
        } else {
            std::error_code ec;
            if (!std::filesystem::is_directory(folder_, ec)) fail(l, "no folder " + shownWord(folder_));
            o.folder = folder_;
        }
        o.rack = rack_;
        o.recordCalls = true;  // print calls shows them; nothing else keeps them
        session_ = std::make_unique<app::Session>(clock_, host_, o);
        for (const auto& e : session_->rackErrors()) out_ << "rack-error " << quoted(e) << '\n';
        session_->loop().setIdleHook([this] { pump(); });
        session_->loop().setMessageBoxObserver([this](const ui::MessageBoxRecord& r) {
            out_ << "box caption=" << quoted(r.request.caption) << " text=" << quoted(r.request.text)
                 << " buttons=" << ui::buttonsName(r.request.buttons)
                 << " icon=" << ui::iconName(r.request.icon) << " answer=" << ui::answerName(r.answer)
                 << '\n';
            if (feed_) boxCaptions_.push_back(r.request.caption);
        });
        session_->start();
    }

    // The folder made for a run without a `folder` line; made once, when first needed.
    const std::string& temporaryFolder(const Line& l) {
        if (tempFolder_.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "tarvo-script-XXXXXX").string();
            if (!mkdtemp(tmpl.data())) fail(l, "cannot create a temporary folder");
            tempFolder_ = tmpl;
        }
        return tempFolder_;
    }

    // The program folder, also before start: the `folder` line's, or the temporary one.
    std::string programFolder(const Line& l) {
        std::string f = session_ ? session_->files().programFolder() : folder_.empty() ? temporaryFolder(l) : folder_;
        if (!f.empty() && f.back() != '/') f += '/';
        return f;
    }

    // A file name of the program folder: one plain name, no path.
    const std::string& programFileName(const Line& l, const Word& w) {
        if (w.text.empty() || w.text == "." || w.text == ".." || w.text.find('/') != std::string::npos ||
            w.text.find('\0') != std::string::npos)
            fail(l, shownWord(w.text) + " is not a file name of the program folder");
        return w.text;
    }

    // put NAME HEXFILE|size=N: writes a file into the program folder.
    void doPut(const Line& l) {
        expectWords(l, 3, 3);
        const std::string& name = programFileName(l, l.words[1]);
        const std::string& source = l.words[2].text;
        std::vector<std::uint8_t> bytes;
        if (source.rfind("size=", 0) == 0) {
            const auto n = parseNumber(source.substr(5));
            if (!n || *n < 0 || *n > static_cast<long long>(kMaxPutSize))
                fail(l, shownWord(source) + " is not size=N with N from 0 to 16777216");
            bytes.assign(static_cast<std::size_t>(*n), 0);
        } else {
            const std::string path = (std::filesystem::path(options_.scenarioFolder) / source).string();
            // Only a regular file: a FIFO or device in its place must not hang the run.
            const files::ReadResult r = files::readFile(path, kMaxScenarioSize + 1);
            if (r.status != files::ReadStatus::Read)
                fail(l, "hex dump " + shownWord(source) + " cannot be read (" +
                            (r.error == EINVAL ? "not a regular file" : std::strerror(r.error)) + ")");
            if (r.bytes.size() > kMaxScenarioSize) fail(l, "hex dump " + shownWord(source) + " is larger than 4 MiB");
            const std::string text(r.bytes.begin(), r.bytes.end());
            try {
                bytes = parseHexDump(text);
            } catch (const std::invalid_argument& e) {
                fail(l, "hex dump " + shownWord(source) + " " + e.what());
            }
        }
        const std::string target = programFolder(l) + name;
        if (files::replaceFile(target, bytes.data(), bytes.size()) != files::ReplaceStatus::Replaced)
            fail(l, "cannot write " + shownWord(name) + " in the program folder");
    }

    // print file NAME: the file as hex, 16 bytes a line, or that it is missing.
    void printFile(const Line& l) {
        expectWords(l, 3, 3);
        const std::string& name = programFileName(l, l.words[2]);
        const std::string path = programFolder(l) + name;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            out_ << "file " << name << " missing\n";
            return;
        }
        const files::ReadResult r = files::readFile(path, kMaxPutSize + 1);
        if (r.status != files::ReadStatus::Read) fail(l, shownWord(name) + " cannot be read");
        if (r.bytes.size() > kMaxPutSize) fail(l, shownWord(name) + " is larger than 16 MiB");
        static const char* const kHex = "0123456789abcdef";
        for (std::size_t at = 0; at < r.bytes.size(); at += 16) {
            char offset[24];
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

    void doNode(const Line& l) {
        expectWords(l, 4, 5);
        if (!l.words[3].quoted || (l.words.size() == 5 && !l.words[4].quoted))
            fail(l, "node labels go in double quotes");
        ui::Dialog& d = dialog(l, l.words[1]);
        ui::Control& tree = control(l, d, l.words[2]);
        if (tree.kind() != ui::ControlKind::TreeView) fail(l, "control " + l.words[2].text + " is not a tree");
        ui::TreeItem found = ui::kNoItem;
        for (ui::TreeItem m : tree.roots()) {
            if (tree.node(m)->text != l.words[3].text) continue;
            if (l.words.size() == 4) {
                found = m;
            } else {
                for (ui::TreeItem a : tree.node(m)->children)
                    if (tree.node(a)->text == l.words[4].text) found = a;
            }
            break;
        }
        if (found == ui::kNoItem) fail(l, "no such node in tree " + l.words[2].text);
        report(l, tree.id(), d.selectNode(tree.id(), found), "");
    }

    void doAnswer(const Line& l) {
        expectWords(l, 2, 2);
        const std::string& a = l.words[1].text;
        if (a == "yes") host_.queueAnswer(ui::MessageAnswer::Yes);
        else if (a == "no") host_.queueAnswer(ui::MessageAnswer::No);
        else if (a == "ok") host_.queueAnswer(ui::MessageAnswer::Ok);
        else fail(l, "answer yes, no or ok");
    }

    void doPrint(const Line& l) {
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
        } else if (what == "lamps") {
            expectWords(l, 2, 2);
            printLamps(program(l).basicOperationDialog());
        } else if (what == "dialog") {
            expectWords(l, 3, 3);
            out_ << "dialog " << l.words[2].text << " visible=" << (dialog(l, l.words[2]).visible() ? 1 : 0)
                 << '\n';
        } else if (what == "timer") {
            printTimer(l);
        } else {
            fail(l, "unknown print " + shownWord(what));
        }
    }

    // SLOT AXIS of the simulated rack's modules: a slot 1..7 and an axis 0..3.
    std::pair<int, int> slotAndAxis(const Line& l, const Word& slotWord, const Word& axisWord) {
        const auto slot = parseNumber(slotWord.text);
        if (!slot || *slot < 1 || *slot > 7) fail(l, shownWord(slotWord.text) + " is not a slot 1 to 7");
        const auto axis = parseNumber(axisWord.text);
        if (!axis || *axis < 0 || *axis > 3) fail(l, shownWord(axisWord.text) + " is not an axis 0 to 3");
        program(l);
        if (!session_->modules().readout(static_cast<int>(*slot), static_cast<int>(*axis)))
            fail(l, "slot " + slotWord.text + " has no motion module with axis " + axisWord.text);
        return {static_cast<int>(*slot), static_cast<int>(*axis)};
    }

    void doInput(const Line& l) {
        expectWords(l, 5, 5);
        const auto [slot, axis] = slotAndAxis(l, l.words[1], l.words[2]);
        const auto input = motion::sim::parseInputName(l.words[3].text);
        if (!input) fail(l, shownWord(l.words[3].text) + " is not an input (LMT+, LMT-, NHOME, HOME, Z, EMG, ALM, INP)");
        const std::string& state = l.words[4].text;
        if (state != "on" && state != "off") fail(l, "an input is switched on or off");
        session_->modules().forceInput(slot, axis, *input, state == "on");
    }

    void doWheel(const Line& l) {
        expectWords(l, 4, 4);
        const auto [slot, axis] = slotAndAxis(l, l.words[1], l.words[2]);
        const auto n = parseNumber(l.words[3].text);
        if (!n || *n < -kMaxDetents || *n > kMaxDetents)
            fail(l, "\"" + l.words[3].text + "\" is not a number of detents (-1000000 to 1000000)");
        session_->modules().turnWheel(slot, axis, *n);
    }

    void printAxis(const Line& l) {
        expectWords(l, 4, 4);
        const auto [slot, axis] = slotAndAxis(l, l.words[2], l.words[3]);
        const auto r = *session_->modules().readout(slot, axis);
        out_ << "axis " << slot << ' ' << axis << " lp=" << r.logicPosition << " ep=" << r.encoderPosition
             << " speed=" << r.speed << " busy=" << (r.busy ? 1 : 0) << " servo=" << (r.servoOn ? 1 : 0) << '\n';
    }

    // Whether a dialog's window timer runs (is set and not killed).
    void printTimer(const Line& l) {
        expectWords(l, 4, 4);
        ui::Dialog& d = dialog(l, l.words[2]);
        const auto id = parseNumber(l.words[3].text);
        if (!id || *id < 0 || *id > 65535) fail(l, shownWord(l.words[3].text) + " is not a timer identifier");
        out_ << "timer " << l.words[2].text << ' ' << *id
             << " running=" << (session_->loop().hasTimer(d, static_cast<int>(*id)) ? 1 : 0) << '\n';
    }

    void printControl(const ui::Control& c) {
        using K = ui::ControlKind;
        std::string caption, text;
        switch (c.kind()) {
        case K::Edit: text = c.text(); break;
        case K::ComboBox:
            if (c.selection() >= 0) text = c.items()[static_cast<std::size_t>(c.selection())];
            break;
        case K::TreeView:
            if (const ui::TreeNode* n = c.node(c.selectedItem())) text = n->text;
            break;
        case K::ListView:
        case K::Picture:
        case K::Icon: break;
        default: caption = c.text(); break;
        }
        out_ << "control " << c.id() << " kind=" << ui::kindName(c.kind()) << " caption=" << quoted(caption)
             << " text=" << quoted(text) << " enabled=" << (c.enabled() ? 1 : 0)
             << " visible=" << (c.visible() ? 1 : 0) << " checked=" << (c.checked() ? 1 : 0)
             << " selection=" << c.selection() << " image=" << c.image() << '\n';
    }

    // The ten signal lamps of the Basic Operation dialog, in layout order.
    void printLamps(const operation::BasicOperationDialog& d) {
        const operation::LampStates lit = d.lamps();
        for (std::size_t i = 0; i < lit.size(); ++i)
            out_ << "lamp " << operation::kLampNames[i] << (lit[i] ? " on" : " off") << '\n';
    }

    void printState(const AppState& s) {
        out_ << "state moduleCodes=";
        for (std::size_t i = 0; i < s.moduleCodes.size(); ++i) out_ << (i ? "," : "") << int(s.moduleCodes[i]);
        out_ << "\nstate moduleLabels=";
        for (std::size_t i = 0; i < s.moduleLabels.size(); ++i) out_ << (i ? "," : "") << quoted(s.moduleLabels[i]);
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

    void doShot(const Line& l) {
        expectWords(l, 3, 3);
        ui::Dialog& d = dialog(l, l.words[1]);
        if (!options_.shooter) fail(l, "screenshots need the desktop build (Qt)");
        // A FIFO or device in place of the picture would block the writer: only a regular file.
        struct stat st {};
        if (::stat(resolved(l.words[2].text).c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            fail(l, "cannot write " + shownWord(l.words[2].text) + ": not a regular file");
        if (!options_.shooter(d, resolved(l.words[2].text))) fail(l, "cannot write " + shownWord(l.words[2].text));
        out_ << "shot " << l.words[1].text << ' ' << quoted(l.words[2].text) << '\n';
    }

    // Faults of the platform under the running program: a file of its folder replaced by a
    // folder, or removed; writes or reads of its files that fail part-way, a full disk, a flush
    // that fails.
    void doFault(const Line& l) {
        expectWords(l, 3, 3);
        program(l);
        if (l.words[1].text == "write" || l.words[1].text == "read") {
            const auto n = parseNumber(l.words[2].text);
            if (!n || *n < 0) fail(l, "\"" + l.words[2].text + "\" is not a number of bytes");
            if (l.words[1].text == "write") faults_.writeFailsAfter = static_cast<std::size_t>(*n);
            else faults_.readFailsAfter = static_cast<std::size_t>(*n);
            session_->files().injectFaults(faults_);
            return;
        }
        if (l.words[1].text == "disk") {
            if (l.words[2].text == "full") faults_.writeFailsAfter = 0;
            else if (l.words[2].text == "sync") faults_.syncFails = true;
            else if (l.words[2].text == "ok") faults_ = {};
            else fail(l, "fault disk full, fault disk sync or fault disk ok");
            session_->files().injectFaults(faults_);
            return;
        }
        const std::string& name = l.words[2].text;
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            fail(l, shownWord(name) + " is not a file name of the program folder");
        const std::filesystem::path path = std::filesystem::path(session_->files().programFolder()) / name;
        std::error_code ec;
        if (l.words[1].text == "folder") {
            std::filesystem::remove_all(path, ec);
            std::filesystem::create_directory(path, ec);
        } else if (l.words[1].text == "remove") {
            std::filesystem::remove_all(path, ec);
        } else {
            fail(l, "fault folder|remove NAME, fault write|read BYTES or fault disk full|sync|ok");
        }
        if (ec) fail(l, "cannot change " + shownWord(name) + ": " + ec.message());
    }

    // A close request from the dialog's window (its close box).
    void doClose(const Line& l) {
        expectWords(l, 2, 2);
        ui::Dialog& d = dialog(l, l.words[1]);
        if (d.requestClose() == ui::InputResult::Ignored) out_ << "ignored " << l.words[1].text << " close\n";
    }

    void doPalette(const Line& l) {
        expectWords(l, 2, 2);
        if (!options_.palette) fail(l, "palettes need the desktop build (Qt)");
        if (!options_.palette(l.words[1].text)) fail(l, "palette light or dark");
    }

    // A path of the scenario: relative ones start from the scenario file's folder.
    std::string resolved(const std::string& path) const {
        if (options_.scenarioFolder.empty() || path.empty() || path.front() == '/') return path;
        return (std::filesystem::path(options_.scenarioFolder) / path).string();
    }

    static constexpr long long kMaxWaitMs = 24LL * 3600 * 1000;
    static constexpr long long kMaxDetents = 1'000'000;
    static constexpr std::size_t kMaxPutSize = 16u << 20;
    static constexpr std::int64_t kMaxWaitAfterEndMs = 10LL * 60 * 1000;

    std::deque<Line> lines_;  // a deque: lines fed from inside a wait keep the others in place
    std::ostream& out_;
    ScenarioOptions options_;
    ScenarioFeed* feed_ = nullptr;
    bool feedEnded_ = false;
    int feedLines_ = 0;
    int depth_ = 0;
    const Line* waiting_ = nullptr;
    std::vector<std::string> boxCaptions_;  // of the message boxes since the last line observed
    std::size_t pc_ = 0;
    std::int64_t waitUntil_ = 0;
    std::int64_t endedAt_ = -1;
    ui::VirtualClock clock_;
    ui::HeadlessHost host_;
    std::optional<backplane::Rack> rack_;
    std::string folder_;
    std::string tempFolder_;
    std::unique_ptr<app::Session> session_;
    files::Faults faults_;
};

} // namespace

void runScenario(const std::string& text, std::ostream& out, const ScenarioOptions& options) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const auto first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#') continue;
        Line l;
        l.number = number;
        const auto last = raw.find_last_not_of(" \t\r");
        l.text = raw.substr(first, last - first + 1);
        try {
            l.words = splitWords(raw);
        } catch (const std::invalid_argument& e) {
            throw ScenarioError(number, e.what());
        }
        lines.push_back(std::move(l));
    }
    Driver driver(std::move(lines), out, options);
    driver.run();
}

void runScenarioFeed(ScenarioFeed& feed, std::ostream& out, const ScenarioOptions& options) {
    Driver driver({}, out, options, &feed);
    driver.run();
}

std::string scenarioTranscript(const std::string& text, const ScenarioOptions& options) {
    std::ostringstream out;
    runScenario(text, out, options);
    return out.str();
}

} // namespace tarvo::tools
