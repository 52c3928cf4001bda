// The trace backend: forwards every call to another backend (TARVO_TRACE_BACKEND, by default the
// simulator beside it) and writes each call with its arguments, result and time to the file
// TARVO_TRACE_FILE, one line each (docs/backends.md).
#include "backends/Kinds.h"
#include "backends/sim/SimulatorExtension.h"
#include "platform/motion/backend/Backend.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace tarvo;
using motion::backend::Backend;
using motion::backend::BackendError;

struct Trace {
    std::shared_ptr<Backend> inner;
    std::FILE* out = nullptr;
    tarvo_host host{};

    std::int64_t now() const { return host.now_ms(host.context); }
    // Time first, then the call, then its result in decimal: GetSlotAddr(3) answering 512 at time
    // 40 gives "40 GetSlotAddr(3) -> 512".
    void line(std::int64_t t, const std::string& call, long long result) {
        std::fprintf(out, "%" PRId64 " %s -> %lld\n", t, call.c_str(), result);
    }
};

// Set as the last step of a successful open, so a non-null trace has an open inner backend and a
// writable file.
std::unique_ptr<Trace> trace;
// Static because open hands out its c_str(): the text must outlive the call, and it holds until
// the next refusal overwrites it.
std::string refusal;  // why the last open failed; read by the program right after

// The simulator in the trace backend's own folder.
std::string besideMe(const char* file) {
    // dladdr finds the library that contains this function's own address. If that fails, the bare
    // file name is returned, with no folder.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&besideMe), &info) || !info.dli_fname) return file;
    return (std::filesystem::path(info.dli_fname).parent_path() / file).string();
}

// P is deduced from both the function pointer and the arguments, so a table entry whose widths
// differ from the exported function's fails to compile. The time is taken before the call, so a
// call that lets the clock run is logged at its start.
template <class... P>
std::int32_t traced(motion::Family family, motion::Op op, std::int32_t (*fn)(P...), P... a) {
    if (!trace) return 0;
    const std::int64_t t = trace->now();
    const std::int32_t r = fn(a...);
    trace->line(t, motion::callText(family, op, motion::makeArgs(a...)), r);
    return r;
}

} // namespace

extern "C" {

const std::uint32_t tarvo_backend_abi_version = TARVO_BACKEND_ABI_VERSION;

const char* tarvo_backend_name(void) { return "trace"; }
const char* tarvo_backend_version(void) { return TARVO_VERSION; }

const char* tarvo_backend_open(const tarvo_host* host) {
    if (!host || !host->now_ms || !host->pause_ms) return "the host gave no clock";
    if (trace) return "the trace backend is open already";
    const char* file = std::getenv("TARVO_TRACE_FILE");
    if (!file || !*file) return "TARVO_TRACE_FILE is not set (the file that the calls are written to)";
    const char* named = std::getenv("TARVO_TRACE_BACKEND");
    // A variable that is set but empty counts as not set, and the simulator is used.
    const std::string innerPath = named && *named ? named : besideMe(motion::backend::kSimulatorFile);
    auto t = std::make_unique<Trace>();
    t->host = *host;
    try {
        t->inner = Backend::load(innerPath);
        // Must come before the inner open. Opening itself would re-enter this function while trace
        // is still null, so the "open already" test would not stop the recursion.
        if (t->inner->table().open == &tarvo_backend_open) {
            refusal = "TARVO_TRACE_BACKEND names the trace backend itself";
            return refusal.c_str();
        }
        t->inner->open(*host);
    } catch (const BackendError& e) {
        refusal = std::string("TARVO_TRACE_BACKEND: ") + e.what();
        return refusal.c_str();
    }
    // Opened only after the inner backend has accepted, so a refusal there leaves an earlier trace
    // file untouched; from here on its old content is gone. O_CLOEXEC keeps the descriptor from
    // programs started later.
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0 || !(t->out = ::fdopen(fd, "w"))) {
        // The message is built before the descriptor is closed, since close may change errno. Once
        // fdopen succeeds, the stream owns the descriptor and fclose releases both.
        refusal = std::string("cannot write TARVO_TRACE_FILE ") + file + " (" + std::strerror(errno) + ")";
        if (fd >= 0) ::close(fd);
        return refusal.c_str();
    }
    // Buffering has to be set before the first write to the stream.
    std::setvbuf(t->out, nullptr, _IOLBF, 0);  // every line on disk as it happens
    std::fprintf(t->out, "# trace of backend %s %s (%s)\n", t->inner->name().c_str(), t->inner->version().c_str(),
                 innerPath.c_str());
    trace = std::move(t);
    return nullptr;
}

void tarvo_backend_close(void) {
    if (!trace) return;
    // Trace has no destructor that closes the file, so the order matters: inner backend, then
    // file, then the object that holds them both.
    trace->inner->close();
    std::fclose(trace->out);
    trace.reset();
}

std::uint32_t tarvo_GetSlotAddr(std::uint8_t slot) {
    if (!trace) return 0;
    const std::int64_t t = trace->now();
    const std::uint32_t r = trace->inner->table().GetSlotAddr(slot);
    // to_string promotes the 8-bit slot to int, so slot 3 is written as the digit 3 and not as a
    // character code.
    trace->line(t, "GetSlotAddr(" + std::to_string(slot) + ")", r);
    return r;
}

std::uint8_t tarvo_IoReadByte(std::uint32_t address) {
    if (!trace) return 0xFF;
    const std::int64_t t = trace->now();
    const std::uint8_t r = trace->inner->table().IoReadByte(address);
    trace->line(t, "IoReadByte(" + std::to_string(address) + ")", r);
    return r;
}

// The simulator's extension of the backend beneath, when it is the simulator: the machine actions
// are not library calls and are not traced.
TARVO_BACKEND_EXPORT void* tarvo_sim_extension(const char* key) {
    if (!trace) return nullptr;
    // The inner backend may lack this symbol, hence the test of fn below. The key is passed on
    // unchanged, and the simulator itself decides whether it fits.
    auto fn = reinterpret_cast<backends::SimulatorExtensionFn>(trace->inner->extension(backends::kSimulatorExtension));
    return fn ? fn(key) : nullptr;
}

} // extern "C"

#define TARVO_TRACE_FN_(PREFIX, FAMILY, NAME, PARAMS, ARGS)                                                  \
    extern "C" TARVO_BACKEND_EXPORT std::int32_t tarvo_##PREFIX##NAME PARAMS {                                                     \
        return trace ? traced(Family::FAMILY, Op::NAME, trace->inner->table().PREFIX##NAME, TARVO_UNPACK ARGS) \
                     : 0;                                                                                     \
    }
// Strips the parentheses from the argument list, so that (a0, a1) joins the arguments of traced as
// a0, a1.
#define TARVO_UNPACK(...) __VA_ARGS__
#define TARVO_TRACE_MCX2(NAME, ...) TARVO_TRACE_FN_(mcx2MF_, mcx2MF, NAME, __VA_ARGS__)
#define TARVO_TRACE_MCX4MF(NAME, ...) TARVO_TRACE_FN_(mcx4MF_, mcx4MF, NAME, __VA_ARGS__)
#define TARVO_TRACE_MCX4H(NAME, ...) TARVO_TRACE_FN_(mcx4H_, mcx4H, NAME, __VA_ARGS__)

namespace mf {
using namespace tarvo::motion;
using namespace tarvo::backends::mfKinds;
TARVO_MOTION_OPS_MCX2(TARVO_TRACE_MCX2)
TARVO_MOTION_OPS_MCX4MF(TARVO_TRACE_MCX4MF)
} // namespace mf

namespace h {
using namespace tarvo::motion;
using namespace tarvo::backends::hKinds;
// The H family needs its own namespace because the same kind names stand for other types here.
TARVO_MOTION_OPS_MCX4H(TARVO_TRACE_MCX4H)
} // namespace h
