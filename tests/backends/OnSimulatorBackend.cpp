// Linked into copies of the scenario test programs: every scenario they run goes to the simulator
// loaded as a backend, and must give what it gives on the simulator linked in.
#include "tools/ScenarioDriver.h"

namespace {
const bool onBackend = (tarvo::tools::setDefaultBackend(SIM_BACKEND), true);
}
