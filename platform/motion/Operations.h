#pragma once
// The operations of the three motion library families, once, as data: name, argument kinds and the
// families that have them. Everything else in this folder (the family interfaces, the generic
// adapters, the call text) is generated from these lists, so a width cannot differ between them.
//
// Argument kinds (each family maps them to its own widths, see Families.h):
//   Card  card number (unsigned 8-bit)          Axis  axis mask (16-bit; 8-bit for mcx4H)
//   Opt   unsigned 8-bit option                 Val   signed 32-bit value
//   Filt  filter value (16-bit; 8-bit mcx4H)    Offs  offset (16-bit signed; 32-bit for mcx4H)
//   Mode  home mode (widths as Axis)            Mode16 16-bit home mode
//   VMode vector speed mode (unsigned 8-bit)    Slot  slot number (unsigned 8-bit)

// Signature shapes: a parameter list and the matching argument list.
#define TARVO_SIG_C (Card a0), (a0)
#define TARVO_SIG_CS (Card a0, Slot a1), (a0, a1)
#define TARVO_SIG_CA (Card a0, Axis a1), (a0, a1)
#define TARVO_SIG_CAO (Card a0, Axis a1, Opt a2), (a0, a1, a2)
#define TARVO_SIG_CAOO (Card a0, Axis a1, Opt a2, Opt a3), (a0, a1, a2, a3)
#define TARVO_SIG_CAOOO (Card a0, Axis a1, Opt a2, Opt a3, Opt a4), (a0, a1, a2, a3, a4)
#define TARVO_SIG_CAFF (Card a0, Axis a1, Filt a2, Filt a3), (a0, a1, a2, a3)
#define TARVO_SIG_CAV (Card a0, Axis a1, Val a2), (a0, a1, a2)
#define TARVO_SIG_CAOFFS (Card a0, Axis a1, Offs a2), (a0, a1, a2)
#define TARVO_SIG_HOMEMODE \
    (Card a0, Axis a1, Mode a2, Mode a3, Mode a4, Mode a5, Val a6), (a0, a1, a2, a3, a4, a5, a6)
#define TARVO_SIG_AUTOHOME                                                                    \
    (Card a0, Axis a1, Mode16 a2, Mode16 a3, Mode16 a4, Mode16 a5, Val a6, Val a7, Val a8, \
     Val a9),                                                                              \
        (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9)
#define TARVO_SIG_CAAA (Card a0, Axis a1, Axis a2, Axis a3), (a0, a1, a2, a3)
#define TARVO_SIG_CVM (Card a0, VMode a1), (a0, a1)
#define TARVO_SIG_CV (Card a0, Val a1), (a0, a1)
#define TARVO_SIG_COFFS (Card a0, Offs a1), (a0, a1)
#define TARVO_SIG_CVV (Card a0, Val a1, Val a2), (a0, a1, a2)
#define TARVO_SIG_CVVV (Card a0, Val a1, Val a2, Val a3), (a0, a1, a2, a3)
#define TARVO_SIG_CVVVV (Card a0, Val a1, Val a2, Val a3, Val a4), (a0, a1, a2, a3, a4)

// Operations of every family.
#define TARVO_MOTION_OPS_ALL(X)           \
    X(REGISTRATION, TARVO_SIG_CS)         \
    X(RESET_CARD, TARVO_SIG_C)            \
    X(SET_PULSE_MODE, TARVO_SIG_CAO)      \
    X(SET_HOME_EDGE, TARVO_SIG_CAO)       \
    X(SET_NHOME, TARVO_SIG_CAO)           \
    X(LIMITSTOP_MODE, TARVO_SIG_CAO)      \
    X(SET_HLMT, TARVO_SIG_CAOO)           \
    X(SET_INPOS, TARVO_SIG_CAOO)          \
    X(SET_ALARM, TARVO_SIG_CAOO)          \
    X(SET_ENCODER, TARVO_SIG_CAOOO)       \
    X(SET_FILTER, TARVO_SIG_CAFF)         \
    X(SET_MAX_V, TARVO_SIG_CAV)           \
    X(VRING_ENABLE, TARVO_SIG_CAV)        \
    X(SET_SV, TARVO_SIG_CAV)              \
    X(SET_V, TARVO_SIG_CAV)               \
    X(SET_A, TARVO_SIG_CAV)               \
    X(SET_D, TARVO_SIG_CAV)               \
    X(SET_K, TARVO_SIG_CAV)               \
    X(SET_LP, TARVO_SIG_CAV)              \
    X(SET_EP, TARVO_SIG_CAV)              \
    X(NORMAL_SPEED, TARVO_SIG_CAV)        \
    X(FIXED_MOVE, TARVO_SIG_CAV)          \
    X(CONTINUE_MOVE, TARVO_SIG_CAV)       \
    X(EXD_MP, TARVO_SIG_CAV)              \
    X(SET_AO, TARVO_SIG_CAOFFS)           \
    X(VRING_DISABLE, TARVO_SIG_CA)        \
    X(AVTRI_ENABLE, TARVO_SIG_CA)         \
    X(AVTRI_DISABLE, TARVO_SIG_CA)        \
    X(SERVO_ON, TARVO_SIG_CA)             \
    X(SERVO_OFF, TARVO_SIG_CA)            \
    X(EXD_DISABLE, TARVO_SIG_CA)          \
    X(STOP_SLOWLY, TARVO_SIG_CA)          \
    X(GET_LP, TARVO_SIG_CA)               \
    X(GET_EP, TARVO_SIG_CA)               \
    X(GET_CV, TARVO_SIG_CA)               \
    X(GET_DI_ALL, TARVO_SIG_CA)           \
    X(GET_ERROR_CODE, TARVO_SIG_CA)       \
    X(CLEAR_STOP, TARVO_SIG_C)

// Operations of both four-axis families.
#define TARVO_MOTION_OPS_FOUR_AXIS(X)     \
    X(SET_L, TARVO_SIG_CAV)               \
    X(SET_HV, TARVO_SIG_CAV)              \
    X(SET_HOME_MODE, TARVO_SIG_HOMEMODE)  \
    X(HOME_START, TARVO_SIG_CA)           \
    X(AXIS_ASSIGN, TARVO_SIG_CAAA)        \
    X(VECTOR_SPEED, TARVO_SIG_CVM)        \
    X(SET_VSV, TARVO_SIG_CV)              \
    X(SET_VV, TARVO_SIG_CV)               \
    X(SET_VA, TARVO_SIG_CV)               \
    X(SET_VD, TARVO_SIG_CV)               \
    X(SET_VK, TARVO_SIG_CV)               \
    X(SET_VL, TARVO_SIG_CV)               \
    X(SET_VAO, TARVO_SIG_COFFS)           \
    X(LINE_2D, TARVO_SIG_CVV)             \
    X(LINE_3D, TARVO_SIG_CVVV)            \
    X(ARC_CW, TARVO_SIG_CVVVV)            \
    X(ARC_CCW, TARVO_SIG_CVVVV)           \
    X(CIRCLE_CW, TARVO_SIG_CVV)           \
    X(CIRCLE_CCW, TARVO_SIG_CVV)

#define TARVO_MOTION_OPS_MCX2_ONLY(X) X(AUTO_HOME, TARVO_SIG_AUTOHOME)
#define TARVO_MOTION_OPS_MCX4MF_ONLY(X) X(HOME_WAIT, TARVO_SIG_CA)
#define TARVO_MOTION_OPS_MCX4H_ONLY(X) X(STOP_WAIT, TARVO_SIG_CA)

#define TARVO_MOTION_OPS_MCX2(X) TARVO_MOTION_OPS_ALL(X) TARVO_MOTION_OPS_MCX2_ONLY(X)
#define TARVO_MOTION_OPS_MCX4MF(X) \
    TARVO_MOTION_OPS_ALL(X) TARVO_MOTION_OPS_FOUR_AXIS(X) TARVO_MOTION_OPS_MCX4MF_ONLY(X)
#define TARVO_MOTION_OPS_MCX4H(X) \
    TARVO_MOTION_OPS_ALL(X) TARVO_MOTION_OPS_FOUR_AXIS(X) TARVO_MOTION_OPS_MCX4H_ONLY(X)

#define TARVO_MOTION_OPS_EVERY(X)                                            \
    TARVO_MOTION_OPS_ALL(X) TARVO_MOTION_OPS_FOUR_AXIS(X) TARVO_MOTION_OPS_MCX2_ONLY(X) \
        TARVO_MOTION_OPS_MCX4MF_ONLY(X) TARVO_MOTION_OPS_MCX4H_ONLY(X)

#include <cstdint>

namespace tarvo::motion {

enum class Family { mcx2MF, mcx4MF, mcx4H };

// Function-name prefix of a family: "mcx2MF_", "mcx4MF_", "mcx4H_".
const char* familyPrefix(Family family);

enum class Op {
#define TARVO_OP_ENUM(NAME, ...) NAME,
    TARVO_MOTION_OPS_EVERY(TARVO_OP_ENUM)
#undef TARVO_OP_ENUM
};

const char* opName(Op op);
bool familyHas(Family family, Op op);

// The calls that only read the module: a position, the speed, the inputs, the error code, or
// whether a search or stop has ended.
constexpr bool isRead(Op op) {
    switch (op) {
    case Op::GET_LP:
    case Op::GET_EP:
    case Op::GET_CV:
    case Op::GET_DI_ALL:
    case Op::GET_ERROR_CODE:
    case Op::HOME_WAIT:
    case Op::STOP_WAIT: return true;
    default: return false;
    }
}

} // namespace tarvo::motion
