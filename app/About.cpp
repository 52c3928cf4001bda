/*
 * Builds what the program says about itself and reads its command line. The tables of keys and
 * working dialogs go out as spans; helpText() sets them in columns through list(), which pads each
 * name and leaves the line breaking to wrap(). The documentation path is looked up on disk at each
 * call, and fileUrl() turns it into a link. readCommandLine() prints nothing: it returns a
 * request, with a finished message when it refuses.
 */
#include "app/About.h"

#include "app/Version.h"
#include "platform/files/ShownText.h"

#include <sys/stat.h>
#include <array>
#include <cstdio>

namespace tarvo::app::about {

namespace {

// The help shows the entries in this order. The views point at string literals, so a span over the
// table stays valid for the whole run.
constexpr std::array kKeys{
    Fact{"Esc", "stops every axis of every module"},
    Fact{"Alt+letter", "presses the button whose caption has that letter underlined"},
    Fact{"Enter", "presses the button that has the focus"},
    Fact{"F1", "opens the help window"},
    Fact{"F2", "shows or hides the Rack window: the simulated rack's axes, inputs and hand wheel"},
    Fact{"F3", "shows or hides the Motion scope: the axes' traces over time and the planned move"},
    Fact{"F4", "starts recording the session; F4 again saves it as a tarvo-script scenario"},
    Fact{"F5", "saves the commissioning record of the session: the rack, the settings, the moves"},
};

constexpr std::array kDialogs{
    Fact{"Configuration", "the hardware options of each axis, sent to the module the moment they are "
                          "chosen; saved to and loaded from one file per module family"},
    Fact{"Basic Operation", "drives one axis at a time: fixed-distance, continuous and hand-wheel moves, "
                            "stop, servo, home search; shows its positions, speed and input lamps"},
    Fact{"Advanced Feature", "runs two- and three-axis lines, arcs and circles on a four-axis module and "
                             "shows the positions of the axes involved"},
};

constexpr std::size_t kWidth = 79;
constexpr std::size_t kColumn = 20;  // where a list entry's text begins

// Appends `text` in lines of at most kWidth, the first after `first` (already `used` wide), the
// others indented by `indent`.
void wrap(std::string& out, std::string_view text, std::size_t used, std::size_t indent) {
    std::size_t column = used;
    // True while the current line has no word of `text` yet. Such a word gets no space before it
    // and is placed even when too wide, so a word longer than the line overflows it uncut.
    bool lineStart = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The 1 is the space before the word. At column 70 a word of 8 still fits, 70 + 1 + 8 =
        // 79; a word of 9 opens a new line.
        if (!lineStart && column + 1 + word.size() > kWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    out += '\n';
}

void list(std::string& out, std::span<const Fact> facts) {
    for (const Fact& f : facts) {
        std::string head = "  " + std::string(f.name);
        // A short name is padded to kColumn: "Esc" with its indent is 5 wide and gets 15 spaces.
        // The indented --backend=PATH entry is 20 wide, so it gets two spaces and its text starts
        // at column 22, while continuation lines would still start at 20.
        head.append(head.size() + 2 <= kColumn ? kColumn - head.size() : 2, ' ');
        out += head;
        wrap(out, f.what, head.size(), kColumn);
    }
}

// An argument as a message shows it: control bytes as \xNN, so that it cannot steer the terminal.
std::string shown(std::string_view arg) { return files::withoutControlBytes(arg); }

} // namespace

std::string_view version() { return TARVO_VERSION; }
std::string_view documentationFolder() { return TARVO_DOC_DIR; }
std::string documentationFile() {
    // A program run from its build tree, not installed, links the README of its source tree.
    const std::string installed = std::string(documentationFolder()) + "/README.md";
    struct stat st {};
    // The source README is used only when the installed one cannot be found and the source one is
    // a regular file. With neither present the installed path is returned, so a caller may get a
    // path where nothing exists.
    if (::stat(installed.c_str(), &st) != 0 && ::stat(TARVO_SOURCE_README, &st) == 0 && S_ISREG(st.st_mode))
        return TARVO_SOURCE_README;
    return installed;
}

std::string documentationUrl() { return fileUrl(documentationFile()); }

std::string fileUrl(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : path) {
        // A plain char may be negative, which would make the shift below index before the start of
        // kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url += ch;
        } else {
            // High half first: a space, 0x20, becomes %20, and a percent sign itself becomes %25.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::span<const Fact> keys() { return kKeys; }
std::span<const Fact> workingDialogs() { return kDialogs; }

std::string versionText(std::string_view program) {
    std::string s(program);
    s += ' ';
    s += version();
    s += '\n';
    s += kCopyright;
    s += '\n';
    s += kLicence;
    s += '\n';
    s += kNoWarranty;
    s += '\n';
    return s;
}

std::string helpText() {
    std::string s = "Usage: tarvo [OPTION]\n";
    wrap(s,
         "Configures and tests the MCX-2, MCX-4, MCX-4A, MCX-4F and MCX-4H pulse-train motion control "
         "modules in slots 1 to 7 of a controller's backplane, through a backend library: by default "
         "the simulated rack installed with it, or the one --backend names (docs/backends.md). It needs a display (without one: xvfb-run -a tarvo). Its documentation is in " +
             std::string(documentationFolder()) + " (README.md, docs/).",
         0, 0);
    s += "\nWorking dialogs (" + std::string(kWorkingDialogsNote) + "):\n";
    list(s, workingDialogs());
    s += "\nKeys:\n";
    list(s, keys());
    s += "\nOptions:\n";
    list(s, std::array{Fact{"    --backend=PATH", "run on the backend library PATH instead of the simulator"},
                       Fact{"-h, --help", "show this help and exit"},
                       Fact{"    --version", "show the version and exit"}});
    return s;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
    bool help = false, showVersion = false;
    std::string backend;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--backend" || arg.starts_with("--backend=")) {
            // "--backend" has 9 characters, so anything longer here has the '=' and its value
            // starts at index 10. A bare "--backend=" yields an empty value and is refused.
            const bool joined = arg.size() > 9;
            if (!joined && (i + 1 >= argc || !argv[i + 1]))
                return {Request::Refused, "tarvo: option '--backend' needs a PATH\nTry 'tarvo --help' for more "
                                          "information.\n", {}};
            // The separate form takes the next argument whatever it looks like, even "--help".
            // When the option is repeated, the last PATH wins.
            backend = joined ? std::string(arg.substr(10)) : std::string(argv[++i]);
            if (backend.empty())
                return {Request::Refused, "tarvo: option '--backend' needs a PATH\nTry 'tarvo --help' for more "
                                          "information.\n", {}};
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            showVersion = true;
        } else {
            // A lone "-" does not count as an option and is reported as an argument.
            const bool option = arg.size() > 1 && arg[0] == '-';
            return {Request::Refused,
                    std::string("tarvo: ") + (option ? "unknown option '" : "takes no arguments: '") + shown(arg) +
                        "'\nTry 'tarvo --help' for more information.\n",
                    {}};
        }
    }
    // Decided once the whole line is read: a bad argument is refused even beside --help, and
    // --help wins over --version in either order.
    if (help) return {Request::Help, {}, {}};
    if (showVersion) return {Request::Version, {}, {}};
    return {Request::Run, {}, backend};
}

} // namespace tarvo::app::about
