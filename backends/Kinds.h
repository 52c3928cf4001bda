#pragma once
// The argument kinds of the operations table as plain names, once per family's widths, so that a
// backend can define its functions from the table: inside a namespace that uses mfKinds or
// hKinds, `TARVO_SIG_CAV` reads `(Card a0, Axis a1, Val a2)` with that family's types. Each
// definition is checked against the declaration of tarvo_backend.h.
#include "platform/motion/Families.h"

namespace tarvo::backends {

#define TARVO_KINDS(W)                                                                                 \
    using Card = W::Card;                                                                             \
    using Slot = W::Slot;                                                                             \
    using Axis = W::Axis;                                                                             \
    using Opt = W::Opt;                                                                               \
    using Val = W::Val;                                                                               \
    using Filt = W::Filt;                                                                             \
    using Offs = W::Offs;                                                                             \
    using Mode = W::Mode;                                                                             \
    using Mode16 = W::Mode16;                                                                         \
    using VMode = W::VMode;

namespace mfKinds {
TARVO_KINDS(motion::MfWidths)
}
namespace hKinds {
TARVO_KINDS(motion::HWidths)
}

#undef TARVO_KINDS

} // namespace tarvo::backends
