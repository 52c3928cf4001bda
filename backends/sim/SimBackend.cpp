// The simulated modules and backplane as a backend: every library call goes to the same simulator
// that the program links in for its tests, on the host's clock. The tests build it also without
// its extension (TARVO_SIM_OPAQUE, named "opaque"): the default rack, seen only through its calls
// as a real one is.
#include "backends/Kinds.h"
#include "backends/sim/SimulatorExtension.h"
#include "platform/backplane/SimulatedBackplane.h"
#include "platform/motion/backend/tarvo_backend.h"
#include "platform/motion/Families.h"

#include <optional>

namespace {

using namespace tarvo;

class HostClock final : public ui::Clock {
public:
    explicit HostClock(const tarvo_host& host) : host_(host) {}
    std::int64_t nowMs() const override { return host_.now_ms(host_.context); }
    void pause(int ms) override { host_.pause_ms(host_.context, ms); }
    bool isVirtual() const override { return (host_.flags & TARVO_HOST_VIRTUAL_CLOCK) != 0; }

private:
    // Held by value, so the struct given to open need not outlive that call. The context pointer
    // and the functions in it are used until close.
    tarvo_host host_;
};

class Simulator final : public backends::SimulatorControl {
public:
    explicit Simulator(const tarvo_host& host) : clock_(host), modules_(clock_), slots_(backplane::defaultRack()) {}
    motion::sim::SimulatedModules& modules() override { return modules_; }
    // Replaces the slots only: the modules and the clock stay as they are, so a new rack changes
    // what slot reads answer without resetting an axis.
    void setRack(const backplane::Rack& rack) override { slots_ = backplane::SimulatedBackplane(rack); }
    backplane::SimulatedBackplane& slots() { return slots_; }

private:
    // Must stay declared before modules_, whose constructor takes it: members are built in
    // declaration order, whatever the initialiser list says.
    HostClock clock_;
    motion::sim::SimulatedModules modules_;
    backplane::SimulatedBackplane slots_;
};

// Empty before open and after close. The slot, port and motion calls test it first, so outside
// that span they return a fixed value.
std::optional<Simulator> simulator;

} // namespace

extern "C" {

const std::uint32_t tarvo_backend_abi_version = TARVO_BACKEND_ABI_VERSION;

#ifdef TARVO_SIM_OPAQUE
const char* tarvo_backend_name(void) { return "opaque"; }
#else
const char* tarvo_backend_name(void) { return "simulator"; }
#endif
const char* tarvo_backend_version(void) { return TARVO_VERSION; }

const char* tarvo_backend_open(const tarvo_host* host) {
    if (!host || !host->now_ms || !host->pause_ms) return "the host gave no clock";
    if (simulator) return "the simulator is open already (one program at a time)";
    simulator.emplace(*host);
    return nullptr;
}

void tarvo_backend_close(void) { simulator.reset(); }

std::uint32_t tarvo_GetSlotAddr(std::uint8_t slot) { return simulator ? simulator->slots().GetSlotAddr(slot) : 0; }
std::uint8_t tarvo_IoReadByte(std::uint32_t address) {
    return simulator ? simulator->slots().IoReadByte(address) : backplane::SimulatedBackplane::kFloatingBus;
}

#ifndef TARVO_SIM_OPAQUE
TARVO_BACKEND_EXPORT void* tarvo_sim_extension(const char* key) {
    if (!simulator || !key || backends::simulatorBuildKey() != key) return nullptr;
    return static_cast<backends::SimulatorControl*>(&*simulator);
}
#endif

} // extern "C"

// One function per family and operation; the declarations of the header check every width.
#define TARVO_SIM_FN_(PREFIX, FAMILY, NAME, PARAMS, ARGS)                                              \
    extern "C" TARVO_BACKEND_EXPORT std::int32_t tarvo_##PREFIX##NAME PARAMS {                                               \
        return simulator ? simulator->modules().handle(Family::FAMILY, Op::NAME, makeArgs ARGS) : 0; \
    }
// The table supplies the parameter list and the argument list, each in its own parentheses,
// through __VA_ARGS__. GET_LP in the mcx4MF table thus becomes tarvo_mcx4MF_GET_LP, and makeArgs
// followed by the argument list becomes a call.
#define TARVO_SIM_MCX2(NAME, ...) TARVO_SIM_FN_(mcx2MF_, mcx2MF, NAME, __VA_ARGS__)
#define TARVO_SIM_MCX4MF(NAME, ...) TARVO_SIM_FN_(mcx4MF_, mcx4MF, NAME, __VA_ARGS__)
#define TARVO_SIM_MCX4H(NAME, ...) TARVO_SIM_FN_(mcx4H_, mcx4H, NAME, __VA_ARGS__)

namespace mf {
using namespace tarvo::motion;
using namespace tarvo::backends::mfKinds;
// Expanded where mfKinds is in use, so that Card, Axis and the rest name this family's widths. C
// linkage keeps the namespace out of the exported names.
TARVO_MOTION_OPS_MCX2(TARVO_SIM_MCX2)
TARVO_MOTION_OPS_MCX4MF(TARVO_SIM_MCX4MF)
} // namespace mf

namespace h {
using namespace tarvo::motion;
using namespace tarvo::backends::hKinds;
TARVO_MOTION_OPS_MCX4H(TARVO_SIM_MCX4H)
} // namespace h
