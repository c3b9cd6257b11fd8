#include "foundation/sorting.h"

#include "foundation/textutil.h"

#include <algorithm>
#include <array>
#include <compare>
#include <utility>

namespace {

// The quicksort shared by the sort family. Keys supplies, for positions counted from 1,
// setpivot(i) (copies key i), below(i) (key i < pivot), above(j) (pivot < key j) and swap(i, j).
// The exact partition order is observable through the permutation, so it is kept as it is.
template <class Keys>
void quicksort(Keys& keys, std::span<std::int32_t> perm, int n, bool keepperm) {
    if (n < 1) return;
    if (!keepperm)
        for (int i = 1; i <= n; ++i) perm[i - 1] = i;
    // The larger part waits on the stack and the smaller is sorted at once, so no more than
    // log2(n) < 32 ranges ever wait.
    std::array<std::pair<int, int>, 32> stack;
    int top = 0;
    stack[top++] = {1, n};
    while (top > 0) {
        auto [lo, hi] = stack[--top];
        do {
            keys.setpivot(lo + (hi - lo) / 2);
            int i = lo;
            int j = hi;
            do {
                while (keys.below(i)) ++i;
                while (keys.above(j)) --j;
                if (i <= j) {
                    keys.swap(i, j);
                    std::swap(perm[i - 1], perm[j - 1]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (i < hi) stack[top++] = {i, hi};
                hi = j;
            } else {
                if (lo < j) stack[top++] = {lo, j};
                lo = i;
            }
        } while (lo < hi);
    }
}

template <class T>
struct ScalarKeys {
    std::span<T> keys;
    T pivot{};
    void setpivot(int i) { pivot = keys[i - 1]; }
    bool below(int i) const { return keys[i - 1] < pivot; }
    bool above(int j) const { return pivot < keys[j - 1]; }
    void swap(int i, int j) { std::swap(keys[i - 1], keys[j - 1]); }
};

// Columns of m integers, compared row by row; pairs are columns of two.
struct ColumnKeys {
    std::span<std::int32_t> keys;
    std::size_t m;
    std::vector<std::int32_t> pivot;
    std::span<std::int32_t> column(int i) const { return keys.subspan((i - 1) * m, m); }
    void setpivot(int i) { pivot.assign(column(i).begin(), column(i).end()); }
    bool below(int i) const {
        auto c = column(i);
        return std::lexicographical_compare(c.begin(), c.end(), pivot.begin(), pivot.end());
    }
    bool above(int j) const {
        auto c = column(j);
        return std::lexicographical_compare(pivot.begin(), pivot.end(), c.begin(), c.end());
    }
    void swap(int i, int j) {
        if (i == j) return;
        auto a = column(i);
        std::swap_ranges(a.begin(), a.end(), column(j).begin());
    }
};

// The count a sort may use: n cut to the columns the keys hold and to the permutation.
int usable(int n, std::size_t keycount, std::size_t m, std::size_t permcount) {
    const std::size_t limit = std::min(keycount / m, permcount);
    return n < 1 ? 0 : static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), limit));
}

}  // namespace

void sortint(std::span<std::int32_t> keys, std::span<std::int32_t> perm, int n, bool keepperm) {
    ScalarKeys<std::int32_t> k{keys};
    quicksort(k, perm, usable(n, keys.size(), 1, perm.size()), keepperm);
}

void sortintpairs(std::span<std::int32_t> keys, std::span<std::int32_t> perm, int n,
                  bool keepperm) {
    sortintcols(keys, perm, 2, n, keepperm);
}

void sortintcols(std::span<std::int32_t> keys, std::span<std::int32_t> perm, int m, int n,
                 bool keepperm) {
    if (m < 1) return;
    ColumnKeys k{keys, static_cast<std::size_t>(m), {}};
    quicksort(k, perm, usable(n, keys.size(), k.m, perm.size()), keepperm);
}

void sortreal(std::span<double> keys, std::span<std::int32_t> perm, int n, bool keepperm) {
    ScalarKeys<double> k{keys};
    quicksort(k, perm, usable(n, keys.size(), 1, perm.size()), keepperm);
}

namespace {

// Bisection shared by locatereal and locatestr; order(a, b) compares two keys. Every test is
// one plain comparison, so a key that compares with nothing (NaN) fails each test it meets.
template <class T, class X, class Order>
int locate(const X& x, std::span<const T> table, int n, bool exact, Order order) {
    n = static_cast<int>(std::min<long long>(n, static_cast<long long>(table.size())));
    if (n < 1) return 0;
    auto at = [&](int k) -> const T& { return table[k - 1]; };
    const bool ascending = order(at(1), at(n)) < 0;
    int lo = 0;
    int hi = n + 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const auto c = order(at(mid), x);
        const bool lower = ascending ? c <= 0 : c > 0;
        (lower ? lo : hi) = mid;
    }
    if (exact && lo >= 1) return order(at(lo), x) == 0 ? lo : 0;
    return lo;
}

}  // namespace

int locatereal(double x, std::span<const double> table, int n, bool exact) {
    return locate(x, table, n, exact, [](double a, double b) { return a <=> b; });
}

int locatestr(std::string_view x, std::span<const std::string> table, int n, bool exact) {
    return locate(x, table, n, exact,
                  [](std::string_view a, std::string_view b) { return comparetext(a, b) <=> 0; });
}

std::vector<std::int32_t> trueindex(std::span<const char> mask, int n) {
    std::vector<std::int32_t> indices;
    const int count = static_cast<int>(std::min<long long>(n, static_cast<long long>(mask.size())));
    for (int i = 1; i <= count; ++i)
        if (mask[i - 1] != 0) indices.push_back(i);
    return indices;
}
