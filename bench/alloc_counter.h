#pragma once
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

private:
    const char* _name;
    long long _start;
    long long _end = 0;
    bool _recording;
    bool _closed = false;
};
