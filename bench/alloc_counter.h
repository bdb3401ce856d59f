#pragma once
// Heap allocations made through operator new so far, by the whole program.
long long allocationCount();
