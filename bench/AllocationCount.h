// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts every heap allocation of the benchmark program, C and C++: an
// AllocationCount in a benchmark reports them per iteration as "allocs".
// Include it in one source file of a program only: it replaces malloc.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
}

inline std::atomic<long> Allocations{0};

// Every allocation in the program, C and C++, passes through these.
extern "C" void *malloc(std::size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void *calloc(std::size_t count, std::size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *block, std::size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

class AllocationCount {
public:
    explicit AllocationCount(benchmark::State &state) : m_state(state), m_start(Allocations.load())
    { }
    ~AllocationCount()
    {
        m_state.counters["allocs"] = benchmark::Counter(double(Allocations.load() - m_start),
                                                        benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State &m_state;
    long m_start;
};
