#pragma once
// Counts every call of operator new in a benchmark program. The replacement functions below are
// definitions, not declarations: exactly one source file of a program includes this header.

#include <cstdlib>
#include <new>

inline long allocations = 0;  // calls of operator new since the program started

// The replacement pair counts allocations; the compiler cannot tell that it is a pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
