/*
 * Binds each kind of growing table to one of the generic growdetail templates. Rank-1 vectors go
 * through resize1, bounded arrays through resizeb, and rank-2 and rank-3 tables through resizen,
 * whose ModeRule decides between exact and growing mode. resizestrs handles blank-padded texts
 * itself: it first settles the element length, then rebuilds the whole array whenever the length
 * or the extent calls for it.
 */
#include "foundation/arrays.h"

#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/textutil.h"

// Each member passes its own line, so that an allocation failure names the table's member.

void growdetail::failed(int line) { allocerror(programname, line); }

using growdetail::resize1;
using growdetail::resizeb;
using growdetail::resizen;

void resizeint(std::vector<std::int32_t>& a, int n, int h) { resize1(a, n, h, __LINE__); }
void resizedbl(std::vector<double>& a, int n, int h) { resize1(a, n, h, __LINE__); }
void resizelog(std::vector<char>& a, int n, int h) { resize1(a, n, h, __LINE__); }
void resizelines(std::vector<std::string>& a, int n, int h) { resize1(a, n, h, __LINE__); }
void resizeptrint(std::vector<std::int32_t>& a, int n, int h) { resize1(a, n, h, __LINE__); }
void resizeptrdbl(std::vector<double>& a, int n, int h) { resize1(a, n, h, __LINE__); }
void resizeptrlog(std::vector<char>& a, int n, int h) { resize1(a, n, h, __LINE__); }
void resizeptrlines(std::vector<std::string>& a, int n, int h) { resize1(a, n, h, __LINE__); }

void resizeintb(BoundedArray<std::int32_t>& a, int lo, int hi, int h) {
    resizeb(a, lo, hi, h, __LINE__);
}
void resizedblb(BoundedArray<double>& a, int lo, int hi, int h) { resizeb(a, lo, hi, h, __LINE__); }
void resizeptrintb(BoundedArray<std::int32_t>& a, int lo, int hi, int h) {
    resizeb(a, lo, hi, h, __LINE__);
}

void resizeint2(Array2<std::int32_t>& a, int s1, int s2, int h1, int h2) {
    // anyheadroom: the resize is exact only when both headrooms are 0. For example, sizes (5,3)
    // with headrooms (0,2) grow, so a table is reallocated only if ext[0] < 5 or ext[1] < 3.
    resizen(a, {s1, s2}, {h1, h2}, ModeRule::anyheadroom, __LINE__);
}
void resizelog2(Array2<char>& a, int s1, int s2, int h1, int h2) {
    resizen(a, {s1, s2}, {h1, h2}, ModeRule::anyheadroom, __LINE__);
}
void resizedbl2(Array2<double>& a, int s1, int s2, int h1, int h2) {
    resizen(a, {s1, s2}, {h1, h2}, ModeRule::anyheadroom, __LINE__);
}
void resizelines2(Array2<std::string>& a, int s1, int s2, int h1, int h2) {
    resizen(a, {s1, s2}, {h1, h2}, ModeRule::anyheadroom, __LINE__);
}
void resizeptrint2(Array2<std::int32_t>& a, int s1, int s2, int h1, int h2) {
    // largest: headrooms (0,-1) give largest 0, which is exact mode. Headrooms (-1,-2) leave an
    // allocated table unchanged whatever the sizes.
    resizen(a, {s1, s2}, {h1, h2}, ModeRule::largest, __LINE__);
}
void resizeptrdbl2(Array2<double>& a, int s1, int s2, int h1, int h2) {
    resizen(a, {s1, s2}, {h1, h2}, ModeRule::largest, __LINE__);
}
void resizeptrlog2(Array2<char>& a, int s1, int s2, int h1, int h2) {
    resizen(a, {s1, s2}, {h1, h2}, ModeRule::largest, __LINE__);
}
void resizeptrlines2(Array2<std::string>& a, int s1, int s2, int h1, int h2) {
    resizen(a, {s1, s2}, {h1, h2}, ModeRule::largest, __LINE__);
}

void resizeint3(Array3<std::int32_t>& a, int s1, int s2, int s3, int h1, int h2, int h3) {
    resizen(a, {s1, s2, s3}, {h1, h2, h3}, ModeRule::anyheadroom, __LINE__);
}
void resizedbl3(Array3<double>& a, int s1, int s2, int s3, int h1, int h2, int h3) {
    resizen(a, {s1, s2, s3}, {h1, h2, h3}, ModeRule::anyheadroom, __LINE__);
}
void resizelog3(Array3<char>& a, int s1, int s2, int s3, int h1, int h2, int h3) {
    // Unlike resizeint3 and resizedbl3, this member uses the largest rule, so all-negative
    // headrooms leave an allocated table as it is.
    resizen(a, {s1, s2, s3}, {h1, h2, h3}, ModeRule::largest, __LINE__);
}

namespace {

// The checks run in order: a positive control applies even to an array without storage, and
// otherwise an unallocated array gets 1. Example: control -20 with len 12 gives 20, and with len
// 30 gives 30.
int targetlength(const StrArray& a, int control) {
    if (control > 0) return control;
    if (!a.allocated) return 1;
    if (control == 0) return a.len;
    if (control == longestlen) {
        std::size_t longest = 1;
        // The length starts at 1, so an array whose elements are all blank still gets length 1.
        for (const auto& s : a.elems) longest = std::max(longest, trimright(s).size());
        return static_cast<int>(longest);
    }
    // The control is negated in long long because negating the smallest int overflows int. The
    // result is then clamped to the int range.
    const long long wanted =
        std::max(-static_cast<long long>(control), static_cast<long long>(a.len));
    return static_cast<int>(std::min<long long>(wanted, std::numeric_limits<int>::max()));
}

}  // namespace

void resizestrs(StrArray& a, int n, int headroom, int control) {
    const int len = targetlength(a, control);
    // With the length unchanged, this applies resize1's rule: headroom 0 needs exactly n elements,
    // and any other headroom needs at least n.
    if (a.allocated && len == a.len) {
        const auto extent = static_cast<long long>(a.elems.size());
        if (headroom == 0 ? extent == n : extent >= n) return;
    }
    // For example, n=10 with headroom 5 gives 15, with headroom -3 gives 10, and a negative n
    // gives 0.
    const long long e = growdetail::newextent(n, headroom);
    // A change of length alone does not drop elements the new extent still holds.
    const long long keep = std::min(static_cast<long long>(a.elems.size()), e);
    std::vector<std::string> fresh;
    growdetail::setsize(fresh, e, __LINE__);
    const auto width = static_cast<std::size_t>(len);
    try {
        // While the guard is set, a failed string allocation throws bad_alloc into the catch below
        // instead of reaching the program's handler, so the report names this line.
        growdetail::NoNewHandler guard;
        for (long long i = 0; i < e; ++i) {
            auto& s = fresh[static_cast<std::size_t>(i)];
            if (i < keep) s = std::move(a.elems[static_cast<std::size_t>(i)]);
            // Kept elements are cut or blank-padded to the new width, and new ones become all
            // blanks.
            s.resize(width, ' ');
        }
    } catch (const std::bad_alloc&) {
        growdetail::failed(__LINE__);
    }
    // a is replaced only after every element has been built, because a failure ends the program
    // before this point.
    a.elems = std::move(fresh);
    a.len = len;
    a.allocated = true;
}
