// The cost of a library call through the backend boundary against the direct in-process call
// (Google Benchmark, on the virtual clock). Both go the program's way: the family interface, the
// call recorder (not recording, as on the desktop), then either the simulator linked in or
// BackendCalls, the backend's function looked up at load, and the simulator backend's own
// simulator. Read: GET_LP of a running axis, the clock 1 ms on per read (the status timers'
// call); Set: SET_SV, a call that only stores a value (the cheapest the simulator has).
// Run: cmake --build <build> --target bench_backend (build with CMAKE_BUILD_TYPE=Release).
// RackFrame and ScopePoll: the windows' own reads off the simulator (below).
#include "backends/sim/SimulatorExtension.h"
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"
#include "platform/motion/backend/Backend.h"
#include "platform/motion/sim/ReadCalls.h"
#include "platform/ui/Clock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace tarvo;
using motion::Family;
using motion::Op;

struct Rig {
    ui::VirtualClock clock;
    motion::sim::SimulatedModules linked{clock};
    std::shared_ptr<motion::backend::Backend> backend;
    std::unique_ptr<motion::backend::BackendCalls> calls;
    std::unique_ptr<motion::CallRecorder> recorder;
    std::unique_ptr<motion::GenericLibraries> generic;

    explicit Rig(bool throughBackend) {
        motion::CallHandler* target = &linked;
        if (throughBackend) {
            backend = motion::backend::Backend::load(SIM_BACKEND);
            const tarvo_host h{TARVO_BACKEND_ABI_VERSION, TARVO_HOST_VIRTUAL_CLOCK, &clock,
                               [](void* c) { return static_cast<ui::Clock*>(c)->nowMs(); },
                               [](void* c, std::int32_t ms) { static_cast<ui::Clock*>(c)->pause(ms); }};
            backend->open(h);
            calls = std::make_unique<motion::backend::BackendCalls>(backend->table());
            target = calls.get();
        }
        recorder = std::make_unique<motion::CallRecorder>(target, false);
        generic = std::make_unique<motion::GenericLibraries>(*recorder);
        auto& lib = generic->mcx4MF;
        lib.REGISTRATION(3, 3);
        lib.RESET_CARD(3);
        lib.NORMAL_SPEED(3, 2, 1);
        lib.SET_SV(3, 2, 1000);
        lib.SET_V(3, 2, 100'000);
        lib.SET_A(3, 2, 100'000);
        lib.CONTINUE_MOVE(3, 2, 0);  // runs for the whole benchmark
    }
    ~Rig() {
        generic.reset();
        if (backend) backend->close();
    }
};

void Read(benchmark::State& state) {
    Rig rig(state.range(0) != 0);
    std::int64_t t = 0;
    for (auto _ : state) {
        rig.clock.advanceTo(++t);
        benchmark::DoNotOptimize(rig.generic->mcx4MF.GET_LP(3, 2));
    }
    state.SetLabel(state.range(0) ? "through the boundary" : "direct");
}

void Set(benchmark::State& state) {
    Rig rig(state.range(0) != 0);
    std::int32_t v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rig.generic->mcx4MF.SET_SV(3, 2, 1000 + (++v & 1023)));
    state.SetLabel(state.range(0) ? "through the boundary" : "direct");
}

BENCHMARK(Read)->ArgName("backend")->Arg(0)->Arg(1);
BENCHMARK(Set)->ArgName("backend")->Arg(0)->Arg(1);

// Off the simulator the windows read for themselves: one frame of the Rack window on seven
// four-axis modules, every axis moving (28 axes, five calls each through the boundary), against
// the same frame on the simulator linked in, read beside the calls; and one poll of the scope on
// all 28 axes (three calls each). The clock 33 ms (20 ms) on per frame (poll).
struct FullRig : Rig {
    FullRig() : Rig(true) {
        for (motion::sim::SimulatedModules* m : {&linked, static_cast<motion::sim::SimulatedModules*>(nullptr)})
            for (int card = 1; card <= 7; ++card) {
                const auto call = [&](Op op, motion::CallArgs a) {
                    return m ? m->handle(Family::mcx4MF, op, a) : calls->handle(Family::mcx4MF, op, a);
                };
                call(Op::REGISTRATION, {card, card});
                call(Op::RESET_CARD, {card});
                call(Op::SET_V, {card, 15, 2000});
                call(Op::CONTINUE_MOVE, {card, 15, 2000});
            }
    }
    motion::sim::FamilyOf familyOf = [](int) { return std::optional<Family>(Family::mcx4MF); };
};

void RackFrame(benchmark::State& state) {
    FullRig rig;
    motion::sim::SimulatedInspection simulated(rig.linked);
    motion::sim::ReadCallInspection reads("bench", *rig.calls, rig.familyOf);
    motion::sim::RackInspection& look = state.range(0) ? static_cast<motion::sim::RackInspection&>(reads) : simulated;
    std::int64_t t = 0;
    for (auto _ : state) {
        rig.clock.advanceTo(t += 33);
        for (int card = 1; card <= 7; ++card) benchmark::DoNotOptimize(look.look(card).axes[3].logicPosition);
    }
    state.SetLabel(state.range(0) ? "read calls through the boundary" : "simulator, beside the calls");
}

void ScopePoll(benchmark::State& state) {
    FullRig rig;
    motion::sim::ReadCallSampleSource source(*rig.calls, rig.familyOf, rig.clock);
    std::vector<motion::AxisRef> axes;
    for (int card = 1; card <= 7; ++card)
        for (int a = 0; a < 4; ++a) axes.push_back({card, a});
    source.watch(axes);
    std::vector<motion::AxisSample> taken;
    std::int64_t t = 0;
    for (auto _ : state) {
        rig.clock.advanceTo(t += 20);
        source.poll();
        taken.clear();
        source.take(taken);
        benchmark::DoNotOptimize(taken.data());
    }
    state.SetLabel("28 axes, read calls through the boundary");
}

BENCHMARK(RackFrame)->ArgName("read_calls")->Arg(0)->Arg(1);
BENCHMARK(ScopePoll);

} // namespace

BENCHMARK_MAIN();
