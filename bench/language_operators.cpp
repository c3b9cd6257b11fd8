// Throughput of the operators and intrinsic functions over vector slots of 500 positions, the
// block size of the vector evaluator. Each iteration restores the left operand (an in-place
// operation changes it) and applies the operation once to all 500 positions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <complex>
#include <vector>

#include "language/operators.h"

namespace {

constexpr int positions = 500;

// Owns flat arrays of maxoperands slots of 500 positions each; slot k occupies indices k*positions
// to k*positions+499 of ints, reals and cplx.
struct Work {
    std::vector<ValType> types = std::vector<ValType>(maxoperands);
    std::vector<std::int32_t> ints = std::vector<std::int32_t>(maxoperands * positions);
    std::vector<double> reals = std::vector<double>(maxoperands * positions);
    std::vector<std::complex<double>> cplx =
        std::vector<std::complex<double>>(maxoperands * positions);
    // The pointers refer into the vectors' storage, so a view stays valid only while its Work
    // lives and no vector is resized.
    SlotArrays view() {
        return {.types = types.data(),
                .ints = ints.data(),
                .reals = reals.data(),
                .cplx = cplx.data(),
                .n = positions};
    }

    // Slots 1 and 2 hold the operands; slots 3 and 4 keep their fresh values.
    void fill(ValType left, ValType right) {
        // Indices 2 and 3 keep copies of the operand types, so that restore can reset the left
        // type after an operation changed it.
        types[0] = types[2] = left;
        types[1] = types[3] = right;
        for (int k = 0; k < positions; ++k)
            for (int slot = 0; slot < 4; ++slot) {
                // For example, slot 2 at position 3 gives index 2*500+3 = 1003.
                auto at = slot * positions + k;
                // Values run from 1 to 1000 and are never zero; the largest product, 499*7919,
                // fits in an int.
                ints[at] = 1 + (k * 7919 + slot) % 1000;
                // Slot 0 runs from 0.25 to 1.21 and slot 1 from 1.25 to 2.21, so every real
                // operand is positive.
                reals[at] = 0.25 + (k % 97) * 0.01 + slot;
                // The imaginary parts step from 0.5 down to -0.7 over a cycle of 13 positions.
                cplx[at] = {reals[at], 0.5 - (k % 13) * 0.1};
            }
    }
    void restore() {
        // Only the left operand at index 0 is reset, from its copy at index 2; the right operand
        // is left as fill made it.
        types[0] = types[2];
        std::copy_n(ints.begin() + 2 * positions, positions, ints.begin());
        std::copy_n(reals.begin() + 2 * positions, positions, reals.begin());
        std::copy_n(cplx.begin() + 2 * positions, positions, cplx.begin());
    }
};

// Times one operation over the 500 positions, the slots restored before every run.
template <class Op>
void timeop(benchmark::State& state, ValType left, ValType right, Op op) {
    // Filling happens once, outside the timed loop, but the three copies of restore are timed with
    // every run.
    Work w;
    w.fill(left, right);
    auto s = w.view();
    for (auto _ : state) {
        w.restore();
        // ClobberMemory makes the writes to the slots count as observed, so the work on them is
        // not dropped.
        benchmark::DoNotOptimize(op(s));
        benchmark::ClobberMemory();
    }
    // Items are counted per position, so the reported rate is positions per second.
    state.SetItemsProcessed(state.iterations() * positions);
}

void binary(benchmark::State& state, char token, ValType left, ValType right) {
    timeop(state, left, right, [token](auto& s) { return binaryop(token, s, 1, 2); });
}

void unary(benchmark::State& state, char token, ValType type) {
    // Both types are the same and only the operand in slot 1 is passed.
    timeop(state, type, type, [token](auto& s) { return intrinsic1(token, s, 1); });
}

void pair(benchmark::State& state, char token, ValType type) {
    timeop(state, type, type, [token](auto& s) { return intrinsic2(token, s, 1, 2); });
}

// Each character is passed unchanged as the token of binaryop, intrinsic1 or intrinsic2.
BENCHMARK_CAPTURE(binary, int_add, '+', typeint, typeint);
BENCHMARK_CAPTURE(binary, int_mul, '*', typeint, typeint);
BENCHMARK_CAPTURE(binary, int_div, '/', typeint, typeint);
BENCHMARK_CAPTURE(binary, int_power, '^', typeint, typeint);
BENCHMARK_CAPTURE(binary, int_less, '2', typeint, typeint);
BENCHMARK_CAPTURE(binary, int_and, '7', typeint, typeint);
BENCHMARK_CAPTURE(binary, real_add, '+', typereal, typereal);
BENCHMARK_CAPTURE(binary, real_mul, '*', typereal, typereal);
BENCHMARK_CAPTURE(binary, real_div, '/', typereal, typereal);
BENCHMARK_CAPTURE(binary, real_int_add, '+', typereal, typeint);
BENCHMARK_CAPTURE(binary, real_int_power, '^', typereal, typeint);
BENCHMARK_CAPTURE(binary, real_real_power, '^', typereal, typereal);
BENCHMARK_CAPTURE(binary, real_less, '2', typereal, typereal);
BENCHMARK_CAPTURE(binary, cplx_add, '+', typecplx, typecplx);
BENCHMARK_CAPTURE(binary, cplx_mul, '*', typecplx, typecplx);
BENCHMARK_CAPTURE(binary, cplx_div, '/', typecplx, typecplx);
BENCHMARK_CAPTURE(binary, cplx_int_power, '^', typecplx, typeint);
BENCHMARK_CAPTURE(binary, cplx_equal, '0', typecplx, typecplx);
BENCHMARK_CAPTURE(unary, real_sqrt, 'l', typereal);
BENCHMARK_CAPTURE(unary, real_sin, 'p', typereal);
BENCHMARK_CAPTURE(unary, real_log, 'n', typereal);
BENCHMARK_CAPTURE(unary, real_nint, 'e', typereal);
BENCHMARK_CAPTURE(unary, real_int, 'a', typereal);
BENCHMARK_CAPTURE(unary, int_abs, 'f', typeint);
BENCHMARK_CAPTURE(unary, cplx_abs, 'f', typecplx);
BENCHMARK_CAPTURE(unary, cplx_sin, 'p', typecplx);
BENCHMARK_CAPTURE(pair, int_mod, 'g', typeint);
BENCHMARK_CAPTURE(pair, real_mod, 'g', typereal);
BENCHMARK_CAPTURE(pair, real_max, 'j', typereal);
BENCHMARK_CAPTURE(pair, real_atan2, 'v', typereal);

}  // namespace

// Supplies main, which runs every case registered above.
BENCHMARK_MAIN();
