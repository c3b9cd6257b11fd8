#pragma once
// Counts every allocation of a benchmark program: include it in the one source file of the
// program and read allocations before and after the measured work.

#include <cstdlib>
#include <new>

inline long allocations = 0;

// Out of line, so that the compiler pairs no inlined free with a new it did not see.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
