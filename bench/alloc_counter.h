#pragma once
#include <string>

// Heap allocations made through operator new so far, by the whole program.
long long allocationCount();

// The allocations made while it lives. With HORNSNAKE_ALLOC_STACKS set in the environment it
// also records the call stack of each one and prints the distinct stacks, most frequent first,
// to stderr when it ends, as "module+offset" frames for addr2line.
class AllocationWindow {
public:
    explicit AllocationWindow(const char* name);
    ~AllocationWindow();
    AllocationWindow(const AllocationWindow&) = delete;
    AllocationWindow& operator=(const AllocationWindow&) = delete;
    // So far, or up to close().
    long long count() const { return (_closed ? _end : allocationCount()) - _start; }
    // Ends the window (and prints its stacks): what a benchmark does after it, such as setting
    // its counters, is not counted.
    long long close();
    // Where the window's first allocation came from: a few of the program's own functions,
    // innermost first (empty when there was none). Call it after close().
    std::string firstSite() const;

private:
    const char* _name;
    long long _start;
    long long _end = 0;
    bool _recording;
    bool _closed = false;
};

namespace benchmark {
class State;
}
// After a window of timed frames: the frames' allocations per frame as a counter, and the
// first one's site as the label when there was one (the timing stands either way).
void ReportFrameAllocations(benchmark::State& state, AllocationWindow& window);
// After a window of steady play that must allocate nothing: the benchmark fails with the
// count and the first one's site when it did.
void RequireNoAllocations(benchmark::State& state, AllocationWindow& window);
