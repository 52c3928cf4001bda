/*
 * Drives the program with the random operator, run after run, and checks the invariants after each
 * line. runSoak() first lets probeFeatures() narrow the options to what the program can do, then
 * feeds each run through callbacks of the scenario driver and keeps the first failure with its
 * rack, configuration files and lines. All runs share one temporary folder, so files saved in one
 * run are met by the next. shrink() takes such a failure and replays ever shorter lists of lines
 * while the same invariant still breaks. writeScenario() stores the result as a script, with hex
 * dumps of the files it needs beside it.
 */
#include "tools/soak/Soak.h"

#include "app/Session.h"
#include "platform/motion/Operations.h"
#include "platform/backplane/RackFile.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "tools/ScenarioDriver.h"
#include "tools/soak/Invariants.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <unistd.h>

namespace tarvo::soak {

namespace {

// Keeps a 64-bit FNV-1a digest of everything written, and passes it on when given a stream.
class DigestBuf final : public std::streambuf {
public:
    // The pointer may be null, and then only the digest is kept. No buffer area is ever set, so
    // each character arrives through overflow() or xsputn() at once and digest() is up to date
    // without a flush.
    explicit DigestBuf(std::ostream* next) : next_(next) {}
    std::uint64_t digest() const { return h_; }

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            const char ch = static_cast<char>(c);
            xsputn(&ch, 1);
        }
        // not_eof() turns an end-of-file argument into some other value, since returning eof would
        // tell the stream that the write failed.
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) {
            // The cast keeps a negative char from being sign-extended over the upper bits of h_.
            // The exclusive or has to come before the multiplication, which is what sets FNV-1a
            // apart from FNV-1.
            h_ ^= static_cast<unsigned char>(s[i]);
            h_ *= 0x100000001b3ULL;
        }
        if (next_) next_->write(s, n);
        // Reports all n characters as taken even if the stream behind fails; such an error stays
        // in the state of that stream.
        return n;
    }

private:
    std::ostream* next_;
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Owns a new folder and deletes it with its contents at the end of its life. Copying is ruled out
// because two owners would both delete the same folder.
class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvo-soak-XXXXXX").string();
        // mkdtemp() replaces the six X in place, so tmpl holds the real name only after the call.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = tmpl;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // The error code form is used so that a failed removal throws nothing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void writeRackFile(const std::string& folder, const RandomOperator::RackFile& f) {
    const std::filesystem::path path = std::filesystem::path(folder) / backplane::kRackFileName;
    std::error_code ec;
    // The last run may have left a file or a folder under this name, and either would stand in the
    // way of the other kind. For RackFile::Missing this removal is all that is done.
    std::filesystem::remove_all(path, ec);
    if (f.kind == RandomOperator::RackFile::Folder) {
        std::filesystem::create_directory(path, ec);
    } else if (f.kind == RandomOperator::RackFile::Text) {
        // Binary mode leaves the line ends as the operator drew them, "\r\n" among them.
        std::ofstream out(path, std::ios::binary);
        out << f.text;
    }
}

// These must be the names that faultAction() in Operator.cpp draws from; a file left out here
// would not be carried over into a replay.
constexpr const char* kConfigFiles[] = {"mcx4H_Config.ini", "mcx4_Config.ini", "mcx2_Config.ini"};

std::vector<FolderEntry> folderEntries(const std::string& folder) {
    std::vector<FolderEntry> entries;
    for (const char* name : kConfigFiles) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code ec;
        // symlink_status() looks at the entry itself, not at what a link points to. Missing
        // entries are skipped, and whatever is no regular file is recorded as a folder.
        const auto status = std::filesystem::symlink_status(path, ec);
        if (ec || status.type() == std::filesystem::file_type::not_found) continue;
        FolderEntry e;
        e.name = name;
        if (status.type() == std::filesystem::file_type::regular) {
            std::ifstream in(path, std::ios::binary);
            e.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            e.folder = true;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// Writes 16 bytes to a line in lower case, with a line end after the last byte as well. 18 bytes
// give one line of 16 and one of 2; no bytes give an empty string.
std::string hexDump(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
        out += (i % 16 == 15 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return out;
}

// The lines that give a fresh program folder the entries: `put` before start, `fault folder` after.
void folderLines(const std::vector<FolderEntry>& folder, const std::string& base, std::vector<std::string>& beforeStart,
                 std::vector<std::string>& afterStart) {
    // An empty file is written as size=0 because no dump exists for it. For the others the line
    // names base, the file name and ".hex" joined by dots, and replay() and writeScenario() must
    // write their dumps under just that name.
    for (const auto& e : folder) {
        if (e.folder) afterStart.push_back("fault folder " + e.name);
        else if (e.bytes.empty()) beforeStart.push_back("put " + e.name + " size=0");
        else beforeStart.push_back("put " + e.name + ' ' + tools::quoted(base + '.' + e.name + ".hex"));
    }
}

struct StepFailure {
    std::string invariant;
    std::string message;
    int line;  // feed line number
};

} // namespace

// The second field of statm counts resident pages, hence the page size. If the file cannot be read
// the result is 0, which runSoak() does not accept as a baseline.
std::size_t residentBytes() {
    std::ifstream in("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Empty slots are left out and codes are written in decimal: code 67 in slot 3 alone gives "rack
// 3=67", and an empty rack gives just "rack".
std::string rackLine(const backplane::Rack& rack) {
    std::string line = "rack";
    for (int slot = 1; slot <= 7; ++slot)
        if (rack[static_cast<std::size_t>(slot)] != 0)
            line += ' ' + std::to_string(slot) + '=' + std::to_string(rack[static_cast<std::size_t>(slot)]);
    return line;
}

// Finds out by trial what the program can do: short scenarios are run, and what happens or fails
// sets each flag. Nothing is written to the real transcript, as each scenario prints into a stream
// of its own.
ProgramFeatures probeFeatures() {
    ProgramFeatures f;
    const std::vector<std::string> lines{rackLine(backplane::defaultRack()), "start", "wait 500"};
    // A fixed move of an axis whose EMG is active, straight through the program's library access.
    auto emgProbe = [&]() {
        std::ostringstream out;
        tools::ScenarioFeed probe;
        const std::vector<std::string> steps{"rack 4=E", "start", "input 4 0 EMG on", "wait 10"};
        probe.next = tools::nextLineOf(steps);
        probe.after = [&](const tools::ScenarioStep& step) {
            // Feed lines count from 1, so 4 is the "wait 10" line, when the EMG input is already
            // on.
            if (step.line != 4 || !step.session) return;
            auto& sim = const_cast<motion::sim::SimulatedModules&>(step.session->modules());
            const auto before = sim.readout(4, 0);
            // The move goes to the card directly, not through a dialog, so no check in a dialog
            // can keep it from starting. The flag is set only if both readouts exist and the
            // position is the same after the loop has advanced by 100.
            step.session->program()->modules().callCard(4, motion::Op::FIXED_MOVE, {1, 1000});
            step.session->loop().advanceTo(step.session->loop().now() + 100);
            const auto after = sim.readout(4, 0);
            f.emgHolds = before && after && before->logicPosition == after->logicPosition;
        };
        try {
            tools::runScenarioFeed(probe, out);
        } catch (const std::exception&) {
            f.emgHolds = false;
        }
    };
    tools::ScenarioFeed feed;
    feed.next = tools::nextLineOf(lines);
    feed.after = [&](const tools::ScenarioStep& step) {
        // Called after each line. Before "start" there may be no program to look at; later calls
        // overwrite the flags, so the values after "wait 500" are the ones that remain.
        if (!step.session || !step.session->program()) return;
        app::Program& p = *step.session->program();
        f.basicTree = !p.basicOperationDialog().control(layout::basic_operation::kTree).roots().empty();
        f.advancedTree = !p.advancedFeatureDialog().control(layout::advanced_feature::kTree).roots().empty();
    };
    std::ostringstream sink;
    tools::runScenarioFeed(feed, sink);
    // Commands that come with parts of the platform: known when a line with them runs.
    auto knows = [](const std::string& text) {
        std::ostringstream out;
        try {
            tools::runScenario(text, out);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    f.inputs = knows("rack 4=E\nstart\ninput 4 0 EMG on\n");
    f.wheel = knows("rack 4=E\nstart\nwheel 4 0 3\n");
    f.close = knows("rack 4=E\nstart\nclose config\nclose main\n");
    f.axisFaults = knows("rack 4=E\nstart\naxis-fault 4 0 stuck\naxis-fault 4 0 clear\n");
    // The EMG probe itself uses an input line, so it makes sense only where that command is known.
    if (f.inputs) emgProbe();
    return f;
}

SoakResult runSoak(const SoakOptions& given) {
    SoakOptions options = given;
    if (options.probe) {
        const ProgramFeatures f = probeFeatures();
        // With &= the probe can switch an option off but never on against the caller's wish. The
        // two invariant options, treeSync and emgHolds, are plain assignments instead: here the
        // probe decides, whatever the caller gave.
        options.operatorOptions.trees[static_cast<std::size_t>(Dlg::Basic)] &= f.basicTree;
        options.operatorOptions.trees[static_cast<std::size_t>(Dlg::Advanced)] &= f.advancedTree;
        options.invariantOptions.treeSync = f.basicTree;
        options.operatorOptions.inputs &= f.inputs;
        options.operatorOptions.wheel &= f.wheel;
        options.operatorOptions.close &= f.close;
        options.operatorOptions.axisFaults &= f.axisFaults;
        options.invariantOptions.emgHolds = f.emgHolds;
    }
    SoakResult result;
    // The folder, the operator and the invariants live through all runs. That is why a later run
    // can depend on files saved earlier, and why each run takes a copy of them before it starts.
    TempFolder folder;
    RandomOperator op(options.seed, options.operatorOptions);
    Invariants invariants(options.invariantOptions);
    DigestBuf digest(options.transcript);
    std::ostream out(&digest);
    std::uint64_t done = 0;
    std::size_t baseline = 0;

    while (done < options.actions && (options.keepGoing || !result.failure)) {
        const RandomOperator::RackFile rackFile = op.nextRackFile();
        writeRackFile(folder.path(), rackFile);
        // The expected rack is read back from the file just written, so a refused or missing file
        // gives the same fallback here that the program is held to after "start".
        const backplane::Rack rack = backplane::loadRack(folder.path() + '/').rack;
        std::vector<FolderEntry> startFiles = folderEntries(folder.path());
        // The drawn length is cut to what is left: with 900 actions to go, a draw of 2500 gives a
        // run of 900. The lines of endOfRun() come on top and are counted in done too, so the
        // total may end above options.actions.
        const std::uint64_t length =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(op.nextRunLength()), options.actions - done);
        op.beginRun(rack);
        invariants.beginRun();
        ++result.runs;
        const std::uint64_t before = done;

        std::vector<std::string> lines;  // this run's actions, for the shrinker
        std::vector<std::string> ending;
        std::size_t fed = 0;             // lines given to the driver, "folder" and "start" included
        tools::ScenarioFeed feed;
        feed.next = [&]() -> std::optional<std::string> {
            ++fed;
            if (fed == 1) return "folder " + tools::quoted(folder.path());
            if (fed == 2) return std::string("start");
            if (lines.size() < length) {
                lines.push_back(op.next());
                return lines.back();
            }
            if (ending.empty()) ending = op.endOfRun();
            const std::size_t e = lines.size() - length;
            if (e < ending.size()) {
                lines.push_back(ending[e]);
                return lines.back();
            }
            return std::nullopt;
        };
        int stepLine = 0;
        feed.after = [&](const tools::ScenarioStep& step) {
            // Set before any check can throw, so that the handlers below know which line broke the
            // rule.
            stepLine = step.line;
            // The rack file of this run, or the default rack when it is refused, is what discovery found.
            if (step.line == 2 && step.session && step.session->program()) {
                const auto& codes = step.session->program()->state().moduleCodes;
                for (std::size_t slot = 1; slot <= 7; ++slot)
                    if (codes[slot] != rack[slot])
                        throw InvariantBreach("rack", "slot " + std::to_string(slot) + " reads " +
                                                          std::to_string(codes[slot]) + ", the rack holds " +
                                                          std::to_string(rack[slot]));
            }
            if (step.line > 2) {
                ++done;
                // A memoryEvery of 0 turns sampling off and also guards the division. The first
                // sample at or after memoryBaseline actions becomes the baseline, with 0 meaning
                // none yet; this leaves the growth of the early actions out of the comparison. One
                // baseline serves all runs.
                if (options.memoryEvery && done % options.memoryEvery == 0) {
                    const std::size_t rss = residentBytes();
                    result.memory.push_back({done, rss});
                    if (done >= options.memoryBaseline && baseline == 0) baseline = rss;
                    if (options.checkMemory && baseline && rss > baseline + options.memoryLimit)
                        throw InvariantBreach("memory", "resident memory grew from " + std::to_string(baseline) +
                                                            " to " + std::to_string(rss) + " bytes since action " +
                                                            std::to_string(options.memoryBaseline));
                }
            }
            invariants.check(step);
            // The operator has taken every axis out of the home mode and stopped it, and waited:
            // no handler may still be waiting.
            const std::size_t index = static_cast<std::size_t>(step.line - 3);
            const bool lastWait = step.line > 2 && index >= length && index - length < ending.size() &&
                                  ending[index - length].rfind("wait ", 0) == 0;
            // The depth counts handlers still waiting. It is tested only after the wait of the
            // ending, because during the random actions a waiting handler is normal.
            if (lastWait && step.depth > 0)
                throw InvariantBreach("stuck", std::to_string(step.depth) +
                                                   " handler(s) still wait after every axis was stopped");
        };

        // Long waits pile up calls, and draining them here keeps that list short.
        feed.idle = [&](app::Session& s) { invariants.drain(s); };
        std::optional<StepFailure> failed;
        try {
            tools::runScenarioFeed(feed, out);
        } catch (const InvariantBreach& e) {
            failed = StepFailure{e.invariant(), e.what(), stepLine};
        } catch (const tools::ScenarioError& e) {
            failed = StepFailure{"scenario", e.what(), e.line()};
        } catch (const std::exception& e) {
            // A plain exception is taken to come out of the line being carried out, for which
            // feed.after has not run yet, hence one past the last line seen. A breach belongs to
            // stepLine itself, and a scenario error brings its own line.
            failed = StepFailure{"exception", e.what(), stepLine + 1};
        }
        if (failed) {
            SoakFailure f;
            f.seed = options.seed;
            f.run = result.runs;
            f.invariant = failed->invariant;
            f.message = failed->message;
            f.rack = rack;
            f.checks = options.invariantOptions;
            f.folder = std::move(startFiles);
            // The breach comes after the line that was carried out last (the driver asks for the
            // next line only once the previous one is done).
            const std::size_t upTo = std::min(lines.size(), static_cast<std::size_t>(std::max(0, failed->line - 2)));
            f.lines.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(upTo));
            f.action = before + upTo;
            // Records how many of the kept lines belong to the ending, so that shrink() leaves
            // them alone. With a length of 500 and 516 lines kept, that is 16.
            if (f.invariant == "stuck") f.ending = upTo > length ? upTo - length : 0;
            ++result.failures;
            // Later failures are counted, but only the first is kept; with keepGoing they may
            // follow from the state it left in the shared folder.
            if (!result.failure) result.failure = std::move(f);
        }
    }
    result.actions = done;
    result.transcriptDigest = digest.digest();
    return result;
}

namespace {

// Runs a complete list of feed lines under fresh invariants and turns a failure into an outcome
// instead of an exception. firstAction is the number of setup lines at the front. With stuckAtEnd
// a handler that still waits after the last line counts as a failure too, which stands in for the
// check runSoak() makes on its ending.
ReplayOutcome replayFeed(std::vector<std::string> all, int firstAction, InvariantOptions options,
                         const tools::ScenarioOptions& scenario = {}, bool stuckAtEnd = false) {
    const int lastLine = static_cast<int>(all.size());
    ReplayOutcome outcome;
    Invariants invariants(options);
    invariants.beginRun();
    int seenLine = 0;
    tools::ScenarioFeed feed;
    feed.next = tools::nextLineOf(all);
    feed.after = [&](const tools::ScenarioStep& step) {
        seenLine = step.line;
        invariants.check(step);
        if (stuckAtEnd && step.line == lastLine && step.depth > 0)
            throw InvariantBreach("stuck", "a handler still waits after the last line");
    };
    feed.idle = [&](app::Session& s) { invariants.drain(s); };
    std::ostringstream sink;
    auto fail = [&](std::string invariant, std::string message, int feedLine) {
        outcome.failed = true;
        outcome.invariant = std::move(invariant);
        outcome.message = std::move(message);
        outcome.line = feedLine - 1 - firstAction;
    };
    try {
        tools::runScenarioFeed(feed, sink, scenario);
    } catch (const InvariantBreach& e) {
        fail(e.invariant(), e.what(), seenLine);
    } catch (const tools::ScenarioError& e) {
        fail("scenario", e.what(), e.line());
    } catch (const std::exception& e) {
        fail("exception", e.what(), seenLine + 1);
    }
    return outcome;
}

} // namespace

// Rebuilds the start of a run from the recorded rack and, if given, the configuration files, then
// feeds the lines. A null or empty folder means that the program starts without any of them.
ReplayOutcome replay(const backplane::Rack& rack, const std::vector<std::string>& lines,
                     InvariantOptions options, const std::vector<FolderEntry>* folder, bool stuckAtEnd) {
    std::vector<std::string> all{rackLine(rack)};
    std::vector<std::string> before, after;
    // Has to live until replayFeed() returns, because the put lines read their dumps from this
    // folder while the scenario runs.
    std::optional<TempFolder> dumps;
    tools::ScenarioOptions scenario;
    if (folder && !folder->empty()) {
        dumps.emplace();
        scenario.scenarioFolder = dumps->path();
        folderLines(*folder, "soak", before, after);
        for (const auto& e : *folder)
            if (!e.folder && !e.bytes.empty())
                std::ofstream(dumps->path() + "/soak." + e.name + ".hex", std::ios::binary) << hexDump(e.bytes);
    }
    all.insert(all.end(), before.begin(), before.end());
    all.push_back("start");
    all.insert(all.end(), after.begin(), after.end());
    // Taken before the actions are appended, so it counts exactly the setup lines.
    const int first = static_cast<int>(all.size());
    all.insert(all.end(), lines.begin(), lines.end());
    return replayFeed(std::move(all), first, options, scenario, stuckAtEnd);
}

// Here the outcome's line is an index into the text itself, since no setup is split off: blank
// lines and comments count, and 0 is the first line.
ReplayOutcome replayScenario(const std::string& text, InvariantOptions options, const std::string& scenarioFolder) {
    std::vector<std::string> all;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) all.push_back(line);
    tools::ScenarioOptions scenario;
    scenario.scenarioFolder = scenarioFolder.empty() ? "." : scenarioFolder;
    return replayFeed(std::move(all), 0, options, scenario);
}

// The budget is the number of replays allowed. The result is a shorter list that still breaks the
// same invariant, or the unchanged list marked as not reproduced.
Shrunk shrink(const SoakFailure& failure, InvariantOptions options, int budget) {
    // A stuck run keeps the operator's ending of every wait; the actions before it are shrunk.
    const std::size_t keep = std::min(failure.ending, failure.lines.size());
    // Cuts the list in two: 516 lines with an ending of 16 leave 500 to shrink. Without the
    // ending's stops a handler might wait for good reason, and "stuck" would mean nothing.
    const std::vector<std::string> ending(failure.lines.end() - static_cast<std::ptrdiff_t>(keep), failure.lines.end());
    std::vector<std::string> lines(failure.lines.begin(), failure.lines.end() - static_cast<std::ptrdiff_t>(keep));
    const std::vector<FolderEntry>* folder = nullptr;
    auto same = [&](const ReplayOutcome& o) {
        if (!o.failed || o.invariant != failure.invariant) return false;
        // A scenario error only counts when it is the same kind of error.
        if (failure.invariant == "scenario") {
            // The text up to the first colon is dropped and only the rest has to occur in the new
            // message, so a prefix that changes as lines are removed does not matter.
            const auto colon = failure.message.find(": ");
            const std::string what = colon == std::string::npos ? failure.message : failure.message.substr(colon + 2);
            return o.message.find(what) != std::string::npos;
        }
        return true;
    };
    // Replays the candidate with the ending attached and may also shorten it, which is why it
    // takes a reference. If the failure comes at index 11 of 40 lines, 12 remain. With an ending
    // to keep nothing is cut, because the failure is only seen after the last line. Once the
    // budget is used up it returns false without a replay.
    auto tryLines = [&](std::vector<std::string>& candidate) {
        if (budget-- <= 0) return false;
        std::vector<std::string> all = candidate;
        all.insert(all.end(), ending.begin(), ending.end());
        const ReplayOutcome o = replay(failure.rack, all, options, folder, keep > 0);
        if (!same(o)) return false;
        // Whatever follows the failing line is not needed.
        if (keep == 0 && o.line >= 0 && static_cast<std::size_t>(o.line) + 1 < candidate.size())
            candidate.resize(static_cast<std::size_t>(o.line) + 1);
        return true;
    };
    if (!tryLines(lines)) {
        // The run may need the configuration files earlier runs left.
        folder = &failure.folder;
        if (failure.folder.empty() || !tryLines(lines)) return {failure.lines, false, false};
    }
    // Removes pieces of half the list first, then smaller ones, since one successful replay with a
    // large piece saves many small ones. 40 lines start with pieces of 20.
    std::size_t chunk = std::max<std::size_t>(1, lines.size() / 2);
    while (budget > 0) {
        bool dropped = false;
        for (std::size_t i = 0; i < lines.size() && budget > 0;) {
            std::vector<std::string> candidate;
            candidate.reserve(lines.size());
            candidate.insert(candidate.end(), lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i));
            candidate.insert(candidate.end(),
                             lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + chunk)),
                             lines.end());
            if (tryLines(candidate)) {
                // i stays where it is, because the lines after the removed piece have moved up to
                // it and are tried next.
                lines = std::move(candidate);
                dropped = true;
            } else {
                i += chunk;
            }
        }
        // A full pass with single lines that removes nothing means no line can be dropped alone,
        // so the search is done. As long as a pass still removes something, the size is only
        // capped at half of the shorter list.
        if (chunk == 1 && !dropped) break;
        if (!dropped) chunk = std::max<std::size_t>(1, chunk / 2);
        else chunk = std::max<std::size_t>(1, std::min(chunk, lines.size() / 2));
    }
    lines.insert(lines.end(), ending.begin(), ending.end());
    return {lines, folder != nullptr, true};
}

// Puts the lines in the order replay() uses: rack, put lines, "start", folder faults, actions. The
// base must be the one the dumps are stored under, as the put lines refer to them by it.
std::string scenarioFile(const SoakFailure& failure, const Shrunk& shrunk, const std::string& base) {
    std::ostringstream s;
    s << "# tarvo-soak seed " << failure.seed << ", action " << failure.action << " (run " << failure.run
      << "): " << failure.message << '\n';
    if (!shrunk.reproduced) s << "# The run does not fail on its own: the earlier runs of the seed lead to it.\n";
    s << "# Replay with the checks: tarvo-soak --replay FILE; plain: tarvo-script FILE\n";
    std::vector<std::string> before, after;
    if (shrunk.withFolder) folderLines(failure.folder, base, before, after);
    s << rackLine(failure.rack) << '\n';
    for (const auto& l : before) s << l << '\n';
    s << "start\n";
    for (const auto& l : after) s << l << '\n';
    for (const auto& l : shrunk.lines) s << l << '\n';
    // These closing prints show the final state, so a plain run of the script without the checks
    // has something to look at.
    s << "print state\nprint tree basic 1005\nprint list config 1010\nprint list basic 1035\n"
         "print list advanced 1121\n";
    return s.str();
}

bool writeScenario(const std::string& path, const SoakFailure& failure, const Shrunk& shrunk) {
    const std::filesystem::path p(path);
    // For "out/case7.txt" the base is "case7", and a dump becomes "out/case7.mcx4_Config.ini.hex",
    // in the same folder as the script.
    const std::string base = p.stem().string();
    std::ofstream out(path, std::ios::binary);
    out << scenarioFile(failure, shrunk, base);
    bool ok = static_cast<bool>(out);
    if (shrunk.withFolder)
        for (const auto& e : failure.folder)
            if (!e.folder && !e.bytes.empty()) {
                std::ofstream dump(p.parent_path() / (base + '.' + e.name + ".hex"), std::ios::binary);
                dump << hexDump(e.bytes);
                // A dump that fails turns the result to false but does not keep the remaining ones
                // from being written.
                ok = ok && static_cast<bool>(dump);
            }
    return ok;
}

} // namespace tarvo::soak
