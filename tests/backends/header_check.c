/* The interface header is plain C: it compiles as C99 without warnings. */
#include "platform/motion/backend/tarvo_backend.h"

int32_t (*const tarvo_header_check_fn)(uint8_t, uint8_t, int32_t) = &tarvo_mcx4H_SET_AO;
