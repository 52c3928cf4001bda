#include "bench/rack/Allocations.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The C library's own allocator, under the names it gives it for such wrappers.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> count{0};
std::atomic<bool> tracing{false};
thread_local bool inTrace = false;

constexpr int kDepth = 24;
constexpr int kMaxStacks = 8192;
struct Stack {
    void* frames[kDepth];
    int depth;
};
Stack stacks[kMaxStacks];
std::atomic<int> stackCount{0};

void counted() {
    count.fetch_add(1, std::memory_order_relaxed);
    if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
    const int i = stackCount.fetch_add(1);
    if (i >= kMaxStacks) return;
    inTrace = true;  // backtrace itself may allocate
    stacks[i].depth = backtrace(stacks[i].frames, kDepth);
    inTrace = false;
}

// "lib(mangled+0x12) [0x...]" as "lib: demangled".
std::string shown(const char* symbol) {
    std::string s(symbol);
    const std::size_t open = s.find('('), plus = s.find('+', open), close = s.find(')', open);
    if (open == std::string::npos || close == std::string::npos) return s;
    std::string lib = s.substr(0, open);
    if (const std::size_t slash = lib.rfind('/'); slash != std::string::npos) lib = lib.substr(slash + 1);
    const std::string mangled = s.substr(open + 1, (plus == std::string::npos ? close : plus) - open - 1);
    if (mangled.empty()) return lib + ": " + s.substr(open + 1, close - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string out = lib + ": " + (status == 0 && name ? name : mangled);
    std::free(name);
    if (out.size() > 160) out = out.substr(0, 157) + "...";
    return out;
}

} // namespace

extern "C" {
void* malloc(std::size_t n) {
    counted();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    counted();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    counted();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t n) {
    counted();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    counted();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    counted();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace tarvo::bench {

long long allocations() { return count.load(); }

void traceAllocations(bool on) {
    if (on) {
        void* warm[2];
        inTrace = true;
        backtrace(warm, 2);  // loads the unwinder before anything is traced
        inTrace = false;
    }
    tracing = on;
}

void printAllocationStacks(std::FILE* out, int top, int frames) {
    const bool was = tracing.exchange(false);
    const int n = std::min(stackCount.load(), kMaxStacks);
    std::map<std::vector<void*>, int> byStack;
    for (int i = 0; i < n; ++i) {
        // Frame 0 is counted(), 1 the allocation function: the callers from there.
        const int from = std::min(2, stacks[i].depth), to = std::min(stacks[i].depth, from + frames);
        ++byStack[std::vector<void*>(stacks[i].frames + from, stacks[i].frames + to)];
    }
    std::vector<std::pair<int, std::vector<void*>>> sorted;
    for (auto& [stack, times] : byStack) sorted.emplace_back(times, stack);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(out, "%d allocations traced, %zu call stacks\n", n, sorted.size());
    for (int k = 0; k < top && k < static_cast<int>(sorted.size()); ++k) {
        const auto& [times, stack] = sorted[static_cast<std::size_t>(k)];
        std::fprintf(out, "-- %d from\n", times);
        char** names = backtrace_symbols(stack.data(), static_cast<int>(stack.size()));
        for (std::size_t f = 0; f < stack.size(); ++f) std::fprintf(out, "     %s\n", shown(names[f]).c_str());
        std::free(names);
    }
    stackCount = 0;
    tracing = was;
}

} // namespace tarvo::bench
