#pragma once
// Advanced Feature dialog (template 131): linear and circular interpolation on a four-axis module.
#include "platform/ui/Template.h"

namespace tarvo::layout::advanced_feature {

inline constexpr int kTemplateId = 131;

inline constexpr int kTree = 1006;
inline constexpr int kCommandList = 1121;

// Interpolation Mode radio group.
inline constexpr int kLinear2D = 1095;
inline constexpr int kLinear3D = 1096;
inline constexpr int kCircular = 1097;

// Acc Mode radio group.
inline constexpr int kConst = 1098;
inline constexpr int kTCurve = 1099;
inline constexpr int kSCurve = 1100;

// Axis Disposition: the axis chosen for Axis1, Axis2 and Axis3.
inline constexpr int kAxis1 = 1103;
inline constexpr int kAxis2 = 1104;
inline constexpr int kAxis3 = 1105;

// Arc Mode and Acc/Dec Sym radio groups.
inline constexpr int kArcCw = 1101;
inline constexpr int kArcCcw = 1102;
inline constexpr int kSym = 1042;
inline constexpr int kAsym = 1043;

// Parameters: VSV, VV, VA, VD, VK, VL, VAO.
inline constexpr int kStartVelocity = 1044;
inline constexpr int kDriveVelocity = 1045;
inline constexpr int kAcceleration = 1046;
inline constexpr int kDeceleration = 1047;
inline constexpr int kJerk = 1048;
inline constexpr int kDeceleratingRate = 1049;
inline constexpr int kOffsetPulse = 1051;

// Finish points FP1..FP3 and centre points CP1, CP2.
inline constexpr int kFinishPoint1 = 1113;
inline constexpr int kFinishPoint2 = 1111;
inline constexpr int kFinishPoint3 = 1109;
inline constexpr int kCenterPoint1 = 1114;
inline constexpr int kCenterPoint2 = 1112;

// Position status (read-only): LP1..LP3, EP1..EP3.
inline constexpr int kLogicPosition1 = 1119;
inline constexpr int kLogicPosition2 = 1117;
inline constexpr int kLogicPosition3 = 1115;
inline constexpr int kEncoderPosition1 = 1120;
inline constexpr int kEncoderPosition2 = 1118;
inline constexpr int kEncoderPosition3 = 1116;
inline constexpr int kClearPositions = 1136;

// Bottom row buttons.
inline constexpr int kBackward = 1062;  // "CCW" in the circular mode
inline constexpr int kStop = 1123;
inline constexpr int kForward = 1065;   // "CW" in the circular mode
inline constexpr int kServo = 1074;
inline constexpr int kReturn = 1001;

// Clickable pictures over the left end of the bottom buttons.
inline constexpr int kBackwardIcon = 1130;
inline constexpr int kStopIcon = 1064;
inline constexpr int kForwardIcon = 1131;
inline constexpr int kServoIcon = 1132;
inline constexpr int kReturnIcon = 1133;

// Hidden picture stores, whose images are copied onto the visible pictures.
inline constexpr int kForwardStore = 1124;       // green right arrow
inline constexpr int kBackwardStore = 1125;      // blue left arrow
inline constexpr int kServoOffStore = 1126;      // grey drum
inline constexpr int kCounterClockwiseStore = 1127;
inline constexpr int kClockwiseStore = 1128;
inline constexpr int kServoOnStore = 1129;       // red drum

// Images.
inline constexpr int kBitmapBackward = 142;      // blue left arrow
inline constexpr int kBitmapStop = 136;          // red stop sign
inline constexpr int kBitmapForward = 144;       // green right arrow
inline constexpr int kBitmapServoOn = 141;       // red drum
inline constexpr int kBitmapServoOff = 140;      // grey drum
inline constexpr int kBitmapCounterClockwise = 166;
inline constexpr int kBitmapClockwise = 167;
inline constexpr int kIconReturn = 150;          // circular arrows
inline constexpr int kModuleIcon = 152;          // tree image 0
inline constexpr int kAxisIcon = 153;            // tree image 1

const ui::DialogTemplate& dialogTemplate();

} // namespace tarvo::layout::advanced_feature
