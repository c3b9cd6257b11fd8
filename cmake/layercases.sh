#!/usr/bin/env bash
# Runs cmake/checklayers.sh over a copy of the tree with a file planted for each case of the table
# below (and the links and files outside the libraries' folders a case needs), and checks that each
# case gets the verdict it names: ordinary code that the rules let through ("-"), or the rule that
# refuses it, where a rule draws its line. Each case is first compiled as library code is (warnings
# as errors, the include path the libraries' folders), so that a case passes the layer check as code
# that builds, not as a slip. Prints the table with what the layer check said; exits 1 when a case
# gets another verdict, or a case does not compile, or there is no case: a table emptied or read
# wrong fails (--without cases, the ctest case layers.nocases).
#
#     layercases.sh [--without cases] compiler
set -u
usage="usage: layercases.sh [--without cases] compiler"
without=
if [ "${1:-}" = --without ]; then
    without=${2:?$usage}
    shift 2
fi
cxx=${1:?$usage}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The cases, one a line: a name, the folder of the planted file, the verdict ("-" for none, else
# the rule) and the code, where %N% is a line break. Code before %H% goes into a header of the
# same name as the file, which the file includes: the header of the file's own class. After the
# code, %L:link -> target% plants a link and %F:path% starts the text of a file of its own, each
# where the tree has it; the case's verdict counts what the layer check says of them too.
cases="\
alias to a const pointer~language~-~using Row = const double*;%N%[[maybe_unused]] double first(Row row) { return row[0]; }
alias to a const reference~language~-~#include <string>%N%using Names = const std::string&;%N%[[maybe_unused]] bool blank(Names names) { return names.empty(); }
typedef of a const pointer to const~language~-~typedef const char* const* Words;%N%[[maybe_unused]] const char* head(Words words) { return words[0]; }
a local bool eval in the interpreter~interpreter~-~[[maybe_unused]] bool positive(int n) {%N%    bool eval = n > 0;%N%    return eval;%N%}
[[gnu::always_inline]]~language~-~[[gnu::always_inline]] inline int twice(int n) { return 2 * n; }
#pragma GCC diagnostic push, ignored, pop~language~-~#pragma GCC diagnostic push%N%#pragma GCC diagnostic ignored \"-Wunused-function\"%N%static int unused() { return 0; }%N%#pragma GCC diagnostic pop
sysconf(_SC_PAGESIZE)~foundation~-~#include <unistd.h>%N%[[maybe_unused]] long pagesize() { return sysconf(_SC_PAGESIZE); }
#if __cplusplus >= 202002L~language~-~#if __cplusplus >= 202002L%N%[[maybe_unused]] constexpr bool modern = true;%N%#endif
destroy, a member function of the file's class~language~-~#include <vector>%N%struct Pool {%N%    std::vector<int> items;%N%    void destroy() { items.clear(); }%N%};%N%[[maybe_unused]] void emptied(Pool& pool) { pool.destroy(); }
construct and destroy, members declared in the file's header~plotting~-~struct Builder {%N%    int built = 0;%N%    void construct(int n);%N%    void destroy();%N%};%N%%H%void Builder::construct(int n) { built = n; }%N%void Builder::destroy() { construct(0); }%N%[[maybe_unused]] void rebuilt(Builder* b) { b->destroy(); }
a parameter named as a record of another library~language~names~[[maybe_unused]] int depth(int history) { return history; }
a member named as a record of another library~language~names~struct Route {%N%    int redirect = 0;%N%};
alias to a pointer~language~typealias~using Row = double*;%N%[[maybe_unused]] double first(Row row) { return row[0]; }
alias to a const pointer to what is not const~language~typealias~using Row = double* const;%N%[[maybe_unused]] double first(Row row) { return row[0]; }
typedef of a pointer to a pointer to const~language~typealias~typedef const char** Words;%N%[[maybe_unused]] const char* head(Words words) { return words[0]; }
a member eval~interpreter~eval~struct Step {%N%    bool eval = false;%N%};%N%[[maybe_unused]] bool evaluated(const Step& step) { return step.eval; }
eval in a macro~interpreter~eval~#define CONTEXT eval%N%[[maybe_unused]] int context(int CONTEXT) { return CONTEXT; }
[[gnu::weak]]~language~symbol~[[gnu::weak]] int fallback() { return 0; }
[[gnu::section]]~language~symbol~[[gnu::section(\".data.placed\")]] int placed = 1;
#pragma weak~language~symbol~int weakone();%N%#pragma weak weakone
a pragma that switches off -Wold-style-cast~language~warnings~#pragma GCC diagnostic push%N%#pragma GCC diagnostic ignored \"-Wold-style-cast\"%N%[[maybe_unused]] int truncated(double x) { return (int)x; }%N%#pragma GCC diagnostic pop
#pragma GCC system_header~language~warnings~#pragma GCC system_header%N%%H%[[maybe_unused]] int one() { return 1; }
__builtin_expect~language~reserved~[[maybe_unused]] int sign(int n) { return __builtin_expect(n > 0, 1) ? 1 : -1; }
__attribute__~language~reserved~__attribute__((always_inline)) inline int thrice(int n) { return 3 * n; }
std::destroy~language~construct~#include <memory>%N%#include <vector>%N%[[maybe_unused]] void ended(std::vector<int>& v) { std::destroy(v.begin(), v.end()); }
an enumerator destroy, named Step::destroy~language~-~enum class Step { build, destroy };%N%[[maybe_unused]] bool ending(Step step) { return step == Step::destroy; }
a local lambda destroy, called~language~-~#include <vector>%N%[[maybe_unused]] void emptied(std::vector<int>& items) {%N%    auto destroy = [&items] { items.clear(); };%N%    destroy();%N%}
std::bit_cast<std::uintptr_t> of an address~language~-~#include <bit>%N%#include <cstdint>%N%[[maybe_unused]] std::uintptr_t address(const int* p) { return std::bit_cast<std::uintptr_t>(p); }
r::destroy (r = std::ranges) beside an enumerator destroy~language~construct~#include <memory>%N%#include <vector>%N%enum class Step { build, destroy };%N%namespace r = std::ranges;%N%[[maybe_unused]] void ended(std::vector<int>& v) { r::destroy(v); }
a folder link out of the library folders~language~links~#include \"foundation/messages.h\"%N%#include \"language/ext/w.h\"%N%[[maybe_unused]] void quiet() { ZZQUIET(); }%L:language/ext -> ../extras%%F:extras/w.h%#define ZZQUIET() (const_cast<MsgState&>(msgstate).screenlevel = 0)
a file link out of the library folders~language~links~#include \"language/twice.h\"%N%[[maybe_unused]] int four() { return ZZTWICE(2); }%L:language/twice.h -> ../extras/twice.h%%F:extras/twice.h%#define ZZTWICE(n) (2 * (n))
an allocator's construct~language~construct~#include <memory_resource>%N%[[maybe_unused]] void made(int& x) {%N%    std::pmr::polymorphic_allocator<int> a;%N%    a.construct(&x, 1);%N%}
an include by an absolute path~language~include~#include \"/usr/include/stdio.h\"
iterator traits in a class (using pointer = double*;)~language~-~#include <cstddef>%N%#include <iterator>%N%struct Cursor {%N%    using iterator_category = std::forward_iterator_tag;%N%    using value_type = double;%N%    using difference_type = std::ptrdiff_t;%N%    using pointer = double*;%N%    using reference = double&;%N%    double* at = nullptr;%N%    reference operator*() const { return *at; }%N%    Cursor& operator++() {%N%        ++at;%N%        return *this;%N%    }%N%};%N%[[maybe_unused]] double first(Cursor c) { return *c; }
iterator traits in a class naming a record's class~language~typealias~#include \"language/specialvars.h\"%N%struct SettingsCursor {%N%    using pointer = Settings*;%N%    using reference = const Settings&;%N%};
std::bit_cast<uint64_t>, the number unqualified~language~-~#include <bit>%N%#include <cstdint>%N%[[maybe_unused]] uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }
std::bit_cast to a pointer to uint64_t~language~cast~#include <bit>%N%#include <cstdint>%N%[[maybe_unused]] uint64_t* bitsof(double* d) { return std::bit_cast<uint64_t*>(d); }
a mutable cache in a class that no global is made of~language~-~#include <cmath>%N%#include <optional>%N%struct Norm {%N%    double x = 0, y = 0;%N%    mutable std::optional<double> cached;%N%    double length() const {%N%        if (!cached) cached = std::hypot(x, y);%N%        return *cached;%N%    }%N%};%N%%H%[[maybe_unused]] double size(const Norm& n) { return n.length(); }
a mutable member of a constant's class~language~mutable~struct Tally {%N%    mutable int count = 0;%N%};%N%extern const Tally tally;%N%%H%const Tally tally{};%N%[[maybe_unused]] void counted() { ++tally.count; }
a mutable member of a class nested in a constant's class~language~mutable~struct Tallies {%N%    struct Count {%N%        mutable int n = 0;%N%    } count;%N%};%N%extern const Tallies tallies;%N%%H%const Tallies tallies{};%N%[[maybe_unused]] void counted() { ++tallies.count.n; }
a data member named destroy (o.destroy, p->destroy)~language~-~struct Lease {%N%    bool destroy = false;%N%};%N%[[maybe_unused]] bool ending(const Lease& o, const Lease* p) { return o.destroy || p->destroy; }
a data member destroy called~language~construct~struct Lease {%N%    void (*destroy)(int*);%N%};%N%[[maybe_unused]] void ended(const Lease& o, int* p) { o.destroy(p); }
a const pointer to a record's class, to const~language~-~#include \"language/specialvars.h\"%N%extern const Settings* const settingsview;%N%%H%[[maybe_unused]] int digitsnow() { return settingsview->digits; }
a pointer to a record's class, itself not const~language~writableview~#include \"language/specialvars.h\"%N%extern Settings* settingsnow;%N%%H%[[maybe_unused]] void threedigits() { settingsnow->digits = 3; }
a pointer to a record's class, a member of a constant's class~language~writableview~#include \"language/specialvars.h\"%N%struct SettingsLink {%N%    Settings* settings;%N%};%N%extern const SettingsLink settingslink;%N%%H%[[maybe_unused]] void threedigits() { settingslink.settings->digits = 3; }
a const pointer to a record's class behind an alias~language~writableview typealias~#include \"language/specialvars.h\"%N%using SettingsPtr = Settings*;%N%extern const SettingsPtr settingsptr;%N%%H%[[maybe_unused]] void threedigits() { settingsptr->digits = 3; }
a const span of a record's class, to const~language~-~#include <span>%N%#include \"language/specialvars.h\"%N%extern const std::span<const Settings> settingsseen;%N%%H%[[maybe_unused]] int digitsnow() { return settingsseen[0].digits; }
a const vector of a record's class~language~-~#include <vector>%N%#include \"language/specialvars.h\"%N%extern const std::vector<Settings> settingscopies;%N%%H%[[maybe_unused]] int digitsnow() { return settingscopies[0].digits; }
a const array of a record's class~language~-~#include <array>%N%#include \"language/specialvars.h\"%N%extern const std::array<Settings, 2> settingspair;%N%%H%[[maybe_unused]] int digitsnow() { return settingspair[0].digits; }
a const span of a record's class~language~writableview~#include <span>%N%#include \"language/specialvars.h\"%N%extern const std::span<Settings> settingsspan;%N%%H%[[maybe_unused]] void threedigits() { settingsspan[0].digits = 3; }
a const reference_wrapper of a record's class~language~writableview~#include <functional>%N%#include \"language/specialvars.h\"%N%extern const std::reference_wrapper<Settings> settingsref;%N%%H%[[maybe_unused]] void threedigits() { settingsref.get().digits = 3; }
a const add_pointer_t of a record's class~language~writableview~#include <type_traits>%N%#include \"language/specialvars.h\"%N%extern const std::add_pointer_t<Settings> settingsaddress;%N%%H%[[maybe_unused]] void threedigits() { settingsaddress->digits = 3; }
a const add_pointer<T>::type of a record's class~language~writableview~#include <type_traits>%N%#include \"language/specialvars.h\"%N%extern const std::add_pointer<Settings>::type settingspointer;%N%%H%[[maybe_unused]] void threedigits() { settingspointer->digits = 3; }
a const add_lvalue_reference_t of a record's class~language~writableview~#include <type_traits>%N%#include \"language/specialvars.h\"%N%#ifdef __clang__%N%#pragma clang diagnostic ignored \"-Wignored-reference-qualifiers\"%N%#endif%N%extern const std::add_lvalue_reference_t<Settings> settingsalias;%N%%H%[[maybe_unused]] void threedigits() { settingsalias.digits = 3; }
a const add_lvalue_reference<T>::type of a record's class~language~writableview~#include <type_traits>%N%#include \"language/specialvars.h\"%N%#ifdef __clang__%N%#pragma clang diagnostic ignored \"-Wignored-reference-qualifiers\"%N%#endif%N%extern const std::add_lvalue_reference<Settings>::type settingsreference;%N%%H%[[maybe_unused]] void threedigits() { settingsreference.digits = 3; }
a const unique_ptr of a record's class~language~writableview~#include <memory>%N%#include \"language/specialvars.h\"%N%extern const std::unique_ptr<Settings> settingsowned;%N%%H%[[maybe_unused]] void threedigits() { settingsowned->digits = 3; }
a const shared_ptr of a record's class~language~writableview~#include <memory>%N%#include \"language/specialvars.h\"%N%extern const std::shared_ptr<Settings> settingsshared;%N%%H%[[maybe_unused]] void threedigits() { settingsshared->digits = 3; }
a const weak_ptr of a record's class~language~writableview~#include <memory>%N%#include \"language/specialvars.h\"%N%extern const std::weak_ptr<Settings> settingsweak;%N%%H%[[maybe_unused]] void threedigits() { settingsweak.lock()->digits = 3; }
a const span of a record's class behind an alias~language~writableview~#include <span>%N%#include \"language/specialvars.h\"%N%using SettingsSpan = std::span<Settings>;%N%extern const SettingsSpan settingsspans;%N%%H%[[maybe_unused]] void threedigits() { settingsspans[0].digits = 3; }
a unique_ptr to a record's class, member of a constant's class~language~writableview~#include <memory>%N%#include \"language/specialvars.h\"%N%struct SettingsOwner {%N%    std::unique_ptr<Settings> settings;%N%};%N%extern const SettingsOwner settingsowner;%N%%H%[[maybe_unused]] void threedigits() { settingsowner.settings->digits = 3; }
"
[ "$without" = cases ] && cases=

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wshadow -Wconversion -Wold-style-cast -Wcast-qual -Werror)
"$cxx" --version | grep -qi clang && flags+=(-Wno-sign-conversion)

tree=$work/tree
mkdir "$tree" "$work/include"
cp -r "$root"/{foundation,language,plotting,interpreter,programs,cmake,tests,bench} "$tree"
for library in foundation language plotting interpreter; do ln -s "$tree/$library" "$work/include/$library"; done
cd "$tree" || exit 1

# The planted files, one for each case (and its header, links and files), compiled two at a time.
names=()
files=()
verdicts=()
declare -A caseof=()  # each planted path: the number of its case
k=0
while IFS='~' read -r name folder verdict code; do
    [ -n "$name" ] || continue
    k=$((k + 1))
    file=$folder/layercase$k.cpp
    while [[ $code =~ ^(.*)%([FL]):([^%]*)%(.*)$ ]]; do
        code=${BASH_REMATCH[1]}
        piece=${BASH_REMATCH[3]} text=${BASH_REMATCH[4]}
        mkdir -p "$(dirname "${piece% -> *}")"
        if [ "${BASH_REMATCH[2]}" = L ]; then
            ln -s "${piece#* -> }" "${piece% -> *}"
        else
            printf '%s\n' "${text//%N%/$'\n'}" >"$piece"
        fi
        caseof[${piece% -> *}]=$k
    done
    code=${code//%N%/$'\n'}
    if [[ $code == *%H%* ]]; then
        printf '#pragma once\n%s' "${code%%%H%*}" >"${file%.cpp}.h"
        code="#include \"${file%.cpp}.h\""$'\n'"${code#*%H%}"
        caseof[${file%.cpp}.h]=$k
    fi
    printf '%s\n' "$code" >"$file"
    caseof[$file]=$k
    names+=("$name")
    files+=("$file")
    verdicts+=("$verdict")
    while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n; done
    { "$cxx" "${flags[@]}" -I"$work/include" "$file" >"$work/compile$k.log" 2>&1
      echo $? >"$work/compile$k.status"; } &
done <<<"$cases"
wait

# What the layer check says of each case: the rules that name one of its planted paths (a line
# of its file or header, a link), "-" for none.
bash cmake/checklayers.sh . >"$work/layers.log" 2>&1
declare -A said=()
while read -r path rule; do
    k=${caseof[$path]:-}
    [ -n "$k" ] || continue
    [[ " ${said[$k]:-} " == *" $rule "* ]] || said[$k]+="${said[$k]:+ }$rule"
done < <(awk '
    /^[a-z]+: / { rule = substr($1, 1, length($1) - 1); next }
    /^[^ :]+:/ { split($0, a, ":"); print a[1], rule }' "$work/layers.log")

status=0
printf '%-62s %-12s %-22s %s\n' case folder expected "layer check"
for ((j = 0; j < ${#names[@]}; j++)); do
    file=${files[j]}
    got=${said[$((j + 1))]:--}
    mark=
    if [ "$got" != "${verdicts[j]}" ]; then
        mark=WRONG
        status=1
    fi
    if [ "$(cat "$work/compile$((j + 1)).status")" != 0 ]; then
        mark="$mark does not compile"
        status=1
    fi
    printf '%-62s %-12s %-22s %-22s %s\n' "${names[j]}" "${file%%/*}/" "${verdicts[j]}" "$got" "$mark"
    [[ $mark == *compile* ]] && sed 's/^/    /' "$work/compile$((j + 1)).log"
done
if [ ${#names[@]} -eq 0 ]; then
    echo "nothing to check: no case in the table"
    status=1
fi
if [ $status -ne 0 ]; then
    echo "the layer check of the tree with the cases planted:"
    sed 's/^/    /' "$work/layers.log"
fi
[ $status -eq 0 ] && echo "every case of the layer check as expected: ${#names[@]} cases"
exit $status
