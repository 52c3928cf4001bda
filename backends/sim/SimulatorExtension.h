#pragma once
// The simulator backend's own extension, beyond the backend interface: the rack it simulates and
// the machine around its modules (inputs forced, switches moved, the hand wheel). A program of the
// same build reaches it by the symbol kSimulatorExtension; any other backend lacks it. It is an
// in-process C++ object, so it is given only to the build it was made with (the key).
#include "platform/backplane/Rack.h"
#include "platform/motion/sim/SimulatedModules.h"

#include <string>

namespace tarvo::backends {

class SimulatorControl {
public:
    virtual motion::sim::SimulatedModules& modules() = 0;
    // The codes the slots read from now on.
    virtual void setRack(const backplane::Rack& rack) = 0;

protected:
    ~SimulatorControl() = default;
};

// extern "C" void* tarvo_sim_extension(const char* key): the SimulatorControl, or nullptr when
// the key is not this build's (or the backend is not open).
inline constexpr const char* kSimulatorExtension = "tarvo_sim_extension";
using SimulatorExtensionFn = void* (*)(const char* key);

// What must agree between the program and the simulator for the object to be shared.
inline std::string simulatorBuildKey() {
    return std::string("tarvo-sim/") + __VERSION__ + "/" + std::to_string(sizeof(motion::sim::SimulatedModules)) + "/" +
           std::to_string(sizeof(motion::sim::SimModule)) + "/" + std::to_string(sizeof(motion::sim::Axis));
}

} // namespace tarvo::backends
