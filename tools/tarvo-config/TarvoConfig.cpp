/*
 * Implements the command line: runTarvoConfig declares the subcommands, lets CLI11 fill one shared
 * Options, and hands it to the run function of the subcommand that was given. That function reads
 * its input, builds the complete result, and only then writes it to the output stream or, for
 * import, to a file. It returns the exit status, while errors travel as exceptions to
 * runTarvoConfig, which prints them after the program name and returns 2. A failed read or parse
 * therefore leaves no partial result on the output stream.
 */
#include "tools/tarvo-config/TarvoConfig.h"

#include "app/About.h"
#include "platform/backplane/RackFile.h"
#include "platform/files/File.h"
#include "tools/tarvo-config/ConfigImage.h"
#include "tools/tarvo-config/HtmlReport.h"
#include "tools/tarvo-config/JsonImage.h"
#include "tools/tarvo-config/Reports.h"

#include <CLI/CLI.hpp>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::cfgtool {

namespace {

constexpr int kDone = 0;
// Returned by diff and check alone, so a script can tell a negative answer from a run that failed.
constexpr int kFound = 1;
constexpr int kError = 2;

// A failure that ends the run with exit status 2; its text is printed after the program name.
struct Failure {
    std::string text;
};

// Indents by two spaces and leaves non-ASCII text unescaped. The replace handler matters for
// strings that are not valid UTF-8, such as a file name taken from the command line: by default
// dump would throw on them, here the bad bytes become U+FFFD.
std::string dumpJson(const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace) + '\n'; }

// Used by show and diff, the two commands with --force. Without it, a file of the wrong size ends
// the run before any record is looked at.
ImageFile readWhole(const std::string& path, bool force) {
    ImageFile file = readImageFile(path);
    if (!file.whole() && !force) throw Failure{wrongSizeText(file) + " (--force shows what is there)"};
    return file;
}

// The subcommands share these fields: file is FILE for show, check and export, A for diff and JSON
// for import. That works because exactly one subcommand is accepted per run.
struct Options {
    std::string file, fileB, out, rackFile, axis;
    std::vector<std::string> reportFiles;
    // -1 means no --slot was given. It can't be 0, because block 0 may be asked for, and the
    // option's range check keeps a user from entering -1.
    int slot = -1;
    bool json = false;
    bool force = false;
};

int runShow(const Options& o, std::ostream& out) {
    const ImageFile file = readWhole(o.file, o.force);
    std::optional<int> axis;
    if (!o.axis.empty()) {
        // The text is checked here rather than by the parser; a negative result means it names no
        // axis. The conversion runs only when text was given, so an absent --axis leaves the
        // optional empty and selects every axis.
        const int a = axisFromText(o.axis);
        if (a < 0) throw Failure{"--axis " + o.axis + ": not an axis (X, Y, Z, U or 0 to 3)"};
        axis = a;
    }
    const ShowReport report = showImage(file, o.slot >= 0 ? std::optional<int>(o.slot) : std::nullopt, axis);
    out << (o.json ? dumpJson(toJson(report)) : renderText(report));
    return kDone;
}

int runDiff(const Options& o, std::ostream& out) {
    const ImageFile a = readWhole(o.file, o.force);
    const ImageFile b = readWhole(o.fileB, o.force);
    const DiffReport report = diffImages(a, b);
    out << (o.json ? dumpJson(toJson(report)) : renderText(report));
    // equal() also compares the sizes, so with --force two files of different length give status 1
    // even when no field differs.
    return report.equal() ? kDone : kFound;
}

int runCheck(const Options& o, std::ostream& out) {
    std::optional<backplane::Rack> rack;
    if (!o.rackFile.empty()) {
        const std::string text = readTextFile(o.rackFile, backplane::kMaxRackFileSize);
        const backplane::RackParse parse = backplane::parseRackText(text, o.rackFile);
        // Only the first error is shown, and a rack file with errors stops the run before the
        // configuration file is read. Checking against a partly read rack could give misleading
        // results.
        if (!parse.errors.empty()) throw Failure{parse.errors.front()};
        rack = parse.rack;
    }
    // Doesn't go through readWhole: a wrong size is one of the problems check reports, so it must
    // not end the run as an error.
    const ImageFile file = readImageFile(o.file);
    const CheckReport report = checkImage(file, rack);
    out << (o.json ? dumpJson(toJson(report)) : renderText(report));
    return report.problems.empty() ? kDone : kFound;
}

int runExport(const Options& o, std::ostream& out) {
    const ImageFile file = readImageFile(o.file);
    // There is no --force here, unlike show and diff.
    if (!file.whole()) throw Failure{wrongSizeText(file) + "; only a whole image can be exported"};
    out << exportJson(file.table);
    return kDone;
}

std::string localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct instead of a static one shared by the process. The
    // text, such as "2024-03-05 14:07", takes 16 characters and its terminator, well within the
    // buffer.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

int runReport(const Options& o, std::ostream& out) {
    // Every file is read before anything is written: a file that cannot be read gives no page.
    std::vector<ReportedFile> files;
    for (const std::string& path : o.reportFiles) files.push_back(readReportedFile(path));
    out << settingsReportHtml(files, localDate());
    return kDone;
}

int runImport(const Options& o) {
    const std::string text = readTextFile(o.file, kMaxJsonSize);
    config::ConfigTable table;
    try {
        // The whole JSON is converted in memory before OUT is touched, so bad input leaves an
        // existing OUT alone. The message adds the place within the JSON only when the error
        // carries one.
        table = importJson(text);
    } catch (const ImportError& e) {
        throw Failure{o.file + ": " + (e.path().empty() ? std::string() : e.path() + ": ") + e.what() +
                      "; " + o.out + " not written"};
    }
    // A new file in OUT's folder, flushed, then renamed over OUT: OUT is never half written.
    const char* why = nullptr;
    switch (files::replaceFile(o.out, table.bytes.data(), table.bytes.size())) {
    case files::ReplaceStatus::Replaced: return kDone;
    case files::ReplaceStatus::CannotCreate: why = "its folder is missing or a new file cannot be made there"; break;
    case files::ReplaceStatus::NotWritable: why = "it is not a regular file that may be written"; break;
    case files::ReplaceStatus::Busy: why = "another program is replacing it right now"; break;
    case files::ReplaceStatus::WriteFailed: why = "writing or flushing the new file failed"; break;
    }
    // Reached for each status except Replaced, which returns from the switch. why stays null only
    // for a status without a case of its own.
    throw Failure{o.out + ": cannot write: " + (why ? why : "unknown failure") + "; the file is as it was"};
}

} // namespace

int runTarvoConfig(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Shows, compares, checks and converts Tarvo configuration files (the 7488-byte images "
                 "that Save Config writes: mcx4H_Config.ini, mcx4_Config.ini, mcx2_Config.ini).",
                 kProgramName};
    std::string version = app::about::versionText(kProgramName);
    // Removes one character whatever it is, so the text must not be empty and is expected to end
    // in a newline.
    version.pop_back();  // CLI11 ends it with its own newline
    app.set_version_flag("--version", version);
    // At least one and at most one subcommand: the dispatch below and the shared Options rely on
    // it.
    app.require_subcommand(1, 1);
    app.footer("Exit status:\n"
               "  0  done (diff: the files are equal; check: no problems)\n"
               "  1  diff: the files differ; check: problems found\n"
               "  2  an error (a usage mistake, a file that cannot be read or written)\n\n"
               "Run 'tarvo-config COMMAND --help' for a command's options.");

    Options o;
    auto* show = app.add_subcommand("show", "Show every record in use, by slot, axis and field, with each "
                                            "value's meaning; all-zero records in one line.");
    show->add_option("FILE", o.file, "configuration file")->required();
    show->add_option("--slot", o.slot, "only this slot (1 to 7; 0 and 8 for the blocks the program never uses)")
        ->check(CLI::Range(0, static_cast<int>(kSlotBlocks) - 1));
    show->add_option("--axis", o.axis, "only this axis (X, Y, Z, U or 0 to 3)");
    show->add_flag("--json", o.json, "the same content as JSON");
    show->add_flag("--force", o.force, "show a file that is shorter or longer than 7488 bytes");

    auto* diff = app.add_subcommand("diff", "Show the fields that differ, one line each, in record order; "
                                            "exit 0 when the files are equal, 1 when they differ.");
    diff->add_option("A", o.file, "configuration file")->required();
    diff->add_option("B", o.fileB, "configuration file")->required();
    diff->add_flag("--json", o.json, "the same content as JSON");
    diff->add_flag("--force", o.force, "compare files that are shorter or longer than 7488 bytes");

    auto* check = app.add_subcommand("check", "Check that the file is a whole image and holds only what the "
                                              "Configuration dialog stores; exit 0 when it does, 1 when not.");
    check->add_option("FILE", o.file, "configuration file")->required();
    check->add_option("--rack", o.rackFile,
                      "rack file (slot and module code a line, as rack.txt): also report records in use "
                      "beyond the axes of the module in their slot");
    check->add_flag("--json", o.json, "the same content as JSON");

    auto* exportCmd = app.add_subcommand("export", "Write the file as JSON to standard output: every field "
                                                   "by name, and every reserved byte or unused block that is "
                                                   "not zero.");
    exportCmd->add_option("FILE", o.file, "configuration file")->required();

    auto* importCmd = app.add_subcommand("import", "Write the configuration file that a JSON export describes "
                                                   "(a new file, flushed, then renamed over OUT).");
    importCmd->add_option("JSON", o.file, "JSON export")->required();
    importCmd->add_option("OUT", o.out, "configuration file to write")->required();

    auto* report = app.add_subcommand("report", "Write the settings part of a commissioning record as one "
                                                "self-contained HTML page to standard output: each file's "
                                                "size and SHA-256, then every record in use with the "
                                                "meanings show gives; made to print on A4.");
    report->add_option("FILE", o.reportFiles, "configuration files")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version through ParseError. exit prints those to out and
        // returns 0, while usage mistakes go to err with CLI11's own codes, which are folded into
        // 2 here.
        const int status = app.exit(e, out, err);
        return status == 0 ? kDone : kError;
    }

    try {
        if (show->parsed()) return runShow(o, out);
        if (diff->parsed()) return runDiff(o, out);
        if (check->parsed()) return runCheck(o, out);
        if (exportCmd->parsed()) return runExport(o, out);
        if (importCmd->parsed()) return runImport(o);
        if (report->parsed()) return runReport(o, out);
    } catch (const Failure& f) {
        // Failure doesn't derive from std::exception, so it needs this handler of its own; without
        // it, the exception would leave the function.
        err << kProgramName << ": " << f.text << '\n';
    } catch (const FileError& e) {
        err << kProgramName << ": " << e.what() << '\n';
    } catch (const std::exception& e) {
        err << kProgramName << ": " << e.what() << '\n';
    }
    return kError;
}

} // namespace tarvo::cfgtool
