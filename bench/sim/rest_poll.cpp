// One rest poll as the idle program makes it, for callgrind: GET_DI_ALL and GET_ERROR_CODE of one
// axis of a card that stands still, the virtual clock 50 ms on between polls. With --evict the
// caches are flushed between polls (a walk over a buffer far larger than the last-level cache),
// as 50 ms of other work leaves them; run under callgrind with the collection limited to
// SimulatedModules::handle (see rest_poll_callgrind.sh), the figures divided by the polls are
// the cost of one poll.
#include "platform/motion/sim/SimulatedModules.h"
#include "platform/ui/Clock.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tarvo;
using motion::Family;
using motion::Op;

} // namespace

int main(int argc, char** argv) {
    int polls = 1000;
    bool evict = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--evict") == 0) evict = true;
        else if (std::strcmp(argv[i], "--polls") == 0 && i + 1 < argc) polls = std::stoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: sim_rest_poll [--polls N] [--evict]\n");
            return 2;
        }
    }
    ui::VirtualClock clock;
    motion::sim::SimulatedModules sim{clock};
    const Family f = Family::mcx4MF;
    auto run = [&](Op op, motion::CallArgs a) { return sim.handle(f, op, a); };
    run(Op::REGISTRATION, {1, 1});
    run(Op::RESET_CARD, {1});
    run(Op::SET_HLMT, {1, 15, 0, 0});
    run(Op::SET_FILTER, {1, 15, 1, 3});
    run(Op::FIXED_MOVE, {1, 1, 100});
    std::vector<unsigned char> flush(evict ? 64u << 20 : 0);
    std::int64_t t = 0;
    std::uint32_t sum = 0;
    for (int i = 0; i < polls; ++i) {
        t += 50;
        clock.advanceTo(t);
        if (evict)
            for (std::size_t k = 0; k < flush.size(); k += 64) flush[k] = static_cast<unsigned char>(flush[k] + 1);
        sum += static_cast<std::uint32_t>(run(Op::GET_DI_ALL, {1, 1}));
        sum += static_cast<std::uint32_t>(run(Op::GET_ERROR_CODE, {1, 1}));
    }
    std::printf("%d polls, checksum %u\n", polls, sum);
    return 0;
}
