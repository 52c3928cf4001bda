// The simulated axes evaluate lazily from the clock (Google Benchmark, on the virtual clock):
//  - Readout: one GET_LP, GET_EP or GET_CV while the clock moves on 1 ms per read, during a move
//    of 10 pulses (over after a few reads) and during one of 2^31 - 1 pulses (running throughout):
//    the cost must not grow with the move;
//  - PathReadout: the same reads of the first axis of a line over two or three axes, an arc or a
//    circle, running throughout at the long move's profile: the cost must stay within 1.5 times
//    that of the single-axis read; PathSample: the path's own evaluation of those reads, without
//    the call around it, and of a small circle whose angle moves far between reads;
//  After the runs the ratios of the targets are printed; the exit status is 1 when one is over.
//  - HomeSearchEveryPulseIndex: a home search whose index step meets a Z pulse on every position
//    at 2,000,000 pps, polled as the Basic Operation dialog does (end test every millisecond) or
//    read every 50 ms; sim_s_per_s is the CPU time per simulated second. AutoHomeEveryPulseIndex:
//    one AUTO_HOME call of that search, which runs to its one-minute limit;
//  - PollFullRack: what the dialogs' 50 ms timers ask of a full rack (seven four-axis modules,
//    every axis moving): positions, speed, input word and error code of every axis; the counter
//    core_share is the CPU time of one round over its 50 ms period;
//  - RestPoll: the status word and error code of one axis of a card at rest, as the idle program
//    polls them every 50 ms (bench/sim/rest_poll_callgrind.sh counts the same poll's instructions
//    and cache misses).
#include "bench/RatioReporter.h"
#include "platform/motion/Generic.h"
#include "platform/motion/sim/Interpolation.h"
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    const Family f = Family::mcx4MF;
    rig.card(f, 3);
    // The paths' profile (PathReadout): a T-curve from 100 to 1000 pps, so that the long move runs
    // throughout and is read as often and as far into its profile as a path is.
    rig.run(f, Op::NORMAL_SPEED, {3, 2, 0});
    rig.run(f, Op::SET_SV, {3, 2, 100});
    rig.run(f, Op::SET_V, {3, 2, 1000});
    rig.run(f, Op::SET_A, {3, 2, 10000});
    rig.run(f, Op::FIXED_MOVE, {3, 2, pulses});
    std::int64_t t = 0;
    for (auto _ : state) {
        rig.clock.advanceTo(++t);
        benchmark::DoNotOptimize(rig.run(f, op, {3, 2}));
    }
    const bool running = rig.run(f, Op::GET_DI_ALL, {3, 2}) & 1;
    if (pulses > 10 && !running) state.SkipWithError("the move ended during the benchmark");
    state.SetLabel(pulses == 10 ? "10 pulses" : "2^31-1 pulses");
}
BENCHMARK(Readout)->ArgsProduct({{10, 2147483647}, {0, 1, 2}})->ArgNames({"pulses", "op"});

// Paths long and slow enough to run throughout the benchmark (1 ms of the clock per read).
void PathReadout(benchmark::State& state) {
    const Op ops[] = {Op::GET_LP, Op::GET_EP, Op::GET_CV};
    const Op op = ops[state.range(1)];
    Rig rig;
    rig.card(Family::mcx4MF, 3);
    const Family f = Family::mcx4MF;
    rig.run(f, Op::AXIS_ASSIGN, {3, 1, 2, 4});
    rig.run(f, Op::SET_VSV, {3, 100});
    rig.run(f, Op::SET_VV, {3, 1000});
    rig.run(f, Op::SET_VA, {3, 10000});
    rig.run(f, Op::SET_VD, {3, 10000});
    switch (state.range(0)) {
    case 0:
        rig.run(f, Op::VECTOR_SPEED, {3, 1});
        rig.run(f, Op::LINE_2D, {3, 2'000'000'000, 1'234'567'891});
        state.SetLabel("line 2D");
        break;
    case 1:
        rig.run(f, Op::VECTOR_SPEED, {3, 8});
        rig.run(f, Op::LINE_3D, {3, 2'000'000'000, -1'234'567'891, 987'654'321});
        state.SetLabel("line 3D");
        break;
    case 2:
        rig.run(f, Op::VECTOR_SPEED, {3, 5});
        rig.run(f, Op::ARC_CCW, {3, 300'000'000, 400'000'000, 600'000'000, 0});
        state.SetLabel("arc");
        break;
    default:
        rig.run(f, Op::VECTOR_SPEED, {3, 6});
        rig.run(f, Op::CIRCLE_CW, {3, -300'000'000, 400'000'000});
        state.SetLabel("circle");
        break;
    }
    std::int64_t t = 0;
    for (auto _ : state) {
        rig.clock.advanceTo(++t);
        benchmark::DoNotOptimize(rig.run(f, op, {3, 1}));
    }
    if (!(rig.run(f, Op::GET_DI_ALL, {3, 1}) & 1)) state.SkipWithError("the path ended during the benchmark");
}
BENCHMARK(PathReadout)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->ArgNames({"path", "op"});

// The path's own evaluation, without the call around it: Interpolation::sample of the same paths
// at a time moving on 1 ms per read. Path 4 is a circle of radius 100,000 at 4,000,000 pps, whose
// angle moves 0.04 rad a millisecond, too far for a read to turn the previous read's sine and
// cosine; it is over in 157 ms, so its reads go round its first 150 ms.
void PathSample(benchmark::State& state) {
    motion::sim::VectorSettings v;
    const int modes[] = {1, 8, 5, 6, 0};
    v.mode = modes[state.range(0)];
    v.startSpeed = state.range(0) == 4 ? 4'000'000 : 100;
    v.driveSpeed = state.range(0) == 4 ? 4'000'000 : 1000;
    v.acceleration = 10000;
    v.deceleration = 10000;
    const motion::sim::Rates r = v.rates(4'000'000);
    motion::sim::Interpolation ip;
    switch (state.range(0)) {
    case 0: ip.startLine(r, {0, 1, 2}, 2, {}, {2'000'000'000, 1'234'567'891, 0}, 0); break;
    case 1: ip.startLine(r, {0, 1, 2}, 3, {}, {2'000'000'000, -1'234'567'891, 987'654'321}, 0); break;
    case 2: ip.startArc(r, {0, 1, 2}, {}, 300'000'000, 400'000'000, 600'000'000, 0, true, false, 0); break;
    case 3: ip.startArc(r, {0, 1, 2}, {}, -300'000'000, 400'000'000, 0, 0, false, true, 0); break;
    default: ip.startArc(r, {0, 1, 2}, {}, -60'000, 80'000, 0, 0, true, true, 0); break;
    }
    const int wrap = state.range(0) == 4 ? 150 : 0;
    int t = 0;
    for (auto _ : state) {
        if (++t == wrap) t = 1;
        const auto smp = ip.sample(t);
        benchmark::DoNotOptimize(smp);
    }
    const char* labels[] = {"line 2D", "line 3D", "arc", "circle", "fast circle"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(PathSample)->DenseRange(0, 4)->ArgName("path");

// The index step starts on a Z pulse and has to leave it first; with a Z pulse on every position
// it never does, and the search runs on at the home speed.
void everyPulseIndex(Rig& rig, Family f) {
    rig.run(f, Op::REGISTRATION, {3, 3});
    rig.run(f, Op::RESET_CARD, {3});
    motion::sim::AxisSensors sensors;
    sensors.limitPlus = {};
    sensors.limitMinus = {};
    sensors.indexPeriod = 1;
    rig.sim.setSensors(3, 0, sensors);
    rig.run(f, Op::SET_MAX_V, {3, 1, 2'000'000});
}

void HomeSearchEveryPulseIndex(benchmark::State& state) {
    const std::int64_t readMs = state.range(0);
    Rig rig;
    const Family f = Family::mcx4MF;
    everyPulseIndex(rig, f);
    rig.run(f, Op::NORMAL_SPEED, {3, 1, 0});
    rig.run(f, Op::SET_V, {3, 1, 50'000});
    rig.run(f, Op::SET_A, {3, 1, 100'000});
    rig.run(f, Op::SET_HV, {3, 1, 2'000'000});
    rig.run(f, Op::SET_HOME_MODE, {3, 1, 0, 2, 2, 0, 120'000});
    rig.run(f, Op::HOME_START, {3, 1});
    std::int64_t t = 0;
    for (auto _ : state) {
        t += readMs;
        rig.clock.advanceTo(t);
        benchmark::DoNotOptimize(rig.run(f, Op::HOME_WAIT, {3, 1}));
        benchmark::DoNotOptimize(rig.run(f, Op::GET_LP, {3, 1}));
    }
    if (rig.run(f, Op::GET_CV, {3, 1}) != 2'000'000) state.SkipWithError("the search is not running at the home speed");
    // CPU time per simulated second: iterations cover readMs each.
    state.counters["sim_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(readMs) / 1000.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(HomeSearchEveryPulseIndex)->Arg(1)->Arg(50)->ArgName("read_ms");

void AutoHomeEveryPulseIndex(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig;
        const Family f = Family::mcx2MF;
        everyPulseIndex(rig, f);
        rig.run(f, Op::SET_A, {3, 1, 100'000});
        rig.run(f, Op::SET_SV, {3, 1, 1000});
        benchmark::DoNotOptimize(rig.run(f, Op::AUTO_HOME, {3, 1, 0, 2, 2, 0, 120'000, 50'000, 2'000'000, 6000}));
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 60.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AutoHomeEveryPulseIndex);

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

// What the idle program asks of a card at rest every 50 ms: GET_DI_ALL and GET_ERROR_CODE of the
// selected axis, here with forces that wait out the input filter gone through and a latched stop.
void RestPoll(benchmark::State& state) {
    Rig rig;
    const Family f = Family::mcx4MF;
    rig.card(f, 1);
    rig.run(f, Op::SET_FILTER, {1, 15, 7, 7});
    rig.sim.forceInput(1, 0, motion::sim::Input::Emg, motion::sim::Force::On);
    std::int64_t t = 100;
    rig.clock.advanceTo(t);
    for (auto _ : state) {
        t += 50;
        rig.clock.advanceTo(t);
        benchmark::DoNotOptimize(rig.run(f, Op::GET_DI_ALL, {1, 1}));
        benchmark::DoNotOptimize(rig.run(f, Op::GET_ERROR_CODE, {1, 1}));
    }
}
BENCHMARK(RestPoll);

// The ratios the targets are about: a read during a path over the same read during a single-axis
// move (target 1.5 at most, and under 1 µs), and a read during the long single-axis move over one
// after the short move (1.5 at most).
void printRatios(tarvo::bench::RatioReporter& r) {
    for (const char* op : {"0", "1", "2"}) {
        const std::string single = std::string("Readout/pulses:2147483647/op:") + op;
        for (const char* path : {"0", "1", "2", "3"})
            r.ratio(std::string("PathReadout/path:") + path + "/op:" + op, single, 1.5, 1000);
        r.ratio(single, std::string("Readout/pulses:10/op:") + op, 1.5);
    }
}

} // namespace

int main(int argc, char** argv) {
    return tarvo::bench::runWithRatios(argc, argv, printRatios);
}
