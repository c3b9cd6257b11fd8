// Growable arrays: the resize family every growing table of the program goes through.
//
// The caller states the size n it needs and a headroom. The new extent is n + headroom when the
// headroom is positive, else n (at least 0). An array without storage always gets that extent.
// An array with storage is resized exactly to n when the headroom is 0 (which may shrink it)
// and is otherwise reallocated to the new extent only when it holds fewer than n elements.
// Kept elements stay at their indexes; new elements of the rank-1 tables are zero, false or
// blank, those of the rank-2 and rank-3 tables hold no defined value (every user writes an element
// before it reads it, and a large table is not filled only to be overwritten). A failed
// allocation, or an extent beyond the 32-bit range, ends the program through allocerror.
//
// Rank-1 tables are plain std::vectors (element k at index k - 1); an empty vector counts as
// an array without storage. Rank-2 and rank-3 tables are column-major (the first index varies
// fastest), bounded tables keep their own lower bound, and tables of texts of changeable length
// keep their element length.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The allocator of the rank-2 and rank-3 tables: an element made without a value is left
// default-initialised (a number unset) instead of being zeroed, so that growing a large table
// touches only the memory that is written.
template <class T>
struct LeaveUnset : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = LeaveUnset<U>;
    };
    LeaveUnset() = default;
    template <class U>
    LeaveUnset(const LeaveUnset<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A table of rank 2 or 3 stored column-major: element (i, j[, k]), counted from 0, at
// i + j * ext[0] [+ k * ext[0] * ext[1]].
template <class T, int Rank>
struct ArrayN {
    static_assert(Rank == 2 || Rank == 3);
    std::vector<T, LeaveUnset<T>> elems;
    std::array<int, Rank> ext{};  // extent of each dimension
    bool allocated = false;       // false until the first resize

    T& operator()(int i, int j) requires(Rank == 2) { return elems[index(i, j, 0)]; }
    const T& operator()(int i, int j) const requires(Rank == 2) { return elems[index(i, j, 0)]; }
    T& operator()(int i, int j, int k) requires(Rank == 3) { return elems[index(i, j, k)]; }
    const T& operator()(int i, int j, int k) const requires(Rank == 3) {
        return elems[index(i, j, k)];
    }

    std::size_t index(int i, int j, int k) const {
        const auto e0 = static_cast<std::size_t>(ext[0]);
        const auto e1 = static_cast<std::size_t>(ext[1]);
        return static_cast<std::size_t>(i) + e0 * (static_cast<std::size_t>(j) + e1 * k);
    }
};

template <class T>
using Array2 = ArrayN<T, 2>;
template <class T>
using Array3 = ArrayN<T, 3>;

// A rank-1 table whose indexes run from its own lower bound lo: element k at elems[k - lo].
template <class T>
struct BoundedArray {
    std::vector<T> elems;
    int lo = 1;
    bool allocated = false;

    int hi() const { return lo + static_cast<int>(elems.size()) - 1; }
    T& operator[](int k) { return elems[static_cast<std::size_t>(k - lo)]; }
    const T& operator[](int k) const { return elems[static_cast<std::size_t>(k - lo)]; }
};

// Texts whose common element length a resize may change; every element holds exactly len
// characters (blank-padded).
struct StrArray {
    std::vector<std::string> elems;
    int len = 0;
    bool allocated = false;
};

// How a rank-2 or rank-3 member chooses between exact and growing mode.
enum class ModeRule {
    anyheadroom,  // exact when every headroom is 0, growing otherwise
    largest,      // the largest headroom decides: 0 exact, positive growing, negative no change
};

namespace growdetail {

[[noreturn]] void failed(int line);  // allocerror with programname and the line

inline long long newextent(long long size, long long headroom) {
    return std::max(0LL, headroom > 0 ? size + headroom : size);
}

// Refuses an element count that cannot be held: beyond the 32-bit extents or the vector.
template <class T>
std::size_t checkedcount(long long count, int line) {
    if (count > std::numeric_limits<std::int32_t>::max()) failed(line);
    if (static_cast<unsigned long long>(count) > std::vector<T>().max_size()) failed(line);
    return static_cast<std::size_t>(count);
}

// The program's out-of-memory handler reports a failure without a line; while a member obtains
// storage it is set aside, so that the failure comes back here and the member names its line.
struct NoNewHandler {
    std::new_handler saved = std::set_new_handler(nullptr);
    NoNewHandler() = default;
    NoNewHandler(const NoNewHandler&) = delete;
    NoNewHandler& operator=(const NoNewHandler&) = delete;
    ~NoNewHandler() { std::set_new_handler(saved); }
};

// Gives the vector exactly count elements, keeping the leading ones. The storage behind them
// grows at least to twice its size, so that a table grown step by step (the variables, by 20
// at a time) copies each element a bounded number of times however large it gets.
template <class T, class A>
void setsize(std::vector<T, A>& v, long long count, int line) {
    const std::size_t n = checkedcount<T>(count, line);
    try {
        NoNewHandler guard;
        if (n > v.capacity()) v.reserve(std::max(n, std::min(2 * v.capacity(), v.max_size())));
        v.resize(n);
    } catch (const std::bad_alloc&) {
        failed(line);
    } catch (const std::length_error&) {
        failed(line);
    }
}

template <class T>
void resize1(std::vector<T>& a, int n, int headroom, int line) {
    if (!a.empty()) {
        const auto extent = static_cast<long long>(a.size());
        if (headroom == 0 ? extent == n : extent >= n) return;
    }
    setsize(a, newextent(n, headroom), line);
}

template <class T, int Rank>
void resizen(ArrayN<T, Rank>& a, const std::array<int, Rank>& size,
             const std::array<int, Rank>& headroom, ModeRule rule, int line) {
    if (a.allocated) {
        const int largest = *std::max_element(headroom.begin(), headroom.end());
        const bool exact = rule == ModeRule::largest ? largest == 0
                                                     : std::all_of(headroom.begin(), headroom.end(),
                                                                   [](int h) { return h == 0; });
        if (rule == ModeRule::largest && largest < 0) return;
        bool needed = false;
        for (int d = 0; d < Rank; ++d)
            needed = needed || (exact ? a.ext[d] != size[d] : a.ext[d] < size[d]);
        if (!needed) return;
    }
    std::array<int, Rank> e{};
    long long count = 1;
    for (int d = 0; d < Rank; ++d) {
        const long long ed = newextent(size[d], headroom[d]);
        if (ed > std::numeric_limits<std::int32_t>::max()) failed(line);
        e[d] = static_cast<int>(ed);
        if (ed != 0 && count > std::numeric_limits<long long>::max() / ed) failed(line);
        count *= ed;
        checkedcount<T>(count, line);
    }
    ArrayN<T, Rank> fresh;
    fresh.ext = e;
    fresh.allocated = true;
    setsize(fresh.elems, count, line);
    if (a.allocated) {
        // The kept block: indexes up to the smaller of the old extent and the size.
        std::array<int, 3> keep{1, 1, 1};
        for (int d = 0; d < Rank; ++d) keep[d] = std::max(0, std::min(a.ext[d], size[d]));
        for (int k = 0; k < keep[2]; ++k)
            for (int j = 0; j < keep[1]; ++j) {
                auto from = a.elems.begin() + static_cast<std::ptrdiff_t>(a.index(0, j, k));
                auto to = fresh.elems.begin() + static_cast<std::ptrdiff_t>(fresh.index(0, j, k));
                std::move(from, from + keep[0], to);
            }
    }
    a = std::move(fresh);
}

template <class T>
void resizeb(BoundedArray<T>& a, int lo, int hi, int headroom, int line) {
    const long long u = headroom > 0 ? static_cast<long long>(hi) + headroom : hi;
    const long long extent = std::max(0LL, u - lo + 1);
    if (a.allocated) {
        // An array of extent 0 counts as running from 1 to 0.
        const int oldlo = a.elems.empty() ? 1 : a.lo;
        if (oldlo != lo) {
            a.elems.clear();  // a new lower bound keeps nothing
        } else {
            const long long oldhi = a.elems.empty() ? 0 : a.hi();
            if (headroom == 0 ? oldhi == hi : oldhi >= hi) return;
        }
    }
    if (u > std::numeric_limits<std::int32_t>::max()) failed(line);
    setsize(a.elems, extent, line);
    a.lo = lo;
    a.allocated = true;
}

}  // namespace growdetail

// Rank-1 members: (array, n, headroom).
void resizeint(std::vector<std::int32_t>& a, int n, int headroom);
void resizedbl(std::vector<double>& a, int n, int headroom);
void resizelog(std::vector<char>& a, int n, int headroom);
void resizelines(std::vector<std::string>& a, int n, int headroom);
void resizeptrint(std::vector<std::int32_t>& a, int n, int headroom);
void resizeptrdbl(std::vector<double>& a, int n, int headroom);
void resizeptrlog(std::vector<char>& a, int n, int headroom);
void resizeptrlines(std::vector<std::string>& a, int n, int headroom);

// Bounded members: the array is to cover indexes lo..hi (plus the headroom above hi). A lower
// bound other than the array's own gives it fresh storage and keeps nothing.
void resizeintb(BoundedArray<std::int32_t>& a, int lo, int hi, int headroom);
void resizedblb(BoundedArray<double>& a, int lo, int hi, int headroom);
void resizeptrintb(BoundedArray<std::int32_t>& a, int lo, int hi, int headroom);

// Rank-2 members: (array, size1, size2, headroom1, headroom2). A reallocation gives every
// dimension its new extent, which may shrink a dimension that was large enough.
void resizeint2(Array2<std::int32_t>& a, int size1, int size2, int headroom1, int headroom2);
void resizelog2(Array2<char>& a, int size1, int size2, int headroom1, int headroom2);
void resizedbl2(Array2<double>& a, int size1, int size2, int headroom1, int headroom2);
void resizelines2(Array2<std::string>& a, int size1, int size2, int headroom1, int headroom2);
void resizeptrint2(Array2<std::int32_t>& a, int size1, int size2, int headroom1, int headroom2);
void resizeptrdbl2(Array2<double>& a, int size1, int size2, int headroom1, int headroom2);
void resizeptrlog2(Array2<char>& a, int size1, int size2, int headroom1, int headroom2);
void resizeptrlines2(Array2<std::string>& a, int size1, int size2, int headroom1, int headroom2);

// Rank-3 members: (array, sizes, headrooms).
void resizeint3(Array3<std::int32_t>& a, int size1, int size2, int size3, int headroom1,
                int headroom2, int headroom3);
void resizedbl3(Array3<double>& a, int size1, int size2, int size3, int headroom1, int headroom2,
                int headroom3);
void resizelog3(Array3<char>& a, int size1, int size2, int size3, int headroom1, int headroom2,
                int headroom3);

// Texts of changeable length. The new element length is the control when it is positive;
// for an array without storage otherwise 1; for one with storage the current length (control
// 0), the longest trimmed element over the whole array and at least 1 (control -9999), or the
// larger of -control and the current length (other negative controls). A change of length
// reallocates even when the extent would do; kept elements are cut or blank-padded to it.
constexpr int longestlen = -9999;
void resizestrs(StrArray& a, int n, int headroom, int lengthcontrol);

// Grows a pair of parallel tables (names and values) together, deciding on the names. Unlike
// the other members, an exact resize to 0 or fewer elements leaves both without storage.
template <class Name, class Value>
void growpair(std::vector<Name>& names, std::vector<Value>& values, int n, int headroom) {
    if (!names.empty()) {
        const auto extent = static_cast<long long>(names.size());
        if (headroom == 0 ? extent == n : extent >= n) return;
    }
    const long long e = headroom > 0 ? static_cast<long long>(n) + headroom : n;
    if (e <= 0) {
        // Released and left without storage; the next call obtains both afresh.
        std::vector<Name>().swap(names);
        std::vector<Value>().swap(values);
        return;
    }
    growdetail::setsize(names, e, __LINE__);
    growdetail::setsize(values, e, __LINE__);
}
// The alias table and the variable store bind it to their pairs where they are declared.
