#pragma once
// The settings of the Basic Operation dialog as logic: profile, driving mode and symmetry, the nine
// move parameters with their defaults, the memory of all of it per slot and selection, and the rules
// that the dialog applies to its controls (which fields are enabled, which lamps are lit, which
// step codes a home mode passes).
#include "modules/ModuleCode.h"
#include "state/MotionTypes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tarvo::operation {

using tarvo::AccMode;
enum class DrivingMode { PointToPoint, ContinuousOutput, ManualPulser, Home };
using tarvo::AccSymmetry;
using tarvo::MoveDirection;

// The nine parameters bound to the dialog's fields.
struct MoveParameters {
    std::int32_t sv = 0, v = 0, a = 0, d = 0, k = 0, l = 0, p = 0, ao = 0, hv = 0;
    bool operator==(const MoveParameters&) const = default;
};
inline constexpr MoveParameters kDefaultParameters{20000, 20000, 100000, 500, 500, 300, 10000, 9, 5000};
inline constexpr int kHomeModeCount = 7;
inline constexpr std::int32_t kDefaultHomeModeIndex = 6;

// What is remembered for one slot and selection, in its order of fields.
struct SelectionRecord {
    std::int32_t tCurve = 0;
    std::int32_t sv = 0, v = 0, a = 0, d = 0, k = 0, l = 0, p = 0, ao = 0;
    std::int32_t homeModeIndex = 0;
    std::int32_t hv = 0;
    std::int32_t sCurve = 0;
    std::int32_t pointToPoint = 0, continuousOutput = 0, manualPulser = 0, home = 0;
    std::int32_t sym = 0, asym = 0;

    // Never visited while SV to AO are all zero.
    bool visited() const { return sv || v || a || d || k || l || p || ao; }
    MoveParameters parameters() const { return {sv, v, a, d, k, l, p, ao, hv}; }
    void setParameters(const MoveParameters& m);
    bool operator==(const SelectionRecord&) const = default;
};

// One record per slot (1..7) and selection (axis X, Y, Z, U or the whole module); all zero at start.
class SelectionMemory {
public:
    // The record of a slot and the selection an axis mask names: 1, 2, 4, 8 one axis, any other
    // mask (3, 15) the whole module. A slot outside 1..7 has a record of its own that no module uses.
    SelectionRecord& record(int slot, std::int32_t axisMask);

private:
    static constexpr int kSelections = 5;
    std::array<std::array<SelectionRecord, kSelections>, 8> records_{};
};

// Enabled state of the fields SV, V, A, D, K, L, P, AO and of the on-fly buttons V, A, P.
struct FieldEnabling {
    bool sv, v, a, d, k, l, p, ao, onFlyV, onFlyA, onFlyP;
    bool operator==(const FieldEnabling&) const = default;
};
// The symmetric or asymmetric rule for the checked profile button; nothing when neither is checked.
std::optional<FieldEnabling> fieldEnabling(AccSymmetry rule, std::optional<AccMode> checkedProfile,
                                           modules::ModuleFamily family);

// The ten lamps, in layout order: LMT-, SLMT-, HOME, NHOME, SLMT+, LMT+, DRV, RDY, ALM, EMG.
inline constexpr std::array<const char*, 10> kLampNames{"LMT-", "SLMT-", "HOME", "NHOME", "SLMT+",
                                                        "LMT+", "DRV",   "RDY",  "ALM",   "EMG"};
using LampStates = std::array<bool, 10>;
// The family's lamp rule over the low 16 bits of GET_DI_ALL and of GET_ERROR_CODE.
LampStates lampStates(modules::ModuleFamily family, std::uint16_t di, std::uint16_t errorCode,
                      bool wholeModule);

// The four step codes of a home mode (near home, home, index, offset); index outside 0..6: mode 6.
std::array<std::int32_t, 4> homeStepCodes(int homeModeIndex);

} // namespace tarvo::operation
