#pragma once
// Configuration images for the tarvo-config tests.
#include "state/ConfigTable.h"

#include <cstdint>
#include <random>

namespace tarvo::testing {

// A table as the Configuration dialog leaves it after every setting was made on `slot`
// (`axes` axes), with values that differ between axes.
inline config::ConfigTable dialogTable(int slot, int axes) {
    config::ConfigTable t;
    for (int a = 0; a < axes; ++a)
        t.updateAxisRecord(slot, a, [a](config::AxisConfig& c) {
            c.pulseModeSet = 1;
            c.pulseMode = (a + 2) % 6;
            c.maxVEnabled = 1;
            c.maxV = 150000 + a;
            c.limitSet = 1;
            c.limitPlusLogic = c.limitMinusLogic = a % 2;
            c.limitStopModeSet = 1;
            c.limitStopMode = 1;
            c.nearHomeSet = 1;
            c.nearHomeLogic = 1;
            c.homeSet = 1;
            c.homeLogic = (a + 1) % 2;
            c.encoderSet = 1;
            c.encoderChoice = 3 - a % 4;
            c.zPhaseLogic = 1;
            c.servoOn = 1;
            c.alarmEnabled = 1;
            c.alarmLogic = 1;
            c.inpEnabled = 1;
            c.inpLogic = 1;
            c.filterSet = 1;
            c.filterInputs = 1 << a | 16;
            c.filterDelay = 7 - a;
            c.vringEnabled = 1;
            c.vringValue = -5000 * (a + 1);
            c.avtriEnabled = 1;
        });
    return t;
}

// Every setting made on every axis of slots 1..7.
inline config::ConfigTable fullDialogTable() {
    config::ConfigTable t;
    for (int s = 1; s <= 7; ++s) {
        const config::ConfigTable d = dialogTable(s, 4);
        for (int a = 0; a < 4; ++a) t.storeAxisRecord(s, a, d.axisRecord(s, a));
    }
    return t;
}

// Random bytes, every one of them or only `density` of them not zero.
inline config::ConfigTable randomTable(std::mt19937& rng, double density) {
    config::ConfigTable t;
    std::bernoulli_distribution set(density);
    std::uniform_int_distribution<int> byte(1, 255);
    for (auto& b : t.bytes)
        if (set(rng)) b = static_cast<std::uint8_t>(byte(rng));
    return t;
}

} // namespace tarvo::testing
