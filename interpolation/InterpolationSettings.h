#pragma once
// The interpolation choices of one four-axis module, kept per slot for the whole run: mode, speed
// profile, symmetry, arc direction, the three chosen axes, seven speeds and the finish and centre
// points. Logic without a user interface: the Advanced Feature dialog applies it to its controls.
#include "state/MotionTypes.h"

#include <array>
#include <cstdint>

namespace tarvo::interpolation {

enum class InterpolationMode : std::int32_t { Linear2D, Linear3D, Circular };
using tarvo::AccMode;
using tarvo::AccSymmetry;
enum class ArcMode : std::int32_t { CW, CCW };
using tarvo::MoveDirection;

// The twelve values of the parameter and point boxes.
struct InterpolationValues {
    std::int32_t VSV = 0, VV = 0, VA = 0, VD = 0, VK = 0, VL = 0, VAO = 0;
    std::int32_t FP1 = 0, FP2 = 0, FP3 = 0, CP1 = 0, CP2 = 0;
    friend bool operator==(const InterpolationValues&, const InterpolationValues&) = default;
};

// One slot's record; all zero until its module is first shown.
struct InterpolationSettings {
    InterpolationMode mode = InterpolationMode::Linear2D;
    AccMode accMode = AccMode::Const;
    AccSymmetry symmetry = AccSymmetry::Sym;
    ArcMode arcMode = ArcMode::CW;
    std::int32_t axis1Index = 0;  // 0..3 = X..U in the Axis1 box; -1 no selection
    std::int32_t axis2Index = 0;
    std::int32_t axis3Index = 0;
    InterpolationValues values;
    friend bool operator==(const InterpolationSettings&, const InterpolationSettings&) = default;
};

// What a record holds the first time its module is shown.
InterpolationSettings defaultSettings();

// Blank while the six speed values VSV..VL are all 0 (VAO, the points and the choices do not count).
bool isBlank(const InterpolationSettings& s);

// The records of slots 1..7.
class InterpolationSettingsTable {
public:
    // The record of a slot; a slot outside 1..7 gets a record of its own that no module uses.
    InterpolationSettings& record(std::uint8_t slot);
    // Fills a blank record with the defaults.
    void PrepareSettings(std::uint8_t slot);

private:
    std::array<InterpolationSettings, 8> records_{};  // index 0: no slot
};

// The three chosen axes as axis masks (1, 2, 4, 8; 0 for a box with no selection).
struct AxisDisposition {
    std::int32_t a1 = 0, a2 = 0, a3 = 0;
    std::int32_t all() const { return a1 | a2 | a3; }
    bool anyEqual() const { return a1 == a2 || a1 == a3 || a2 == a3; }
};

// Mask of an axis box index: 0..3 give 1, 2, 4, 8; anything else (no selection) 0.
std::int32_t axisMaskOfIndex(std::int32_t index);

inline constexpr const char* kDuplicateAxesMessage =
    "In options of Axis Disposition, any two cannot be the same!!";
inline constexpr const char* kDuplicateAxesCaption = "Error";

// Box n (1..3) now shows `index`: stores it in the record, sets the box's mask, and tells whether
// the box's own duplicate test finds an equal axis (box 2 against box 1; box 3 against boxes 1
// and 2; box 1 and a box with no selection are never tested). The choice stays in any case.
bool ReadAxisBox(InterpolationSettings& s, AxisDisposition& d, int box, std::int32_t index);
// The masks of all three boxes, without tests.
AxisDisposition axisDispositionOf(const InterpolationSettings& s);

// Recording a choice. Circular also sets the T-curve profile; Linear3D also sets the third box to
// "Z-Axis" (the dialog then re-reads that box).
void chooseMode(InterpolationSettings& s, InterpolationMode mode);
void chooseAccMode(InterpolationSettings& s, AccMode acc);
void chooseSymmetry(InterpolationSettings& s, AccSymmetry sym);
void chooseArcMode(InterpolationSettings& s, ArcMode arc);

// Which inputs of the dialog are usable for a combination.
struct ParameterEnabling {
    bool VSV = false, VV = false, VA = false, VD = false, VK = false, VL = false, VAO = false;
    bool modeRadios = true, accModeRadios = false, symmetryRadios = false, arcRadios = false;
    bool axis1 = true, axis2 = true, axis3 = false;
    bool FP1 = true, FP2 = true, FP3 = false, CP1 = false, CP2 = false;
    friend bool operator==(const ParameterEnabling&, const ParameterEnabling&) = default;
};
ParameterEnabling parameterEnabling(InterpolationMode mode, AccMode acc, AccSymmetry sym);

// The module's interpolation speed profile, 0..11, given to VECTOR_SPEED.
int vectorSpeedMode(InterpolationMode mode, AccMode acc, AccSymmetry sym);

} // namespace tarvo::interpolation
