#pragma once
// Every heap allocation of the process, counted where the C library takes it (malloc, calloc,
// realloc, the aligned ones; operator new comes through malloc): ours, Qt's, the X connection's.
// While tracing, the call stack of each is kept too, to say whose they are.
#include <cstdio>

namespace tarvo::bench {

long long allocations();
// Keeps the call stacks of the allocations from now on (at most a few thousand), or stops.
void traceAllocations(bool on);
// The stacks kept, the most frequent first, `top` of them, `frames` deep; then forgets them.
void printAllocationStacks(std::FILE* out, int top, int frames);

} // namespace tarvo::bench
