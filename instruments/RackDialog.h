#pragma once
// The Rack window: one window for the whole simulated rack, beside the Parts' windows. It reads
// the modules through the rack inspection, never through the library calls, so nothing it does
// appears in a command list or among the calls; the operator's actions in it (forcing an input,
// dragging a switch, turning the hand wheel) act on the machine around the modules. Its refresh
// timer runs only while the window is shown and an axis moves or an input is about to change by
// itself (a chattering switch): a rack at rest wakes nothing.
//
// On a backend that is not the simulator the window says so and shows what the library's read
// calls give (ReadCalls.h), read at its refresh period while it is shown (a sensor there
// changes untold); the controls that act on a simulated machine are disabled.
#include "state/AppState.h"
#include "instruments/RackFileUpdate.h"
#include "instruments/RackLayout.h"
#include "platform/motion/sim/Inspection.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::files {
class FileSystem;
}

namespace tarvo::instruments {

namespace detail {
// The template lives before the dialog that points at it.
struct RackTemplate {
    RackTemplate(const std::array<std::uint8_t, 8>& codes, const std::string& backendNote)
        : tpl(rack_layout::makeTemplate(codes, backendNote)) {}
    ui::DialogTemplate tpl;
};
} // namespace detail

// The window's note on a rack read through the library's read calls of `backend` (a backend that
// is not the simulator); empty for the simulator.
std::string rackBackendNote(const std::string& backend);

// The marks of an axis's travel bar, in order.
enum class Mark : int { LimitMinus, NearHome, Home, LimitPlus, SoftMinus, SoftPlus, Count };
inline constexpr std::array<const char*, static_cast<int>(Mark::Count)> kMarkNames{"LMT-", "NHOME", "HOME",
                                                                                    "LMT+", "SLMT-", "SLMT+"};

class RackDialog final : private detail::RackTemplate, public ui::Dialog {
public:
    // `codes`: the modules the program found, by slot.
    RackDialog(ui::EventLoop& loop, const std::array<std::uint8_t, 8>& codes, motion::sim::RackInspection& inspection,
               const files::FileSystem& files);
    ~RackDialog() override;

    static constexpr int kRefreshTimer = 1;
    static constexpr int kRefreshPeriodMs = 33;  // 30 frames a second

    // F2: shows the window when hidden, hides it when shown.
    void toggle();
    void open();
    void close();
    // Whether the operator left it open (a closed main window hides it too; this stays).
    bool leftOpen() const { return leftOpen_; }
    // Puts the window beside `main`: to its right, or to its left where the screen has no room
    // there. With room on neither side and `mayMoveMain`, the two are moved apart to stand side
    // by side, centred (the window opens at start, so it does not cover the main window).
    void placeBeside(ui::Dialog& main, bool mayMoveMain);
    // The modules changed (a call that is no read, an operator's action): refresh soon.
    void modulesChanged();
    // Brings every control to the modules' present state (the timer's tick does this).
    void refresh();
    // The axes whose switches the operator moved since the last save.
    const std::vector<SwitchPlaces>& movedSwitches() const { return moved_; }

protected:
    void onInitDialog() override;
    void onTimer(int timerId) override;

private:
    struct AxisRef {
        int slot, axis;
    };
    void onLamp(int id);
    void onMarkMoved(int slot, int axis);
    void onTurned();
    void onSave();
    void showWheelNote();
    // Off the simulator: the bar spans the logic positions seen, the carriage at the present one.
    void showTravelSeen(int slot, int axis, std::int64_t logic);
    // Axis faults (RackFaults.cpp).
    void onFaultAxis();
    void onFaultKind();
    void onFaultSet();
    void onFaultClear(bool all);
    void showFaultFields();
    void showFaultNote();
    void showFaults(int slot, int axis, const motion::sim::AxisFaults& faults);
    AxisRef faultAxis() const;
    void startRefresh();
    // The refresh timer at `periodMs`, or stopped (0); set again only when the period changes.
    void setRefreshPeriod(int periodMs);
    AxisRef wheelAxis() const;
    int step() const;

    // The controls of each axis row, found once: a refresh looks up none.
    ui::Control& at(int slot, int axis, rack_layout::AxisField f) const {
        return *rows_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(axis)][static_cast<std::size_t>(f)];
    }
    std::array<std::array<std::array<ui::Control*, static_cast<int>(rack_layout::AxisField::Count)>, 4>, 8> rows_{};
    std::array<std::uint8_t, 8> codes_;
    motion::sim::RackInspection& inspection_;
    const files::FileSystem& files_;
    std::vector<AxisRef> wheelAxes_;  // by the items of the wheel's and the faults' axis lists
    // The faults each axis row shows: its text is made only when they change.
    std::array<std::array<motion::sim::AxisFaults, 4>, 8> shownFaults_{};
    // The values typed for each fault kind, kept while another kind is chosen.
    std::array<std::array<std::string, 2>, motion::sim::kFaultKindCount> faultValues_{
        {{"1", "100"}, {"", ""}, {"", ""}, {"0", ""}, {"40", ""}}};
    int faultKindShown_ = 0;
    std::vector<SwitchPlaces> moved_;
    // Off the simulator: the least and greatest logic position each axis has shown, the travel
    // its bar spans.
    bool readCalls_ = false;
    std::array<std::array<std::pair<std::int64_t, std::int64_t>, 4>, 8> seen_{};
    std::array<std::array<bool, 4>, 8> seenAny_{};
    int refreshPeriod_ = 0;  // of the refresh timer; 0 while it is not set
    // What the last refresh saw: whether an axis moves, when an input next changes by itself.
    bool moving_ = false;
    double inputsChangeAt_ = motion::sim::kForever;
    bool leftOpen_ = false;
};

// The faults of an axis as its row shows them: "" for none, else for example "slip 2/100, stuck".
std::string faultsShortText(const motion::sim::AxisFaults& faults);

// The lines of `print rack`: one per slot, one per axis of each module found. Off the simulator
// a note comes first, and each axis has a `rack read` line of what the read calls give.
std::vector<std::string> rackReport(const std::array<std::uint8_t, 8>& codes, motion::sim::RackInspection& inspection);

} // namespace tarvo::instruments
