#pragma once
// Adapters between the typed family interfaces and the one generic form of a call.
#include "platform/motion/Families.h"

namespace tarvo::motion {

#define TARVO_FORWARD_(NAME, PARAMS, ARGS) \
    std::int32_t NAME PARAMS override { return target_.handle(kFamily, Op::NAME, makeArgs ARGS); }
#define TARVO_FORWARD(NAME, ...) TARVO_FORWARD_(NAME, __VA_ARGS__)

// Each family interface, implemented by passing every call to a CallHandler.
class GenericMcx2 final : public Mcx2Library {
public:
    explicit GenericMcx2(CallHandler& target) : target_(target) {}
    TARVO_MOTION_OPS_MCX2(TARVO_FORWARD)
private:
    CallHandler& target_;
};

class GenericMcx4MF final : public Mcx4MFLibrary {
public:
    explicit GenericMcx4MF(CallHandler& target) : target_(target) {}
    TARVO_MOTION_OPS_MCX4MF(TARVO_FORWARD)
private:
    CallHandler& target_;
};

class GenericMcx4H final : public Mcx4HLibrary {
public:
    explicit GenericMcx4H(CallHandler& target) : target_(target) {}
    TARVO_MOTION_OPS_MCX4H(TARVO_FORWARD)
private:
    CallHandler& target_;
};

#undef TARVO_FORWARD
#undef TARVO_FORWARD_

// The three family interfaces over one handler.
struct GenericLibraries {
    explicit GenericLibraries(CallHandler& target) : mcx2(target), mcx4MF(target), mcx4H(target) {}
    GenericMcx2 mcx2;
    GenericMcx4MF mcx4MF;
    GenericMcx4H mcx4H;
    Libraries libraries() { return {&mcx2, &mcx4MF, &mcx4H, nullptr, nullptr}; }
};

} // namespace tarvo::motion
