/* The Tarvo backend interface: what a library implements so that Tarvo drives the motion modules
 * through it. Plain C, fixed-width types; every function is looked up by name when the backend is
 * loaded, and a backend that lacks one is refused. See docs/backends.md.
 *
 * Made from the program's operations table by `tarvo-backend-header`; do not edit by hand. */
#ifndef TARVO_BACKEND_H
#define TARVO_BACKEND_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TARVO_BACKEND_ABI_VERSION 1u

#if defined(__GNUC__)
#define TARVO_BACKEND_EXPORT __attribute__((visibility("default")))
#else
#define TARVO_BACKEND_EXPORT
#endif

/* The host's time is virtual: it passes only in pause_ms (tests, tarvo-script). */
#define TARVO_HOST_VIRTUAL_CLOCK 1u

/* What the program gives a backend at open; valid until close. The callbacks may be called only
 * from inside a call of the program's thread. */
typedef struct tarvo_host {
    uint32_t abi_version;                        /* TARVO_BACKEND_ABI_VERSION */
    uint32_t flags;                              /* TARVO_HOST_VIRTUAL_CLOCK */
    void *context;                               /* passed back to the callbacks */
    int64_t (*now_ms)(void *context);            /* the program's clock, ms; never goes back */
    void (*pause_ms)(void *context, int32_t ms); /* lets ms pass; the desktop keeps painting */
} tarvo_host;

/* The interface version the backend implements (a variable: read without calling anything). */
extern TARVO_BACKEND_EXPORT const uint32_t tarvo_backend_abi_version;
/* A short name and a version, for the program's messages and the trace file. */
TARVO_BACKEND_EXPORT const char *tarvo_backend_name(void);
TARVO_BACKEND_EXPORT const char *tarvo_backend_version(void);
/* Opens the backend: NULL when it is ready, else why not (the program does not start). */
TARVO_BACKEND_EXPORT const char *tarvo_backend_open(const tarvo_host *host);
/* The last call: the program ends. */
TARVO_BACKEND_EXPORT void tarvo_backend_close(void);

/* The backplane slot library. */
TARVO_BACKEND_EXPORT uint32_t tarvo_GetSlotAddr(uint8_t slot);
TARVO_BACKEND_EXPORT uint8_t tarvo_IoReadByte(uint32_t address);

/* Two-axis library (mcx2MF_). */
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_REGISTRATION(uint8_t card, uint8_t slot);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_RESET_CARD(uint8_t card);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_PULSE_MODE(uint8_t card, uint16_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_HOME_EDGE(uint8_t card, uint16_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_NHOME(uint8_t card, uint16_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_LIMITSTOP_MODE(uint8_t card, uint16_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_HLMT(uint8_t card, uint16_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_INPOS(uint8_t card, uint16_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_ALARM(uint8_t card, uint16_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_ENCODER(uint8_t card, uint16_t axis, uint8_t opt1, uint8_t opt2, uint8_t opt3);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_FILTER(uint8_t card, uint16_t axis, uint16_t filter1, uint16_t filter2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_MAX_V(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_VRING_ENABLE(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_SV(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_V(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_A(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_D(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_K(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_LP(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_EP(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_NORMAL_SPEED(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_FIXED_MOVE(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_CONTINUE_MOVE(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_EXD_MP(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SET_AO(uint8_t card, uint16_t axis, int16_t offset);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_VRING_DISABLE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_AVTRI_ENABLE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_AVTRI_DISABLE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SERVO_ON(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_SERVO_OFF(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_EXD_DISABLE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_STOP_SLOWLY(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_GET_LP(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_GET_EP(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_GET_CV(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_GET_DI_ALL(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_GET_ERROR_CODE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_CLEAR_STOP(uint8_t card);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx2MF_AUTO_HOME(uint8_t card, uint16_t axis, uint16_t mode1, uint16_t mode2, uint16_t mode3, uint16_t mode4, int32_t v1, int32_t v2, int32_t v3, int32_t v4);

/* Four-axis MF library (mcx4MF_). */
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_REGISTRATION(uint8_t card, uint8_t slot);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_RESET_CARD(uint8_t card);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_PULSE_MODE(uint8_t card, uint16_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_HOME_EDGE(uint8_t card, uint16_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_NHOME(uint8_t card, uint16_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_LIMITSTOP_MODE(uint8_t card, uint16_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_HLMT(uint8_t card, uint16_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_INPOS(uint8_t card, uint16_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_ALARM(uint8_t card, uint16_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_ENCODER(uint8_t card, uint16_t axis, uint8_t opt1, uint8_t opt2, uint8_t opt3);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_FILTER(uint8_t card, uint16_t axis, uint16_t filter1, uint16_t filter2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_MAX_V(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_VRING_ENABLE(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_SV(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_V(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_A(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_D(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_K(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_LP(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_EP(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_NORMAL_SPEED(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_FIXED_MOVE(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_CONTINUE_MOVE(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_EXD_MP(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_AO(uint8_t card, uint16_t axis, int16_t offset);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_VRING_DISABLE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_AVTRI_ENABLE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_AVTRI_DISABLE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SERVO_ON(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SERVO_OFF(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_EXD_DISABLE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_STOP_SLOWLY(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_GET_LP(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_GET_EP(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_GET_CV(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_GET_DI_ALL(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_GET_ERROR_CODE(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_CLEAR_STOP(uint8_t card);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_L(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_HV(uint8_t card, uint16_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_HOME_MODE(uint8_t card, uint16_t axis, uint16_t mode1, uint16_t mode2, uint16_t mode3, uint16_t mode4, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_HOME_START(uint8_t card, uint16_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_AXIS_ASSIGN(uint8_t card, uint16_t axis1, uint16_t axis2, uint16_t axis3);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_VECTOR_SPEED(uint8_t card, uint8_t mode);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_VSV(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_VV(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_VA(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_VD(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_VK(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_VL(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_SET_VAO(uint8_t card, int16_t offset);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_LINE_2D(uint8_t card, int32_t v1, int32_t v2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_LINE_3D(uint8_t card, int32_t v1, int32_t v2, int32_t v3);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_ARC_CW(uint8_t card, int32_t v1, int32_t v2, int32_t v3, int32_t v4);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_ARC_CCW(uint8_t card, int32_t v1, int32_t v2, int32_t v3, int32_t v4);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_CIRCLE_CW(uint8_t card, int32_t v1, int32_t v2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_CIRCLE_CCW(uint8_t card, int32_t v1, int32_t v2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4MF_HOME_WAIT(uint8_t card, uint16_t axis);

/* Four-axis H library (mcx4H_). */
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_REGISTRATION(uint8_t card, uint8_t slot);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_RESET_CARD(uint8_t card);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_PULSE_MODE(uint8_t card, uint8_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_HOME_EDGE(uint8_t card, uint8_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_NHOME(uint8_t card, uint8_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_LIMITSTOP_MODE(uint8_t card, uint8_t axis, uint8_t opt);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_HLMT(uint8_t card, uint8_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_INPOS(uint8_t card, uint8_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_ALARM(uint8_t card, uint8_t axis, uint8_t opt1, uint8_t opt2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_ENCODER(uint8_t card, uint8_t axis, uint8_t opt1, uint8_t opt2, uint8_t opt3);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_FILTER(uint8_t card, uint8_t axis, uint8_t filter1, uint8_t filter2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_MAX_V(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_VRING_ENABLE(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_SV(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_V(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_A(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_D(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_K(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_LP(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_EP(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_NORMAL_SPEED(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_FIXED_MOVE(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_CONTINUE_MOVE(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_EXD_MP(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_AO(uint8_t card, uint8_t axis, int32_t offset);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_VRING_DISABLE(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_AVTRI_ENABLE(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_AVTRI_DISABLE(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SERVO_ON(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SERVO_OFF(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_EXD_DISABLE(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_STOP_SLOWLY(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_GET_LP(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_GET_EP(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_GET_CV(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_GET_DI_ALL(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_GET_ERROR_CODE(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_CLEAR_STOP(uint8_t card);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_L(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_HV(uint8_t card, uint8_t axis, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_HOME_MODE(uint8_t card, uint8_t axis, uint8_t mode1, uint8_t mode2, uint8_t mode3, uint8_t mode4, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_HOME_START(uint8_t card, uint8_t axis);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_AXIS_ASSIGN(uint8_t card, uint8_t axis1, uint8_t axis2, uint8_t axis3);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_VECTOR_SPEED(uint8_t card, uint8_t mode);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_VSV(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_VV(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_VA(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_VD(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_VK(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_VL(uint8_t card, int32_t v);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_SET_VAO(uint8_t card, int32_t offset);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_LINE_2D(uint8_t card, int32_t v1, int32_t v2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_LINE_3D(uint8_t card, int32_t v1, int32_t v2, int32_t v3);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_ARC_CW(uint8_t card, int32_t v1, int32_t v2, int32_t v3, int32_t v4);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_ARC_CCW(uint8_t card, int32_t v1, int32_t v2, int32_t v3, int32_t v4);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_CIRCLE_CW(uint8_t card, int32_t v1, int32_t v2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_CIRCLE_CCW(uint8_t card, int32_t v1, int32_t v2);
TARVO_BACKEND_EXPORT int32_t tarvo_mcx4H_STOP_WAIT(uint8_t card, uint8_t axis);

#ifdef __cplusplus
}
#endif

#endif /* TARVO_BACKEND_H */
