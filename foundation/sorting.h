// Ordering operations: in-place quicksorts that also rearrange a permutation, bisection in
// ordered tables, and the indices of the true elements of a mask.
//
// Element k of a table sits at index k - 1; the permutations and indices these routines store
// and return count from 1. Every sort rearranges the permutation exactly as it rearranges the
// keys: with keepperm false it first sets perm to 1..n, so that afterwards perm[i] is the
// position before the sort of the key now at index i; with keepperm true the present contents
// are rearranged (to compose orders). Equal keys may change their relative order.
// A count n beyond what the arrays hold is cut to them; n below 1 changes nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Sorts the first n integers ascending.
void sortint(std::span<std::int32_t> keys, std::span<std::int32_t> perm, int n, bool keepperm);

// Sorts n pairs stored one after the other (pair i at keys[2i-2], keys[2i-1]) by the first
// component, equal first components by the second.
void sortintpairs(std::span<std::int32_t> keys, std::span<std::int32_t> perm, int n, bool keepperm);

// Sorts the n columns of an m x n column-major array (column i at keys[(i-1)m .. im-1]) by
// their rows in order: the first row in which two columns differ decides.
void sortintcols(std::span<std::int32_t> keys, std::span<std::int32_t> perm, int m, int n,
                 bool keepperm);

// Sorts the first n reals ascending; the keys must not be NaN.
void sortreal(std::span<double> keys, std::span<std::int32_t> perm, int n, bool keepperm);

// Bisection in the first n entries of a table, ascending when table(1) < table(n) and
// descending otherwise (also for n = 1). Returns j with table(j) <= x < table(j+1) (ascending;
// the last of equal entries) or table(j) > x >= table(j+1) (descending), 0 and n at the ends.
// With exact set, a j of 1 or more is returned only when table(j) equals x, else 0.
int locatereal(double x, std::span<const double> table, int n, bool exact);

// The same on texts, compared as blank-padded unsigned bytes.
int locatestr(std::string_view x, std::span<const std::string> table, int n, bool exact);

// Returns the indices (from 1) of the true (non-zero) elements among the first n of the mask,
// in order.
std::vector<std::int32_t> trueindex(std::span<const char> mask, int n);
