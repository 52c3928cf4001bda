// A backend for the tests: each call counts itself and keeps its text; it answers with the
// operation's number. Built in variants: another interface version, one function missing, an
// open that refuses, the version as a function.
#include "backends/Kinds.h"
#ifdef TARVO_FAKE_ABI_AS_FUNCTION
#define tarvo_backend_abi_version tarvo_backend_abi_version_declared  // the header's is a variable
#include "platform/motion/backend/tarvo_backend.h"
#undef tarvo_backend_abi_version
#else
#include "platform/motion/backend/tarvo_backend.h"
#endif

#include <cstring>
#include <string>

#ifndef TARVO_FAKE_ABI
#define TARVO_FAKE_ABI TARVO_BACKEND_ABI_VERSION
#endif

extern "C" {

// What the tests read through their own handle of the library.
TARVO_BACKEND_EXPORT int tarvo_fake_calls = 0;  // every function of the interface counts
TARVO_BACKEND_EXPORT char tarvo_fake_last[160] = "";
TARVO_BACKEND_EXPORT std::int64_t tarvo_fake_time = -1;  // the host's time at the last call

}

#ifdef TARVO_FAKE_ABI_AS_FUNCTION
// The version as a function, not the interface's variable.
extern "C" TARVO_BACKEND_EXPORT std::uint32_t tarvo_backend_abi_version() { return 1; }
#else
extern "C" const std::uint32_t tarvo_backend_abi_version = TARVO_FAKE_ABI;
#endif

namespace {
const tarvo_host* host = nullptr;
tarvo_host kept{};

void note(const std::string& text) {
    ++tarvo_fake_calls;
    std::strncpy(tarvo_fake_last, text.c_str(), sizeof tarvo_fake_last - 1);
    if (host) tarvo_fake_time = host->now_ms(host->context);
}
} // namespace

extern "C" {

const char* tarvo_backend_name(void) { ++tarvo_fake_calls; return "fake"; }
const char* tarvo_backend_version(void) { ++tarvo_fake_calls; return "0.1"; }
const char* tarvo_backend_open(const tarvo_host* h) {
    note("open");
#ifdef TARVO_FAKE_REFUSE_OPEN
    (void)h;
    (void)kept;
    return "no controller answers";
#else
    kept = *h;
    host = &kept;
    return nullptr;
#endif
}
void tarvo_backend_close(void) {
    note("close");
    host = nullptr;
}
std::uint32_t tarvo_GetSlotAddr(std::uint8_t slot) {
    note("GetSlotAddr(" + std::to_string(slot) + ")");
    return 0x100u * slot;
}
std::uint8_t tarvo_IoReadByte(std::uint32_t address) {
    note("IoReadByte(" + std::to_string(address) + ")");
    return address == 0x300 ? 'E' : 0;
}

} // extern "C"

#define TARVO_FAKE_FN_(PREFIX, FAMILY, NAME, PARAMS, ARGS)                                  \
    extern "C" TARVO_BACKEND_EXPORT std::int32_t tarvo_##PREFIX##NAME PARAMS {              \
        note(callText(Family::FAMILY, Op::NAME, makeArgs ARGS));                            \
        return static_cast<std::int32_t>(Op::NAME);                                         \
    }
#define TARVO_FAKE_MCX2(NAME, ...) TARVO_FAKE_FN_(mcx2MF_, mcx2MF, NAME, __VA_ARGS__)
#define TARVO_FAKE_MCX4MF(NAME, ...) TARVO_FAKE_FN_(mcx4MF_, mcx4MF, NAME, __VA_ARGS__)
#define TARVO_FAKE_MCX4H(NAME, ...) TARVO_FAKE_FN_(mcx4H_, mcx4H, NAME, __VA_ARGS__)

namespace mf {
using namespace tarvo::motion;
using namespace tarvo::backends::mfKinds;
TARVO_MOTION_OPS_MCX2(TARVO_FAKE_MCX2)
TARVO_MOTION_OPS_MCX4MF(TARVO_FAKE_MCX4MF)
} // namespace mf

namespace h {
using namespace tarvo::motion;
using namespace tarvo::backends::hKinds;
#ifdef TARVO_FAKE_WITHOUT_STOP_WAIT
// Every function but the last one of the family.
TARVO_MOTION_OPS_ALL(TARVO_FAKE_MCX4H)
TARVO_MOTION_OPS_FOUR_AXIS(TARVO_FAKE_MCX4H)
#else
TARVO_MOTION_OPS_MCX4H(TARVO_FAKE_MCX4H)
#endif
} // namespace h
