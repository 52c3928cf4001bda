/*
 * Holds the dialog's settings rules as plain logic that calls no module and touches no control.
 * SelectionMemory hands out one record per slot and selection, and the dialog reads and writes it
 * in place. The other functions are pure: they turn a profile, raw input words or a home mode into
 * the values that the dialog puts on its fields and lamps or passes to the home search.
 */
#include "operation/OperationSettings.h"

namespace tarvo::operation {

// Leaves the profile, driving mode, symmetry and home mode index as they are. Any non-zero value
// from sv to ao makes visited() true from then on; hv alone does not.
void SelectionRecord::setParameters(const MoveParameters& m) {
    sv = m.sv;
    v = m.v;
    a = m.a;
    d = m.d;
    k = m.k;
    l = m.l;
    p = m.p;
    ao = m.ao;
    hv = m.hv;
}

// Returns a reference into the memory itself, so writes through it are remembered. Slot 9 with
// mask 3 gives records_[0][4]: row 0 for a slot out of range, column 4 for a mask that is not a
// single axis.
SelectionRecord& SelectionMemory::record(int slot, std::int32_t axisMask) {
    const std::size_t s = slot >= 1 && slot <= 7 ? static_cast<std::size_t>(slot) : 0;
    std::size_t selection = 4;  // the whole module
    switch (axisMask) {
    case 1: selection = 0; break;
    case 2: selection = 1; break;
    case 4: selection = 2; break;
    case 8: selection = 3; break;
    default: break;
    }
    return records_[s][selection];
}

std::optional<FieldEnabling> fieldEnabling(AccSymmetry rule, std::optional<AccMode> checkedProfile,
                                           modules::ModuleFamily family) {
    // Const has no rule here, so it gives nothing just as an unchecked profile does, and the
    // dialog then leaves its fields as they were.
    if (!checkedProfile || *checkedProfile == AccMode::Const) return std::nullopt;
    const bool t = *checkedProfile == AccMode::TCurve;
    const bool asym = rule == AccSymmetry::Asym;
    FieldEnabling e{};
    e.sv = e.v = e.p = e.ao = true;
    e.onFlyV = e.onFlyP = true;
    // T-curve works with a, and with d when asymmetric; S-curve works with k, and with l when
    // asymmetric on a four-axis module.
    e.a = e.onFlyA = t;
    e.d = t && asym;
    e.k = !t;
    // Only the four-axis libraries take a decelerating rate.
    e.l = !t && asym && family != modules::ModuleFamily::mcx2MF;
    return e;
}

namespace {
constexpr bool bit(std::uint16_t v, int n) { return (v >> n) & 1; }
} // namespace

LampStates lampStates(modules::ModuleFamily family, std::uint16_t di, std::uint16_t e,
                      bool wholeModule) {
    // The order must match kLampNames and the dialog's lamp controls, which are addressed by the
    // same index.
    enum { LmtMinus, SlmtMinus, Home, NHome, SlmtPlus, LmtPlus, Drv, Rdy, Alm, Emg };
    LampStates s{};
    s[SlmtPlus] = e == 1;
    s[SlmtMinus] = e == 2;
    if (family == modules::ModuleFamily::mcx2MF) {
        // For the whole module these four lamps stay dark. For one axis, di 1 lights HOME, NHOME
        // and LMT+, while di 0 lights EMG, ALM, LMT+ and LMT-.
        const bool axis = !wholeModule;
        s[NHome] = di != 0;
        s[Home] = bit(di, 0);
        s[Emg] = !bit(di, 0) && !bit(di, 1) && axis;
        s[Alm] = (di & 0x7) == 0 && axis;
        s[Rdy] = bit(di, 1) || bit(di, 2);
        s[LmtPlus] = (di & 0xE) == 0 && axis;
        s[LmtMinus] = (di & 0xF) == 0 && axis;
        s[Drv] = false;
    } else {
        // One bit per lamp, the same for one axis or the whole module: di 0x101 lights DRV and
        // RDY. Bit 7 has no lamp.
        s[Drv] = bit(di, 0);
        s[LmtPlus] = bit(di, 1);
        s[LmtMinus] = bit(di, 2);
        s[Emg] = bit(di, 3);
        s[Alm] = bit(di, 4);
        s[Home] = bit(di, 5);
        s[NHome] = bit(di, 6);
        s[Rdy] = bit(di, 8);
    }
    return s;
}

std::array<std::int32_t, 4> homeStepCodes(int homeModeIndex) {
    static constexpr std::array<std::array<std::int32_t, 4>, kHomeModeCount> kCodes{{
        {2, 0, 0, 0},  // NearHome, Lmt-
        {0, 2, 0, 0},  // Home, Lmt-
        {2, 2, 0, 0},  // NearHome, Home, Lmt-
        {0, 2, 2, 0},  // Home, Index, Lmt-
        {2, 0, 2, 0},  // NearHome, Index, Lmt-
        {2, 2, 2, 0},  // NearHome, Home, Index, Lmt-
        {2, 2, 1, 1},  // NearHome,Home,Lmt-,Index,Offset,Lmt+
    }};
    // Must come before the cast below, which would turn -1 into a huge index.
    if (homeModeIndex < 0 || homeModeIndex >= kHomeModeCount) homeModeIndex = kDefaultHomeModeIndex;
    return kCodes[static_cast<std::size_t>(homeModeIndex)];
}

} // namespace tarvo::operation
