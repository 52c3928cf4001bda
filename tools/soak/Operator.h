#pragma once
// The seeded random operator: from a seed, a stream of the operator actions tarvo-script knows
// (tree selections, clicks on every button, box and picture, list choices, typed text, message
// box answers, waits, faults of the platform), run after run of the program. The action set is
// taken from the dialog layouts, so every control a layout holds is reached, disabled and hidden
// ones included. The same seed gives the same stream.
#include "platform/backplane/Rack.h"
#include "platform/ui/Template.h"
#include "tools/soak/Random.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tarvo::soak {

enum class Dlg { Main, Config, Basic, Advanced };
const char* dialogWord(Dlg d);  // "main", "config", "basic", "advanced"

struct OperatorOptions {
    bool faults = true;      // platform faults: a configuration file replaced by a folder, ...
    int minRunActions = 500; // actions per run of the program
    int maxRunActions = 4000;
    // Trees whose nodes the operator selects (by dialog); a tree that the program does not fill
    // (yet) is left alone.
    std::array<bool, 4> trees{false, true, true, true};
    bool inputs = true;      // simulated input changes: limits, near home, home, index, EMG, ALM, INP
    bool wheel = true;       // hand-wheel turns
    bool axisFaults = true;  // faults of the simulated axes' machines: slip, dead encoder, ...
    bool close = true;       // close boxes of the dialogs; a run may end with the main window's
};

class RandomOperator {
public:
    explicit RandomOperator(std::uint64_t seed, OperatorOptions options = {});

    // The rack file for the next run: a text (now and then with bad lines, so the default rack is
    // used), no file, or a folder in its place.
    struct RackFile {
        enum Kind { Text, Missing, Folder } kind = Text;
        std::string text;
    };
    RackFile nextRackFile();
    // The length of the next run in actions.
    int nextRunLength();
    // A run starts on the rack the program found: the trees hold its modules.
    void beginRun(const backplane::Rack& rack);
    // One action: a tarvo-script line.
    std::string next();
    // Lines that end every wait of the program: EMG on every module, each axis taken out of the
    // home mode and stopped, a wait of 5 s, EMG released; sometimes the main window closed after.
    std::vector<std::string> endOfRun() const;

    struct Target {
        Dlg dialog;
        int id;
        ui::ControlKind kind;
        int items;      // drop-down list entries
        bool readOnly;  // edit
        int weight;
    };
    const std::vector<Target>& targets() const { return targets_; }

private:
    struct Node {
        std::string module;
        std::string axis;  // empty: the module node
        bool fourAxis;
    };

    Dlg pickDialog();
    std::string controlAction(Dlg d);
    std::string nodeAction(Dlg d);
    std::string typedText();
    std::string waitAction();
    std::string printAction();
    std::string faultAction();
    std::string inputAction();
    std::string wheelAction();
    std::string axisFaultAction();
    void routine();
    void follow(Dlg d, int id);

    Random random_;
    OperatorOptions options_;
    std::vector<Target> targets_;
    std::array<std::vector<std::size_t>, 4> byDialog_;  // indexes into targets_
    std::array<int, 4> dialogWeight_{};
    std::vector<Node> nodes_;  // of the Configuration and Basic Operation trees
    std::vector<std::string> fourAxisModules_;
    std::vector<std::pair<int, int>> axes_;  // (slot, axis) of every simulated axis
    std::array<bool, 4> shown_{};  // what the operator believes is on the screen
    bool saved_ = false;
    std::deque<std::string> queued_;  // the rest of a routine (or of a fault)
    bool closeAtEnd_ = false;
};

} // namespace tarvo::soak
