// The home search of the Basic Operation dialog: one call on the two-axis module; load, start and
// wait with a live user interface on the four-axis modules; then the counters are zeroed.
#include "operation/BasicOperationDialog.h"

#include "resources/BasicOperationLayout.h"

namespace tarvo::operation {

namespace ids = layout::basic_operation;
using motion::Op;

namespace {
constexpr std::int32_t kTwoAxisMaxV = 2000000;
constexpr std::int32_t kHomeAcceleration = 100000;
constexpr std::int32_t kTwoAxisStartSpeed = 1000;
constexpr std::int32_t kFourAxisDriveSpeed = 50000;
constexpr std::int32_t kHomeOffsetSpeed = 120000;  // the fixed value after the four step codes
constexpr std::int32_t kAutoHomeSecond = 50000;
constexpr std::int32_t kAutoHomeLast = 6000;

// The axis names of the tree, by the lowest axis of a mask.
const char* axisName(std::int32_t mask) {
    static constexpr const char* kNames[] = {"Axis_X", "Axis_Y", "Axis_Z", "Axis_U"};
    for (int i = 0; i < 4; ++i)
        if (mask & (1 << i)) return kNames[i];
    return "";
}
} // namespace

std::string BasicOperationDialog::homeSearchText(std::uint8_t card, std::int32_t mask) const {
    const std::string& label = services_.state.moduleLabels[card < 8 ? card : 0];
    return "Searching home: " + (label.empty() ? "Slot " + std::to_string(card) : label) + ", " +
           axisName(mask);
}

void BasicOperationDialog::RunHoming() {
    const auto fam = family();
    if (!fam) return;  // no motion module: no call
    // Card and mask of the selection when the search starts, whatever is selected meanwhile.
    const std::uint8_t card = services_.state.currentSlot;
    const std::int32_t mask = services_.state.axisMask;
    if (*fam == modules::ModuleFamily::mcx2MF)
        runTwoAxisHoming(card, mask);
    else
        runFourAxisHoming(*fam, card, mask);
}

void BasicOperationDialog::runTwoAxisHoming(std::uint8_t card, std::int32_t mask) {
    const modules::ModuleAccess& m = services_.modules;
    int row = 0;
    auto echoed = [&](Op op, std::initializer_list<std::int64_t> rest) {
        const modules::CallResult r = m.callCard(card, op, rest);
        if (r.made) commandList_.addRow(row++, r.echo());
    };
    commandList_.addRow(row++);
    echoed(Op::SET_MAX_V, {mask, kTwoAxisMaxV});
    echoed(Op::SET_A, {mask, kHomeAcceleration});
    echoed(Op::SET_SV, {mask, kTwoAxisStartSpeed});
    const std::int64_t hv = fieldValue(ids::kHomeSpeed);
    const auto c = homeStepCodes(control(ids::kHomeMode).selection());
    const std::initializer_list<std::int64_t> args{mask, c[0], c[1], c[2], c[3], kHomeOffsetSpeed,
                                                   kAutoHomeSecond, hv, kAutoHomeLast};
    // The row goes in before the call, which returns only when the search has ended. The note
    // that the desktop shows meanwhile can stop the search; that stop is echoed in this run.
    if (auto echo = m.echoText(card, Op::AUTO_HOME, args)) commandList_.addRow(row++, *echo);
    ui::BlockingCall note;
    note.owner = this;
    note.caption = "Home Search";
    note.text = homeSearchText(card, mask);
    note.stop = [&] { echoed(Op::STOP_SLOWLY, {mask}); };
    loop().runBlocking(note, [&] { m.callCard(card, Op::AUTO_HOME, args); });
    loop().pause(100);
    echoed(Op::SET_LP, {mask, 0});
    echoed(Op::SET_EP, {mask, 0});
}

void BasicOperationDialog::runFourAxisHoming(modules::ModuleFamily fam, std::uint8_t card,
                                             std::int32_t mask) {
    const modules::ModuleAccess& m = services_.modules;
    int row = 0;
    auto echoed = [&](Op op, std::initializer_list<std::int64_t> rest) {
        const modules::CallResult r = m.callCard(card, op, rest);
        if (r.made) commandList_.addRow(row++, r.echo());
    };
    const AppState& s = services_.state;
    std::int32_t maxV = 0;
    if (s.axisIndex >= 0 && s.axisIndex < 4) maxV = services_.configTable.axisRecord(card, s.axisIndex).maxV;

    commandList_.addRow(row++);
    echoed(Op::SET_MAX_V, {mask, maxV});
    echoed(Op::NORMAL_SPEED, {mask, 0});
    echoed(Op::SET_V, {mask, kFourAxisDriveSpeed});
    echoed(Op::SET_A, {mask, kHomeAcceleration});
    echoed(Op::SET_HV, {mask, fieldValue(ids::kHomeSpeed)});
    const auto c = homeStepCodes(control(ids::kHomeMode).selection());
    echoed(Op::SET_HOME_MODE, {mask, c[0], c[1], c[2], c[3], kHomeOffsetSpeed});
    echoed(Op::HOME_START, {mask});
    loop().pause(100);

    // No time-out: the operator ends a search that never ends (another driving mode, then STOP).
    // Every window message runs meanwhile, a second search included. Only the program's end (its
    // main window closed) gives up the wait, so that closing never hangs; then nothing is zeroed.
    // Nested searches are bounded (see kMaxNestedHomeSearches).
    const Op endTest = fam == modules::ModuleFamily::mcx4H ? Op::STOP_WAIT : Op::HOME_WAIT;
    ++homeWaits_;
    bool ended = false;
    for (;;) {
        const modules::CallResult r = m.callCard(card, endTest, {mask});
        if (!r.made || (r.value & 0xFF) != 0) {
            ended = true;
            break;
        }
        m.DoEvents();
        if (destroyed()) break;  // the program has ended: no call from now on
        loop().pause(1);
    }
    --homeWaits_;
    if (!ended) return;
    loop().pause(500);
    echoed(Op::SET_LP, {mask, 0});
    echoed(Op::SET_EP, {mask, 0});
}

} // namespace tarvo::operation
