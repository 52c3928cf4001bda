// The simulated axes evaluate lazily from the clock (Google Benchmark, on the virtual clock):
//  - Readout: one GET_LP, GET_EP or GET_CV while the clock moves on 1 ms per read, during a move
//    of 10 pulses (over after a few reads) and during one of 2^31 - 1 pulses (running throughout):
//    the cost must not grow with the move;
//  - PollFullRack: what the dialogs' 50 ms timers ask of a full rack (seven four-axis modules,
//    every axis moving): positions, speed, input word and error code of every axis; the counter
//    core_share is the CPU time of one round over its 50 ms period.
#include "platform/motion/Generic.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace tarvo;
using motion::Family;
using motion::Op;

struct Rig {
    ui::VirtualClock clock;
    motion::sim::SimulatedModules sim{clock};
    motion::GenericLibraries generic{sim};
    motion::Libraries libs = generic.libraries();
    std::int32_t run(Family f, Op op, motion::CallArgs a) { return motion::call(libs, f, op, a); }

    void card(Family f, int c) {
        run(f, Op::REGISTRATION, {c, c});
        run(f, Op::RESET_CARD, {c});
        for (int axis = 0; axis < 4; ++axis) {
            motion::sim::AxisSensors open;  // room for the longest move
            open.limitPlus = {};
            open.limitMinus = {};
            sim.setSensors(c, axis, open);
        }
        run(f, Op::NORMAL_SPEED, {c, 15, 1});
        run(f, Op::SET_SV, {c, 15, 1000});
        run(f, Op::SET_V, {c, 15, 2'000'000});
        run(f, Op::SET_A, {c, 15, 1'000'000});
        run(f, Op::SET_K, {c, 15, 5'000'000});
        run(f, Op::SET_AO, {c, 15, 9});
    }
};

void Readout(benchmark::State& state) {
    const auto pulses = static_cast<std::int32_t>(state.range(0));
    const Op ops[] = {Op::GET_LP, Op::GET_EP, Op::GET_CV};
    const Op op = ops[state.range(1)];
    Rig rig;
    rig.card(Family::mcx4MF, 3);
    rig.run(Family::mcx4MF, Op::FIXED_MOVE, {3, 2, pulses});
    std::int64_t t = 0;
    for (auto _ : state) {
        rig.clock.advanceTo(++t);
        benchmark::DoNotOptimize(rig.run(Family::mcx4MF, op, {3, 2}));
    }
    state.SetLabel(pulses == 10 ? "10 pulses" : "2^31-1 pulses");
}
BENCHMARK(Readout)->ArgsProduct({{10, 2147483647}, {0, 1, 2}})->ArgNames({"pulses", "op"});

void PollFullRack(benchmark::State& state) {
    Rig rig;
    for (int c = 1; c <= 7; ++c) {
        rig.card(Family::mcx4H, c);
        rig.run(Family::mcx4H, Op::CONTINUE_MOVE, {c, 15, 2'000'000});
    }
    std::int64_t t = 0;
    for (auto _ : state) {
        t += 50;
        rig.clock.advanceTo(t);
        for (int c = 1; c <= 7; ++c)
            for (int mask : {1, 2, 4, 8})
                for (Op op : {Op::GET_LP, Op::GET_EP, Op::GET_CV, Op::GET_DI_ALL, Op::GET_ERROR_CODE})
                    benchmark::DoNotOptimize(rig.run(Family::mcx4H, op, {c, mask}));
    }
    // One round per 50 ms of the real clock: its share of one core.
    state.counters["core_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 20.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PollFullRack);

} // namespace

BENCHMARK_MAIN();
