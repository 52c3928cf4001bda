#include "platform/motion/sim/Inputs.h"

#include <cctype>
#include <string>

namespace tarvo::motion::sim {

namespace {
// Indexed by the value of Input, so the order must follow the enumerators; parseInputName turns a
// position back into an Input the same way.
constexpr std::array<const char*, kInputCount> kNames{"LMT+", "LMT-", "NHOME", "HOME", "Z", "EMG", "ALM", "INP"};
} // namespace

const char* inputName(Input input) { return kNames[static_cast<std::size_t>(input)]; }

std::optional<Input> parseInputName(std::string_view name) {
    std::string upper;
    // toupper is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "INDEX") return Input::Index;
    for (int i = 0; i < kInputCount; ++i)
        if (upper == kNames[static_cast<std::size_t>(i)]) return static_cast<Input>(i);
    return std::nullopt;
}

const char* forceName(Force force) {
    switch (force) {
    case Force::Wired: return "wired";
    case Force::On: return "on";
    case Force::Off: return "off";
    }
    return "?";
}

std::optional<Force> parseForceName(std::string_view name) {
    for (Force f : {Force::Wired, Force::On, Force::Off})
        if (name == forceName(f)) return f;
    return std::nullopt;
}

std::uint16_t statusWord(Family family, const ActiveSignals& s) {
    std::uint16_t w = 0;
    auto put = [&](bool on, std::uint16_t bit) {
        if (on) w = static_cast<std::uint16_t>(w | bit);
    };
    if (family == Family::mcx2MF) {
        const bool stopSignal = s[Input::Emg] || s[Input::Alarm] || s[Input::LimitPlus] || s[Input::LimitMinus];
        // The dialog's two-axis rule reads a set bit 0 before the stop signals' bits: HOME shows
        // only while no stop signal is active, or EMG, ALM and the limits would not light.
        put(s[Input::Home] && !stopSignal, di2::kHome);
        put(!stopSignal, di2::kReady);
        put(s[Input::Emg], di2::kEmg);
        put(s[Input::Alarm], di2::kAlarm);
        put(s[Input::NearHome], di2::kNearHome);
        put(s[Input::LimitPlus], di2::kLimitPlus);
        put(s[Input::LimitMinus], di2::kLimitMinus);
        put(s.busy, di2::kDrive);
        put(s[Input::InPosition], di2::kInPosition);
        put(s[Input::Index], di2::kIndex);
        return w;
    }
    // Here HOME does not depend on the stop signals: HOME with LMT+ gives 0x22, where the two-axis
    // word gives only 0x20.
    put(s.busy, di4::kDrive);
    put(s[Input::LimitPlus], di4::kLimitPlus);
    put(s[Input::LimitMinus], di4::kLimitMinus);
    put(s[Input::Emg], di4::kEmg);
    put(s[Input::Alarm], di4::kAlarm);
    put(s[Input::Home], di4::kHome);
    put(s[Input::NearHome], di4::kNearHome);
    put(s[Input::Index], di4::kIndex);
    put(s[Input::InPosition], di4::kInPosition);
    return w;
}

ActiveSignals signalsOf(Family family, std::uint16_t w) {
    ActiveSignals s;
    auto set = [&](Input in, std::uint16_t bit) { s.active[static_cast<std::size_t>(in)] = (w & bit) != 0; };
    if (family == Family::mcx2MF) {
        set(Input::Home, di2::kHome);
        set(Input::Emg, di2::kEmg);
        set(Input::Alarm, di2::kAlarm);
        set(Input::NearHome, di2::kNearHome);
        set(Input::LimitPlus, di2::kLimitPlus);
        set(Input::LimitMinus, di2::kLimitMinus);
        set(Input::InPosition, di2::kInPosition);
        set(Input::Index, di2::kIndex);
        s.busy = (w & di2::kDrive) != 0;
        return s;
    }
    set(Input::LimitPlus, di4::kLimitPlus);
    set(Input::LimitMinus, di4::kLimitMinus);
    set(Input::Emg, di4::kEmg);
    set(Input::Alarm, di4::kAlarm);
    set(Input::Home, di4::kHome);
    set(Input::NearHome, di4::kNearHome);
    set(Input::Index, di4::kIndex);
    set(Input::InPosition, di4::kInPosition);
    s.busy = (w & di4::kDrive) != 0;
    return s;
}

} // namespace tarvo::motion::sim
