#pragma once
// The one record that the main window and the three working dialogs share. Plain data: every
// dialog reads and writes it directly, on the one UI thread.
#include <array>
#include <cstdint>
#include <string>

namespace tarvo {

struct AppState {
    std::array<std::uint8_t, 8> moduleCodes{};   // by slot 1..7; index 0 stands for no slot
    std::array<std::string, 8> moduleLabels{};   // by slot; set for recognised modules only
    std::uint8_t currentSlot = 0;                // card number of every library call
    std::int32_t axisIndex = 0;                  // 0..3 = X..U; the axis count = whole module
    std::int32_t axisMask = 0;                   // 1, 2, 4, 8; 3 or 15 for a whole module
    std::string selectedModuleText;
    std::string selectedAxisText;
    bool selectionIsModule = true;
    bool configSelectionChanged = false;
    bool basicSelectionChanged = false;
    bool advancedSelectionChanged = false;
    bool settingsSaved = false;                  // never set back to false
};

} // namespace tarvo
