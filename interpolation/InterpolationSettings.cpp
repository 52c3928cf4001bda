/*
 * Holds the rules of the interpolation choices: the defaults of a slot's record, the axis masks
 * and their duplicate test, which inputs are usable, and the number of the speed profile. A record
 * is prepared before it is shown; after that the choose functions and ReadAxisBox change it.
 * parameterEnabling and vectorSpeedMode work from the choices passed in and keep no state.
 */
#include "interpolation/InterpolationSettings.h"

namespace tarvo::interpolation {

InterpolationSettings defaultSettings() {
    InterpolationSettings s;
    s.mode = InterpolationMode::Linear2D;
    s.accMode = AccMode::Const;
    s.symmetry = AccSymmetry::Sym;
    s.arcMode = ArcMode::CW;
    s.axis1Index = 0;
    s.axis2Index = 1;
    s.axis3Index = 2;
    InterpolationValues& v = s.values;
    // At least one of VSV to VL has to stay non-zero here, or the record would still count as
    // blank and be filled again at each showing.
    v.VSV = 500;
    v.VV = 2000;
    v.VA = 1000;
    v.VD = 500;
    v.VK = 500;
    v.VL = 10000;
    v.VAO = 20;
    v.FP1 = 10000;
    v.FP2 = 5000;
    v.FP3 = 2000;
    v.CP1 = 10000;
    v.CP2 = 0;
    return s;
}

bool isBlank(const InterpolationSettings& s) {
    const InterpolationValues& v = s.values;
    return v.VSV == 0 && v.VV == 0 && v.VA == 0 && v.VD == 0 && v.VK == 0 && v.VL == 0;
}

InterpolationSettings& InterpolationSettingsTable::record(std::uint8_t slot) {
    return records_[slot < records_.size() ? slot : 0];
}

void InterpolationSettingsTable::PrepareSettings(std::uint8_t slot) {
    InterpolationSettings& s = record(slot);
    // A record with the six speeds at 0 is replaced whole, its points and choices included.
    if (isBlank(s)) s = defaultSettings();
}

std::int32_t axisMaskOfIndex(std::int32_t index) {
    // The range test guards the shift, since -1 means no selection and shifting by a negative
    // count is undefined; index 3 gives 8.
    return index >= 0 && index <= 3 ? std::int32_t{1} << index : 0;
}

bool ReadAxisBox(InterpolationSettings& s, AxisDisposition& d, int box, std::int32_t index) {
    const std::int32_t mask = axisMaskOfIndex(index);
    switch (box) {
    case 1:
        s.axis1Index = index;
        d.a1 = mask;
        return false;
    case 2:
        s.axis2Index = index;
        d.a2 = mask;
        // Without the zero test, two boxes with no selection would be reported as duplicates.
        return mask != 0 && d.a2 == d.a1;
    case 3:
        s.axis3Index = index;
        d.a3 = mask;
        return mask != 0 && (d.a3 == d.a1 || d.a3 == d.a2);
    default:
        return false;
    }
}

AxisDisposition axisDispositionOf(const InterpolationSettings& s) {
    return {axisMaskOfIndex(s.axis1Index), axisMaskOfIndex(s.axis2Index), axisMaskOfIndex(s.axis3Index)};
}

void chooseMode(InterpolationSettings& s, InterpolationMode mode) {
    s.mode = mode;
    if (mode == InterpolationMode::Circular) s.accMode = AccMode::TCurve;
    if (mode == InterpolationMode::Linear3D) s.axis3Index = 2;
}

void chooseAccMode(InterpolationSettings& s, AccMode acc) { s.accMode = acc; }
void chooseSymmetry(InterpolationSettings& s, AccSymmetry sym) { s.symmetry = sym; }
void chooseArcMode(InterpolationSettings& s, ArcMode arc) { s.arcMode = arc; }

ParameterEnabling parameterEnabling(InterpolationMode mode, AccMode acc, AccSymmetry sym) {
    const bool circular = mode == InterpolationMode::Circular;
    const bool asym = sym == AccSymmetry::Asym;
    ParameterEnabling e;
    e.VV = true;
    if (circular) {
        e.VSV = e.VA = e.VAO = true;
        e.VD = asym;
    } else {
        switch (acc) {
        case AccMode::Const:
            // Constant speed uses a start velocity only in Linear3D, in line with profile 7, which
            // sends SET_VSV, while profile 0 sends none.
            e.VSV = mode == InterpolationMode::Linear3D;
            break;
        case AccMode::TCurve:
            e.VSV = e.VA = e.VAO = true;
            e.VD = asym;
            break;
        case AccMode::SCurve:
            e.VSV = e.VK = e.VAO = true;
            e.VL = asym;
            break;
        }
    }
    e.modeRadios = true;
    e.accModeRadios = !circular;
    // Circular moves keep the symmetry choice because it also picks between an arc and a full
    // circle.
    e.symmetryRadios = circular || acc != AccMode::Const;
    e.arcRadios = circular;
    e.axis1 = e.axis2 = e.FP1 = e.FP2 = true;
    e.axis3 = e.FP3 = mode == InterpolationMode::Linear3D;
    e.CP1 = e.CP2 = circular;
    return e;
}

int vectorSpeedMode(InterpolationMode mode, AccMode acc, AccSymmetry sym) {
    const bool asym = sym == AccSymmetry::Asym;
    switch (mode) {
    case InterpolationMode::Circular:
        return asym ? 6 : 5;
    case InterpolationMode::Linear2D:
    case InterpolationMode::Linear3D: {
        // Linear2D takes 0 to 4 and Linear3D 7 to 11, leaving 5 and 6 to the circular profiles;
        // Linear3D with an asymmetric S-curve gives 7 + 4 = 11.
        const int base = mode == InterpolationMode::Linear2D ? 0 : 7;
        switch (acc) {
        case AccMode::Const: return base;
        case AccMode::TCurve: return base + (asym ? 3 : 1);
        case AccMode::SCurve: return base + (asym ? 4 : 2);
        }
        break;
    }
    }
    return 0;
}

} // namespace tarvo::interpolation
