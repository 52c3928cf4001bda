#pragma once
// Main window (template 102): the splash picture and the three buttons that open the working
// dialogs, each with a small picture over its left end.
#include "platform/ui/Template.h"

namespace tarvo::layout::main_window {

inline constexpr int kTemplateId = 102;

// Controls.
inline constexpr int kConfiguration = 1000;
inline constexpr int kBasicOperation = 1001;
inline constexpr int kAdvancedFeature = 1002;
inline constexpr int kConfigurationIcon = 1140;
inline constexpr int kBasicPicture = 1143;           // grey until the settings are saved
inline constexpr int kAdvancedPicture = 1146;        // grey until the settings are saved
inline constexpr int kBasicPictureColoured = 1142;   // hidden store of the coloured form of 1143
inline constexpr int kAdvancedPictureColoured = 1144; // hidden store of the coloured form of 1146

// Images.
inline constexpr int kAppIcon = 128;
inline constexpr int kSplashBitmap = 165;
inline constexpr int kConfigurationIconImage = 160;  // circuit board
inline constexpr int kBitmapBasicColoured = 161;     // small building
inline constexpr int kBitmapBasicGrey = 162;
inline constexpr int kBitmapAdvancedColoured = 163;  // castle
inline constexpr int kBitmapAdvancedGrey = 164;

const ui::DialogTemplate& dialogTemplate();

} // namespace tarvo::layout::main_window
