#pragma once
// Configuration dialog (template 129): module tree, command list and the per-axis hardware
// settings, with the file and navigation buttons along the bottom.
#include "platform/ui/Template.h"

namespace tarvo::layout::configuration {

inline constexpr int kTemplateId = 129;

// Navigation and file buttons, each with a clickable icon over its left end.
inline constexpr int kSwitchToTestIcon = 1148;
inline constexpr int kLoadConfigIcon = 1137;
inline constexpr int kSaveConfigIcon = 1138;
inline constexpr int kReturnIcon = 1082;
inline constexpr int kReturn = 1001;
inline constexpr int kSwitchToTest = 1007;
inline constexpr int kLoadConfig = 1134;
inline constexpr int kSaveConfig = 1135;

inline constexpr int kTree = 1004;
inline constexpr int kCommandList = 1010;

// Hardware signal settings.
inline constexpr int kPulseMode = 1009;
inline constexpr int kEncoderMode = 1011;
inline constexpr int kServoOn = 1012;
inline constexpr int kLimitLogic = 1013;
inline constexpr int kHomeLogic = 1014;
inline constexpr int kNearHomeLogic = 1015;
inline constexpr int kZPhaseLogic = 1016;
inline constexpr int kLimitStopMode = 1017;

// Input signal settings.
inline constexpr int kInpEnable = 1018;
inline constexpr int kInpLogic = 1019;
inline constexpr int kAlarmEnable = 1020;
inline constexpr int kAlarmLogic = 1021;

// Input signal filter: one box per filtered input group, and the delay time.
inline constexpr int kFilterEmgLmtOrgSd = 1022;
inline constexpr int kFilterIndex = 1023;
inline constexpr int kFilterInpAlm = 1024;
inline constexpr int kFilterExp = 1025;
inline constexpr int kFilterIn3 = 1026;
inline constexpr int kFilterDelay = 1027;

// Other settings.
inline constexpr int kVringEnable = 1028;
inline constexpr int kAvtriEnable = 1029;
inline constexpr int kMaxVEnable = 1030;
inline constexpr int kRingCounterValue = 1031;
inline constexpr int kSetRingCounter = 1032;
inline constexpr int kMaxSpeedValue = 1033;
inline constexpr int kSetMaxSpeed = 1034;

// Images.
inline constexpr int kIconSwitchToTest = 151;
inline constexpr int kIconLoadConfig = 159;
inline constexpr int kIconSaveConfig = 158;
inline constexpr int kIconReturn = 150;
inline constexpr int kModuleIcon = 152;        // tree image 0
inline constexpr int kAxisIcon = 153;          // tree image 1
inline constexpr int kCommandIconSmall = 133;  // command list, 16 x 16
inline constexpr int kCommandIconLarge = 134;  // command list, 32 x 32

const ui::DialogTemplate& dialogTemplate();

} // namespace tarvo::layout::configuration
