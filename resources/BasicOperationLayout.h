#pragma once
// Basic Operation dialog (template 130): single-axis moves, homing and live status of one axis.
#include "platform/ui/Template.h"

#include <array>

namespace tarvo::layout::basic_operation {

inline constexpr int kTemplateId = 130;

inline constexpr int kTree = 1005;
inline constexpr int kCommandList = 1035;

// Acc Mode, Driving Mode and Acc/Dec Sym radio groups.
inline constexpr int kTCurve = 1036;
inline constexpr int kSCurve = 1037;
inline constexpr int kPointToPoint = 1038;
inline constexpr int kContinuous = 1039;
inline constexpr int kManualPulser = 1040;
inline constexpr int kHome = 1041;
inline constexpr int kSym = 1042;
inline constexpr int kAsym = 1043;

// Parameters: SV, V, A, D, K, L, P, AO, and the on-the-fly change buttons.
inline constexpr int kStartVelocity = 1044;
inline constexpr int kDriveVelocity = 1045;
inline constexpr int kAcceleration = 1046;
inline constexpr int kDeceleration = 1047;
inline constexpr int kJerk = 1048;
inline constexpr int kDeceleratingRate = 1049;
inline constexpr int kOutputPulse = 1050;
inline constexpr int kOffsetPulse = 1051;
inline constexpr int kOnFlyVelocity = 1052;
inline constexpr int kOnFlyAcceleration = 1053;
inline constexpr int kOnFlyPulse = 1054;

// Home settings.
inline constexpr int kHomeMode = 1055;
inline constexpr int kHomeSpeed = 1056;  // HV

// Axis status.
inline constexpr int kLogicPosition = 1057;
inline constexpr int kEncoderPosition = 1058;
inline constexpr int kPositionError = 1059;
inline constexpr int kCurrentSpeed = 1060;
inline constexpr int kClearPositions = 1061;

// Signal lamps.
inline constexpr int kLampLimitMinus = 1083;      // LMT-
inline constexpr int kLampSoftLimitMinus = 1084;  // SLMT-
inline constexpr int kLampHome = 1076;            // HOME
inline constexpr int kLampNearHome = 1086;        // NHOME
inline constexpr int kLampSoftLimitPlus = 1087;   // SLMT+
inline constexpr int kLampLimitPlus = 1088;       // LMT+
inline constexpr int kLampDrive = 1089;           // DRV
inline constexpr int kLampReady = 1090;           // RDY
inline constexpr int kLampAlarm = 1091;           // ALM
inline constexpr int kLampEmergency = 1092;       // EMG
inline constexpr std::array<int, 10> kLamps{
    kLampLimitMinus, kLampSoftLimitMinus, kLampHome,  kLampNearHome, kLampSoftLimitPlus,
    kLampLimitPlus,  kLampDrive,          kLampReady, kLampAlarm,    kLampEmergency};

// Bottom row buttons.
inline constexpr int kBackward = 1062;
inline constexpr int kStop = 1064;  // also HOME in the home driving mode
inline constexpr int kForward = 1065;
inline constexpr int kServo = 1066;
inline constexpr int kSwitchToConfiguration = 1007;
inline constexpr int kReturn = 1001;

// Clickable pictures over the left end of the bottom buttons.
inline constexpr int kBackwardPicture = 1079;
inline constexpr int kForwardPicture = 1080;
inline constexpr int kStopPicture = 1063;
inline constexpr int kServoPicture = 1081;
inline constexpr int kSwitchToConfigurationIcon = 1149;
inline constexpr int kReturnIcon = 1082;

// Blank, permanently disabled buttons filling the gaps of the bottom rows.
inline constexpr int kGapLeftOfBackward = 1144;
inline constexpr int kGapBackwardStop = 1143;
inline constexpr int kGapStopForward = 1145;
inline constexpr int kGapRightOfForward = 1146;
inline constexpr int kGapSwitchServo = 1140;
inline constexpr int kGapServoReturn = 1139;

// Hidden picture stores, whose images are copied onto the visible pictures.
inline constexpr int kStopLiveStore = 1072;
inline constexpr int kStopGreyStore = 1067;
inline constexpr int kHomeLiveStore = 1085;
inline constexpr int kHomeGreyStore = 1075;
inline constexpr int kBackwardLiveStore = 1070;
inline constexpr int kBackwardGreyStore = 1069;
inline constexpr int kForwardLiveStore = 1071;
inline constexpr int kForwardGreyStore = 1068;
inline constexpr int kServoLitStore = 1074;
inline constexpr int kServoUnlitStore = 1073;
inline constexpr int kLampOnStore = 1093;
inline constexpr int kLampOffStore = 1094;

// Images.
inline constexpr int kBitmapStop = 136;          // red stop sign
inline constexpr int kBitmapStopGrey = 138;
inline constexpr int kBitmapHome = 139;          // coloured house
inline constexpr int kBitmapHomeGrey = 146;
inline constexpr int kBitmapBackward = 142;      // blue left arrow
inline constexpr int kBitmapBackwardGrey = 143;
inline constexpr int kBitmapForward = 144;       // green right arrow
inline constexpr int kBitmapForwardGrey = 145;
inline constexpr int kBitmapServoLit = 141;      // lit drum
inline constexpr int kBitmapServoUnlit = 140;
inline constexpr int kBitmapLampOn = 148;        // red lamp
inline constexpr int kBitmapLampOff = 147;       // black lamp
inline constexpr int kIconSwitchToConfiguration = 151;
inline constexpr int kIconReturn = 150;
inline constexpr int kModuleIcon = 152;          // tree image 0
inline constexpr int kAxisIcon = 153;            // tree image 1

const ui::DialogTemplate& dialogTemplate();

} // namespace tarvo::layout::basic_operation
