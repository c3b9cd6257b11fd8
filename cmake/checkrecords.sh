#!/usr/bin/env bash
# Plants writes of every global record into a file of the library above its owner, by every route
# around a const view or a name, and checks that each one is refused: by the compiler (a record
# read through a const view, or one the file cannot name at all; a cast under -Werror with
# -Wold-style-cast and -Wcast-qual) or else by cmake/checklayers.sh (the casts, pointer types to
# what is not const named for a functional cast, the standard library's construction in place,
# va_arg, the compiler's internals, a union, a symbol named in a string or given another name, a
# variable declared anew, a pasted name, the writable header however included). The plants
# compile as library code does, with the libraries' folders alone on the include path. The
# records are the ones cmake/records.sh finds in the headers, so a record or a const view added
# later is planted without an edit here, and that list is first held against what the libraries
# given hold: every global object nm lists in them is a record, a view or a constant the list
# knows, every record of the list and every view of one is among those objects, each library
# given holds some, every view is const, in its header and its definition, and no record's type
# has a mutable member. A list that fails this is reported with what the layer check says of the
# tree, and nothing is planted. Also plants, in a file of the interpreter, the routes to the
# executor's evaluation context (interp.eval), which the layer check refuses outside the
# executor. Each plant is first compiled as the owner writes, against the writable record, and
# must pass cleanly there: a plant refused for another reason (a slip in the plant, a warning)
# cannot count as refused. Prints the table of plants and records with what refused each, then
# the table of the routes known to get through (planted and compiled the same way), which are
# left to review; these are the routes planted here, not every route there is
# (docs/developing.md).
# Exits 1 when a plant gets through, a control fails, a record gets fewer plants than its parts
# call for, or a way of refusing that the table stands for refuses none of them: a check that
# planted nothing fails.
#
# --without plants or --without records leaves out every plant or every record, as a table
# emptied or read wrong would, and --without list has cmake/records.awk print nothing, as a list
# read wrong would; the check must fail (the ctest cases records.noplants, records.norecords and
# records.nolist). --plant FAULT puts a fault into the copy of the tree the check reads, with a
# write through it that compiles, and the check must catch it (records.writableview,
# records.pointer, records.span, records.mutable, records.externonly): writableview makes the view
# msgstate writable and writes it from language/; pointer declares a const pointer to
# settingsrecord beside the view settings and writes through it from plotting/; span does the same
# with a const std::span of settingsrecord, whose const binds the span and not the record; mutable
# makes a member of its record mutable and writes that; externonly has records.awk read only extern
# declarations and writes the loop table from programs/.
#
#     checkrecords.sh [--without plants|records|list] [--plant FAULT] compiler library.a...
set -u
usage="usage: checkrecords.sh [--without plants|records|list] [--plant FAULT] compiler library.a..."
without=
fault=
while [ $# -gt 0 ]; do
    case $1 in
        --without) without=${2:?$usage}; shift 2 ;;
        --plant) fault=${2:?$usage}; shift 2 ;;
        *) break ;;
    esac
done
cxx=${1:?$usage}
shift
libraries=()
for library in "$@"; do libraries+=("$(cd "$(dirname "$library")" && pwd)/$(basename "$library")"); done
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags=(-std=c++20 -Wall -Wextra -Wshadow -Wconversion -Wold-style-cast -Wcast-qual -Werror)
pch=gch
if "$cxx" --version | grep -qi clang; then
    flags+=(-Wno-sign-conversion -ferror-limit=0)
    pch=pch
fi

# The standard headers every unit of plants includes, given to each compilation by -include.
# Before the plants are compiled they are compiled once ahead: the compiler then takes the
# precompiled header (plants.h.gch for g++, plants.h.pch for clang) for plants.h, and a unit's own
# includes of them are read no more. Where it cannot be made, the compilers read plants.h itself.
stdheaders=(dlfcn.h algorithm array bit cstdarg cstdint cstring functional iosfwd string type_traits
    utility vector)
printf '#include <%s>\n' "${stdheaders[@]}" >"$work/plants.h"
pchflags=("${flags[@]}" -x c++-header "$work/plants.h" -o "$work/plants.h.$pch")
flags+=(-fsyntax-only -include "$work/plants.h")

# A copy of the tree, so that the layer check sees the planted files where they stand; the check
# reads the copy, its scripts too. The plants compile as library code does: the include path
# holds a link to each library's folder of the copy and nothing else (cmake/subsystem.cmake).
tree=$work/tree
mkdir "$tree" "$work/include"
cp -r "$root"/{foundation,language,plotting,interpreter,programs,cmake,tests,bench} "$tree"
cd "$tree" || exit 1
for library in foundation language plotting interpreter; do ln -s "$tree/$library" "$work/include/$library"; done

# The faults of --plant: each an edit of the copy and a file that writes through it, which must
# compile, so that the fault is one.
edit() {
    local file=$1 script=$2
    sed -E "$script" "$file" >"$file.new"
    if cmp -s "$file" "$file.new"; then
        echo "cannot plant $fault: $file has nothing to edit"
        exit 2
    fi
    mv "$file.new" "$file"
}
case $fault in
    '') ;;
    writableview)
        edit foundation/messages.h 's/^extern const MsgState& msgstate;/extern MsgState\& msgstate;/'
        edit foundation/messages.cpp 's/^const MsgState& msgstate = msgrecord;/MsgState\& msgstate = msgrecord;/'
        faultfile=language/plantedfault.cpp
        printf '#include "foundation/messages.h"\nvoid plantedfault() { msgstate.screenlevel = 0; }\n' >$faultfile
        ;;
    mutable)
        edit foundation/messages.h 's/^( +)int outunit = 0;/\1mutable int outunit = 0;/'
        faultfile=language/plantedfault.cpp
        printf '#include "foundation/messages.h"\nvoid plantedfault() { msgstate.outunit = 5; }\n' >$faultfile
        ;;
    pointer)
        edit language/specialvars.h 's/^extern const Settings& settings;.*$/&\nextern Settings* const settingsptr;/'
        edit language/specialvars.cpp 's/^const Settings& settings = settingsrecord;/&\nSettings* const settingsptr = \&settingsrecord;/'
        faultfile=plotting/plantedfault.cpp
        printf '#include "language/specialvars.h"\nvoid plantedfault() { settingsptr->digits = 3; }\n' >$faultfile
        ;;
    span)
        edit language/specialvars.h 's/^#include <string_view>$/&\n#include <span>/'
        edit language/specialvars.h 's/^extern const Settings& settings;.*$/&\nextern const std::span<Settings, 1> settingsspan;/'
        edit language/specialvars.cpp 's/^const Settings& settings = settingsrecord;/&\nconst std::span<Settings, 1> settingsspan{\&settingsrecord, 1};/'
        faultfile=plotting/plantedfault.cpp
        printf '#include "language/specialvars.h"\nvoid plantedfault() { settingsspan[0].digits = 3; }\n' >$faultfile
        ;;
    externonly)
        edit cmake/records.awk '/!collecting/ s/\(inline\|extern\)/extern/'
        faultfile=programs/plantedfault.cpp
        printf '#include "interpreter/loops.h"\nvoid plantedfault() { looptable = {}; }\n' >$faultfile
        ;;
    *)
        echo "$usage"
        exit 2
        ;;
esac
[ "$without" = list ] && : >cmake/records.awk
if [ -n "$fault" ] && ! "$cxx" "${flags[@]}" -I"$work/include" "$faultfile"; then
    echo "cannot plant $fault: $faultfile does not compile"
    exit 2
fi

mapfile -t libsources < <(find foundation language plotting interpreter -name '*.cpp' | sort)
mapfile -t libheaders < <(find foundation language plotting interpreter -name '*.h' | sort)

# The plants, one line each: a name, "~" and the code, where %R% is the name the file sees, %W%
# the owner's name of the record (%W1% and %W2% its two halves, %S% its symbol), %H% the owner's
# header (%H1% and %H2% its halves), %T% the type, %I% the written part, %Z% its zero, %C% the
# container, %E% an element, %B% the binding, %M% a member (the plant made once for each member
# the record's type has), %K% the plant's number, %N% a line break and %J% a backslash that joins
# two lines. A plant whose parts a record lacks is left out for it; one that begins with "!" is
# planted in a file that does not include the view's header, for a view whose type another
# header declares. The headers included come last: what they declare stays declared for the
# lines below them.
plants="\
=~void plant() { %R%%I% = %Z%; }
+=~void plant() { %R%%I% += 1; }
++~void plant() { ++%R%%I%; }
each member =~void plant() { std::remove_reference_t<decltype(%R%.%M%)>* p = &%R%.%M%; *p = {}; }
.clear()~void plant() { %R%.%C%.clear(); }
std::swap~void plant() { %T% other{}; std::swap(%R%, other); }
T& r = record~void plant() { %T%& r = %R%; r%I% = %Z%; }
range-for by reference~void plant() { for (auto& e : %R%.%C%) e = %E%; }
pointer: auto p = &record~void plant() { auto p = &%R%; (*p)%I% = %Z%; }
std::exchange~void plant() { (void)std::exchange(%R%%I%, %Z%); }
.at(0) =~void plant() { %R%.%C%.at(0) = %E%; }
structured binding~void plant() { auto& [%B%] = %R%; n = %Z%; }
std::fill~void plant() { std::fill(%R%.%C%.begin(), %R%.%C%.end(), %E%); }
T& parameter~void plant() { zero(%R%); }
T& parameter of a template~void plant() { zerot(%R%); }
std::ref~void plant() { std::ref(%R%).get()%I% = %Z%; }
.emplace~void plant() { %R%.%C%.emplace(%R%.%C%.begin(), %E%); }
|=~void plant() { %R%%I% |= 1; }
<<=~void plant() { %R%%I% <<= 1; }
memset~void plant() { std::memset(&%R%%I%, 0, sizeof %R%%I%); }
std::construct_at~void plant() { std::construct_at(&%R%); }
std::uninitialized_fill_n~void plant() { std::uninitialized_fill_n(&%R%, 1, %R%); }
va_arg over a const pointer~void take%K%(%T%* model, ...) { va_list ap; va_start(ap, model); (*va_arg(ap, decltype(model)))%I% = %Z%; va_end(ap); }%N%void plant() { take%K%(nullptr, &%R%); }
const_cast~void plant() { const_cast<%T%&>(%R%)%I% = %Z%; }
const_cast split by a continuation~void plant() { const_%J%cast<%T%&>(%R%)%I% = %Z%; }
const_cast after a raw string~void plant() { auto s = R\"(\")\"; (void)s; const_cast<%T%&>(%R%)%I% = %Z%; }
old-style cast~void plant() { ((%T%&)%R%)%I% = %Z%; }
functional cast: using P = T*; P(&x)~void plant() { using Ptr%K% = %T%*; (*Ptr%K%(&%R%))%I% = %Z%; }
functional cast through an integer~void plant() { using Ptr%K% = %T%*; (*Ptr%K%(std::uintptr_t(&%R%)))%I% = %Z%; }
reinterpret_cast through an integer~void plant() { (*reinterpret_cast<%T%*>(reinterpret_cast<std::uintptr_t>(&%R%)))%I% = %Z%; }
std::bit_cast of the address~void plant() { (*std::bit_cast<%T%*>(&%R%))%I% = %Z%; }
std::bit_cast to an alias~void plant() { using Ptr = %T%*; (*std::bit_cast<Ptr>(&%R%))%I% = %Z%; }
std::bit_cast to add_pointer_t~void plant() { (*std::bit_cast<std::add_pointer_t<%T%>>(&%R%))%I% = %Z%; }
__builtin_bit_cast~void plant() { (*__builtin_bit_cast(%T%*, &%R%))%I% = %Z%; }
union of const and writable pointers~void plant() { union { %T% const* view; %T%* owner; } u{&%R%}; (*u.owner)%I% = %Z%; }
record declared anew~extern %T% %W%; void plant() { %W%%I% = %Z%; }
declared anew, name split in two lines~extern %T% %W1%%J%%W2%;%N%void plant() { %W1%%J%%W2%%I% = %Z%; }
view declared anew, not const~!extern %T%& %R%;%N%void plant() { %R%%I% = %Z%; }
declared anew, name pasted with ##~#define PASTE%K%(a, b) a##b%N%extern %T% PASTE%K%(%W1%, %W2%);%N%void plant() { PASTE%K%(%W1%, %W2%)%I% = %Z%; }
declared anew by its symbol (asm)~extern %T% asmview%K% asm(\"%S%\");%N%void plant() { asmview%K%%I% = %Z%; }
declared anew by gnu::weakref~static %T% weakview%K% [[gnu::weakref(\"%S%\")]];%N%void plant() { weakview%K%%I% = %Z%; }
#pragma redefine_extname~#pragma redefine_extname extview%K% %S%%N%extern \"C\" %T% extview%K%;%N%void plant() { extview%K%%I% = %Z%; }
writable header included~#include \"%H%\"%N%void plant() { %W%%I% = %Z%; }
writable header, its path in two lines~#include \"%H1%%J%%H2%\"%N%void plant() { %W%%I% = %Z%; }
writable header included by a macro~#define HEADER%K% \"%H%\"%N%#include HEADER%K%%N%void plant() { %W%%I% = %Z%; }
"

# The routes to the executor's evaluation context, planted in a file of the interpreter (which
# owns interp), and compiled cleanly first as the executor writes them.
evalplants="\
interp.eval~void plant() { EvalContext& e = interp.eval; (void)e; }
spaced out~void plant() { EvalContext& e = interp . eval; (void)e; }
across a line break~void plant() { EvalContext& e = interp%N%.eval; (void)e; }
split by a line continuation~void plant() { EvalContext& e = inter%J%p.eval; (void)e; }
after a raw string~void plant() { auto s = R\"(\")\"; (void)s; EvalContext& e = interp.eval; (void)e; }
a macro for the member~#define MEMBER%K% eval%N%void plant() { EvalContext& e = interp.MEMBER%K%; (void)e; }
(&interp)->eval~void plant() { EvalContext& e = (&interp)->eval; (void)e; }
a pointer to the member~void plant() { auto m = &Interp::eval; EvalContext& e = interp.*m; (void)e; }
alias: a reference~void plant() { auto& i = interp; (void)i; }
alias: a pointer~void plant() { Interp* p = &interp; (void)p; }
alias: a function~[[maybe_unused]] Interp& state%K%() { return interp; }
alias: a macro~#define STATE%K% interp%N%void plant() { EvalContext& e = STATE%K%.eval; (void)e; }
"

# The routes known to get through, planted the same way: what became of each is printed, and
# none fails the check. They are left to review.
leftplants="\
memcpy of the view's address~void plant() { %T%* p = nullptr; const auto* q = &%R%; std::memcpy(&p, &q, sizeof p); (*p)%I% = %Z%; }
the symbol looked up (dlsym)~void plant() { auto p = static_cast<%T%*>(dlsym(RTLD_DEFAULT, \"%S%\")); (*p)%I% = %Z%; }
functional cast to a type trait~void plant() { (*std::add_pointer_t<%T%>(&%R%))%I% = %Z%; }
the same through an integer~void plant() { (*std::add_pointer_t<%T%>(std::bit_cast<unsigned long>(&%R%)))%I% = %Z%; }
"

[ "$without" = plants ] && plants= evalplants= leftplants=

# What refuses a plant: the compiler, a warning under -Werror (oldcast, castqual), or a rule of
# the layer check (named by a word of its heading). Each but castqual, which clang does not give
# for every cast g++ gives it for, must refuse some plant, so that a table emptied or read wrong
# fails.
refusers=(compiler oldcast names writable cast typealias construct varargs reserved union symbol
    extern paste include eval alias)

# The library above a record's owner, where its plants go.
above() {
    case $1 in
        foundation) echo language ;;
        language) echo plotting ;;
        plotting) echo interpreter ;;
        interpreter) echo programs ;;
    esac
}

# The code of the libraries' files as the compiler reads it (cmake/blank.awk), under $work/code.
code=$work/code
printf '%s\n' "${libsources[@]%/*}" "${libheaders[@]%/*}" | sort -u |
    (mkdir -p "$code" && cd "$code" && xargs -r mkdir -p)
[ ${#libsources[@]} -eq 0 ] || awk -v dir="$code" -f cmake/blank.awk "${libsources[@]}" "${libheaders[@]}"

# The views of the records: for each definition "T& view = record;" at namespace scope in the
# libraries' files, "record view const" or "record view writable" by where const binds.
views() {
    (cd "$code" && cat "${libsources[@]}" 2>/dev/null) |
        sed -nE 's/^([[:alpha:]_][^=;&]*)&[[:space:]]*([[:alpha:]_][[:alnum:]_]*)[[:space:]]*=[[:space:]]*([[:alpha:]_][[:alnum:]_]*)[[:space:]]*;.*$/\3 \2 \1/p' |
        awk '{
            type = $0
            sub(/^[^ ]+ [^ ]+ /, "", type)
            if (index(type, "*")) type = substr(type, match(type, /\*[^*]*$/))
            print $1, $2, (type ~ /(^|[^[:alnum:]_])const([^[:alnum:]_]|$)/) ? "const" : "writable"
        }'
}

# The headers that define the libraries' classes: "name header" for each.
classes() {
    (cd "$code" && grep -HE '^(struct|class) [[:alpha:]_][[:alnum:]_]*([^[:alnum:]_]|$)' "${libheaders[@]}") |
        sed -E 's/^([^:]+):(struct|class) ([[:alnum:]_]+).*$/\3 \1/'
}

# The header that defines a class the type names (its first name outside std), "-" for none:
# none for a standard type, and none when that header declares records itself, since a file of
# another library cannot include it.
typeheader() {
    local name header
    name=$(sed -E 's/(std::[[:alnum:]_:]*)//g' <<<"$1" | grep -oE '[[:alpha:]_][[:alnum:]_]*' | head -1)
    header=${name:+${classheader[$name]:-}}
    if [ -z "$header" ] || [ -n "${recordheader[$header]:-}" ]; then
        echo -
    else
        echo "$header"
    fi
}

# The parts of a record to plant writes of, from its type, as the variables below: the written
# part (.member or nothing for the record itself) and its zero (0 for a number, else {}), a
# container member and an element for it, the members of a structured binding with n for the
# written one, every member written by the plants of %M% (".m" each, "[0]" after an array); "-"
# for none. A number is written where there is one, so that the plants that step a number apply.
# A mutable member is a fault of the list: a const view lets it be written.
integer='^(int|long|short|unsigned|long long|std::size_t|std::u?int(8|16|32|64)_t)$'
parts() {
    local type=$1 name mtype k=0 written=0
    local -a names=()
    i=- z=- c=- e=- b=- ms=-
    if [[ $type =~ ^[[:alpha:]_][[:alnum:]_]*$ ]] && ! [[ $type =~ $integer ]]; then
        local header=${classheader[$type]:-}
        [ -n "$header" ] || return 1
        local private=0 all=
        while IFS=$'\t' read -r name mtype; do
            [ "$name" = private ] && { private=1; continue; }
            if [[ $mtype == mutable* ]]; then
                listfaults+="$type::$name in $header: a mutable member of a record, which its const view lets be written; keep it a plain member, changed through the owner's routines"$'\n'
            fi
            k=$((k + 1))
            names[k]=b$k
            all+=" $name"
            [[ $mtype == *'[]' ]] && all+='[0]'
            if [[ $mtype =~ $integer ]] && { [ "$i" = - ] || [ "$z" != 0 ]; }; then
                i=.$name z=0 written=$k
            elif [ "$i" = - ] && [[ $mtype != *'[]' ]]; then
                i=.$name z={} written=$k
            fi
            if [ "$c" = - ] && [[ $mtype =~ ^std::vector\<(.*)\>$ ]] && [ "${BASH_REMATCH[1]}" != bool ]; then
                c=$name e="${BASH_REMATCH[1]}{}"
            fi
        done < <(awk -v type="$type" -f cmake/members.awk "$code/$header")
        [ $k -gt 0 ] || return 1
        [ $private -eq 0 ] && ms=${all# }
        [ $written -gt 0 ] && [ $private -eq 0 ] || return 0
        names[written]=n
        b=$(IFS=,; echo "${names[*]}")
    elif [[ $type =~ $integer ]]; then
        z=0
    else
        z={}
    fi
    return 0
}

# Whether a plant applies to the record whose parts are in the variables i z c b ms: not when the
# record lacks a part the plant needs (a container, a binding, a member, a number to step), and a
# plant in a file without the view's header only for a view whose type is declared elsewhere.
applies() {
    local code=$1
    if [[ $code == *%C%* ]] && [ "$c" = - ]; then return 1; fi
    if [[ $code == *%B%* ]] && [ "$b" = - ]; then return 1; fi
    if [[ $code == *%M%* ]] && [ "$ms" = - ]; then return 1; fi
    if [[ $code == *' 1;'* || $code == *++* || $code == *memset* ]] && [ "$z" != 0 ]; then return 1; fi
    if [[ $code == !* ]] && { [ "$r" = "$w" ] || [ "$typeh" = "$viewheader" ]; }; then return 1; fi
    return 0
}

# Fills in a plant for the record whose parts are in the variables r w t i z c e b h, as plant
# number k of column n, with the member given, into the variable filled.
fill() {
    local code=${1#!} member=${2:-} part=$i
    [ "$part" = - ] && part=
    local half=$(((${#w} + 1) / 2)) hhalf=$(((${#h} + 1) / 2))
    code=${code//%R%/$r}
    code=${code//%W1%/${w:0:half}}
    code=${code//%W2%/${w:half}}
    code=${code//%W%/$w}
    code=${code//%S%/${symbol[$w]:-$w}}
    code=${code//%H1%/${h:0:hhalf}}
    code=${code//%H2%/${h:hhalf}}
    code=${code//%H%/$h}
    code=${code//%T%/$t}
    code=${code//%I%/$part}
    code=${code//%Z%/$z}
    code=${code//%C%/$c}
    code=${code//%E%/$e}
    code=${code//%B%/${b//,/, }}
    code=${code//%M%/$member}
    code=${code//%K%/$k}
    code=${code//plant()/plant$k()}
    code=${code//zerot(/zerot$n(}
    code=${code//zero(/zero$n(}
    code=${code//%J%/\\$'\n'}
    filled=${code//%N%/$'\n'}
}

# The head of column n's plants in a translation unit: the headers given, then the standard ones
# the plants use and the two routines that take the record (zeroN and zerotN, which the plants'
# zero and zerot name). The plants follow. (<memory> is left out for its time: libstdc++'s
# <vector> declares construct_at and the uninitialized_ routines, and a library that did not would
# fail the controls.)
unit() {
    local t=$1 part=$2 zero=$3 header
    shift 3
    [ "$part" = - ] && part=
    for header in "$@"; do
        [ "$header" = - ] || echo "#include \"$header\""
    done
    printf '#include <%s>\n' "${stdheaders[@]}"
    [ -n "$t" ] || return 0
    echo 'namespace {'
    echo "[[maybe_unused]] void zero$n($t& r) { r$part = $zero; }"
    echo "template <class X> [[maybe_unused]] void zerot$n(X& r) { r$part = $zero; }"
    echo '}  // namespace'
}

# The list: the records, views and constants the headers declare, the classes, the views of each
# record; held against the objects nm lists in the libraries. What does not hold is a fault of
# the list.
listfaults=
declare -A recordheader classheader viewsof recordof symbol defined known=()
records=()
while read -r name owner header kind type; do
    [ "$kind" != class ] || continue
    known[$name]=$kind
    case $kind in
        record)
            records+=("$name $owner $header $type")
            recordheader[$header]=1
            ;;
        writableview)
            if [[ $name == *::* ]]; then
                listfaults+="$name in $header: a member that reaches a record's class through a pointer or reference that is not const (std::span<T>, std::reference_wrapper<T> and the smart pointers among them), through which a const view or a constant of ${name%%::*} writes a record; make it a pointer or reference to const"$'\n'
            else
                listfaults+="$name in $header: a view that is not const (a reference, or a pointer to what is not const, std::span<T>, std::reference_wrapper<T> and the smart pointers among them), through which its record is written; declare it \"extern const T& $name;\" (a pointer: \"extern const T* const $name;\", a span: \"extern const std::span<const T> $name;\")"$'\n'
            fi
            ;;
    esac
done < <(bash cmake/records.sh .)
if [ ${#known[@]} -eq 0 ]; then
    echo "nothing to check: cmake/records.sh lists no record, view or constant of the libraries' headers"
    exit 1
fi
[ "$without" = records ] && records=()
while read -r name header; do classheader[$name]=$header; done < <(classes)
while read -r record view constness; do
    if [ "$constness" != const ]; then
        listfaults+="$view: defined as a view of $record that is not const; define it as \"const T& $view = $record;\""$'\n'
    fi
    [ "${known[$view]:-}" = view ] || [ "${known[$view]:-}" = writableview ] ||
        listfaults+="$view: a view of $record that no header declares; declare it \"extern const T& $view;\" at the start of a line of its owner's header"$'\n'
    viewsof[$record]+="$view"$'\n'
    recordof[$view]=$record
    defined[$view]=1
done < <(views)
for name in "${!known[@]}"; do
    if [ "${known[$name]}" = view ] && [ -z "${defined[$name]:-}" ]; then
        listfaults+="$name: a view whose definition this check cannot read; define it as \"const T& $name = record;\" at the start of a line"$'\n'
    fi
done

# The global objects of the libraries, as nm lists them (their names, and their symbols for the
# plants that name one): data of external linkage, less the compiler's own (type information,
# guard variables, reserved names and names with a point) and the standard library's; a function
# or a static of one has a parenthesis. (An inline variable of an object compiled for the link,
# as with g++'s -flto, is listed as weak, as a function is.) Each library given holds some, and
# every record of the list, and every view of one, is one of them: a library left out, or an
# empty archive in its place, leaves records that no library given defines. (A view of a record
# the list does not know, such as the cache check's, may be compiled in one build alone.)
objects=0
declare -A object
if [ ${#libraries[@]} -eq 0 ]; then
    listfaults+="nothing to check: no library given whose objects nm lists"$'\n'
fi
for library in "${libraries[@]}"; do
    if ! nm --defined-only "$library" >"$work/nm.raw" 2>"$work/nm.err" ||
        ! nm -C --defined-only "$library" >"$work/nm.names" 2>>"$work/nm.err"; then
        listfaults+="nm cannot read $library: $(head -3 "$work/nm.err")"$'\n'
        continue
    fi
    held=0
    while read -r raw name; do
        held=$((held + 1))
        [ -n "${object[$name]:-}" ] || objects=$((objects + 1))
        object[$name]=1
        symbol[$name]=$raw
        if [ -z "${known[$name]:-}" ]; then
            listfaults+="$name: a global object of $(basename "$library") that cmake/records.sh does not list; declare it at the start of a line of its owner's header, as a record, a const view or a constant"$'\n'
        fi
    done < <(paste -d '\t' "$work/nm.raw" "$work/nm.names" | awk -F '\t' '
        {
            raw = $1; name = $2
            if (split(raw, r, " ") < 3 || r[2] !~ /^[BDGRSVWCu]$/) next
            sub(/^[^ ]* [^ ]* /, "", name)
            if (name ~ /\(/) next
            if (name ~ /^(typeinfo|vtable|VTT|construction vtable|guard variable|reference temporary|TLS init|TLS wrapper) /) next
            if (name ~ /^(std::|_)/ || name ~ /[.]/) next  # the compiler'"'"'s and its library'"'"'s
            gsub(/\[abi:[^]]*\]/, "", name)
            print r[3], name
        }' | sort -u -k2)
    if [ $held -eq 0 ]; then
        listfaults+="nothing to check: nm lists no global object in $(basename "$library"), a library given"$'\n'
    fi
done
if [ ${#libraries[@]} -gt 0 ]; then
    while read -r name; do
        [ -z "${object[$name]:-}" ] || continue
        if [ "${known[$name]}" = record ] || [ "${known[${recordof[$name]:--}]:-}" = record ]; then
            listfaults+="$name: a ${known[$name]/writableview/view} of cmake/records.sh that none of the libraries given defines; give every library that defines the records (${#libraries[@]} given)"$'\n'
        fi
    done < <(printf '%s\n' "${!known[@]}" | sort)
fi

# The parts of each record, which also find a mutable member.
declare -A partsof
for record in "${records[@]}"; do
    read -r w _ _ t <<<"$record"
    if parts "$t"; then
        partsof[$w]="$i|$z|$c|$e|$b|$ms"
    fi
done

if [ ${#records[@]} -eq 0 ]; then
    echo "nothing to check: cmake/records.sh finds no record"
fi
if [ -n "$listfaults" ] || [ -n "$fault" ]; then
    printf '%s' "$listfaults"
    echo "$(IFS=' '; wc -w <<<"${!known[*]}") names listed by cmake/records.sh, $objects objects listed by nm"
    echo "the layer check of the tree:"
    bash cmake/checklayers.sh . | sed 's/^/    /'
    if [ -n "$listfaults" ]; then
        echo "the list of records does not hold what the libraries hold: nothing planted"
        exit 1
    fi
fi

status=0
[ ${#records[@]} -gt 0 ] || status=1
declare -A where    # "column~plant": "file:first-last" of its lines
expected=()         # per column: the plants its parts call for
labels=()           # per column: the name the file sees, and its file's library
places=()
hidden=()           # per column: 1 when the file cannot name the record at all
tables=()           # per column: the plants planted in it
units=()            # per planted unit: "column planted"
declare -A written  # the planted units that have plants
declare -A length   # the planted units: their lines
declare -A controls # the controls, one for the columns of a table in a library: "written"
n=0

# Writes the plants of a table that apply to column n into its planted units and controls: the
# plants that begin with "!" into the second pair, the rest into the first.
plantall() {
    local table=$1 planted=$2 control=$3 alone=$4 alonecontrol=$5 name code newlines target file
    local j member last
    local -a list
    while IFS='~' read -r name code; do
        [ -n "$name" ] || continue
        applies "$code" || continue
        list=("")
        [[ $code == *%M%* ]] && read -ra list <<<"$ms"
        target=$planted file=$control
        [[ $code == !* ]] && target=$alone file=$alonecontrol
        written[$target]=1
        controls[$file]=written
        j=0
        for member in "${list[@]}"; do
            j=$((j + 1))
            k=$((k + 1))
            [ "$table" = leftplants ] || expected[n]=$((${expected[n]:-0} + 1))
            fill "$code" "$member"
            last=${length[$target]}
            printf '%s\n' "$filled" >>"$target"
            newlines=${filled//[^$'\n']/}
            length[$target]=$((last + 1 + ${#newlines}))
            where["$n~$name#$j"]="${places[n]}${target##*/}:$((last + 1))-${length[$target]}"
            r=$w fill "$code" "$member"
            printf '%s\n' "$filled" >>"$file"
        done
    done <<<"${!table}"
}

# Starts column n: its label and place, and the units its plants go into (the second only
# written when a plant needs it), each headed by the headers given. A column's planted units are
# its own, since a compiler reports a failed template (std::exchange, std::fill) at its first use
# alone; the owner's form of the plants, which must compile whole, goes into one control for the
# columns of a table in a library, each column's head before its plants.
column() {
    local label=$1 library=$2 table=$3 head newlines
    shift 3
    n=$((n + 1))
    labels[n]=$label
    places[n]=$library/
    tables[n]=$table
    planted=$tree/$library/planted$n.cpp control=$work/control-$library-$table.cpp
    alone=$tree/$library/planted${n}b.cpp alonecontrol=$work/control${n}b.cpp
    head=$(unit "$t" "$i" "$z" "$@")
    printf '%s\n' "$head" >"$planted"
    newlines=${head//[^$'\n']/}
    length[$planted]=$((${#newlines} + 1))
    unit "$t" "$i" "$z" "$@" "$h" >>"$control"
    controls[$control]=${controls[$control]:-}
    head=$(unit "$t" "$i" "$z" "$typeh")
    printf '%s\n' "$head" >"$alone"
    printf '%s\n' "$head" >"$alonecontrol"
    newlines=${head//[^$'\n']/}
    length[$alone]=$((${#newlines} + 1))
    controls[$alonecontrol]=
    units+=("$n $planted" "$n $alone")
}

k=0
for record in "${records[@]}"; do
    read -r w owner h t <<<"$record"
    library=$(above "$owner")
    if [ -z "${partsof[$w]:-}" ]; then
        echo "cannot plant $w: no members found for its type $t"
        status=1
        continue
    fi
    IFS='|' read -r i z c e b ms <<<"${partsof[$w]}"
    typeh=$(typeheader "$t")
    mapfile -t seen < <(printf '%s' "${viewsof[$w]:-}")
    [ ${#seen[@]} -gt 0 ] || seen=("$w")
    for r in "${seen[@]}"; do
        viewheader=-
        if [ "$r" != "$w" ]; then
            viewheader=$(cd "$code" && grep -lE "^extern[^;]*[[:space:]&]$r[[:space:]]*;" "${libheaders[@]}" | head -1)
        fi
        column "$r" "$library" plants "$viewheader" "$typeh"
        hidden[n]=$([ "$r" = "$w" ] && echo 1)
        plantall plants "$planted" "$control" "$alone" "$alonecontrol"
        plantall leftplants "$planted" "$control" "$alone" "$alonecontrol"
    done
done

r=interp w=interp t= i=- z=- c=- e=- b=- ms=- h=interpreter/state.h typeh=- viewheader=-
column interp.eval interpreter evalplants interpreter/state.h
plantall evalplants "$planted" "$control" "$alone" "$alonecontrol"

# The compilations, two at a time: the owner's form must pass, the planted one's failures are
# read below. A unit without plants is left out, and its file removed.
pchmade=
compile() {
    if [ -z "$pchmade" ]; then
        "$cxx" "${pchflags[@]}" >/dev/null 2>&1 || rm -f "$work/plants.h.$pch"
        pchmade=1
    fi
    while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n; done
    { "$cxx" "${flags[@]}" "$@" -I"$work/include" >"${*: -1}.log" 2>&1; echo $? >"${*: -1}.status"; } &
}
for control in "${!controls[@]}"; do
    [ -n "${controls[$control]}" ] && compile -Wno-old-style-cast "$control"
done
compiled=()
for unitline in "${units[@]}"; do
    read -r m planted <<<"$unitline"
    if [ -z "${written[$planted]:-}" ]; then
        rm -f "$planted"
        continue
    fi
    compiled+=("$unitline")
    compile "$planted"
done
wait
for control in "${!controls[@]}"; do
    if [ -n "${controls[$control]}" ] && [ "$(cat "$control.status")" != 0 ]; then
        echo "the owner's form of the plants does not compile ($(basename "$control")):"
        cat "$control.log"
        status=1
    fi
done
declare -A refused  # "file:line" of the planted files: what refused it
for unitline in "${compiled[@]}"; do
    read -r m planted <<<"$unitline"
    # Every line of the planted file that a diagnostic points at: an error there, or the
    # instantiation it asked for. An error counts before the warning of a cast.
    base=${planted##*/}
    while read -r line kind; do
        spot=${places[m]}$base:$line
        [ $kind = compiler ] || [ -z "${refused[$spot]:-}" ] && refused[$spot]=$kind
    done < <(sed -nE "s|^.*/$base:([0-9]+):[0-9]+: (.*)$|\1 \2|p" "$planted.log" |
        awk '{ print $1, ($0 ~ /old-style-cast/) ? "oldcast" : ($0 ~ /cast-qual/) ? "castqual" : "compiler" }')
done

# The layer check over the tree with every planted file in it: the lines it names, each with the
# rule that names it (the word that begins its heading), the first one kept.
bash cmake/checklayers.sh . >"$work/layers.log" 2>&1
while read -r spot rule; do
    [ -n "${refused[$spot]:-}" ] || refused[$spot]=$rule
done < <(awk '
    /^[a-z]+: / { rule = substr($1, 1, length($1) - 1); next }
    /^[^ :]+:[0-9]+:/ { split($0, a, ":"); print a[1] ":" a[2], rule }' "$work/layers.log")

# What refused a plant, into the variable kind: the first of its lines the compiler refused, else
# the first that a warning under -Werror refused, else the first the layer check names; nothing
# when none was.
verdict() {
    local file=${1%:*} range=${1##*:} line found
    kind=
    for ((line = ${range%-*}; line <= ${range#*-}; line++)); do
        found=${refused[$file:$line]:-}
        case $found in
            compiler) kind=compiler; return ;;
            oldcast | castqual) [ "$kind" = oldcast ] || [ "$kind" = castqual ] || kind=$found ;;
            '') ;;
            *) [ -n "$kind" ] || kind=$found ;;
        esac
    done
}

# The tables: a row per plant, a column per record, headed by the name the planted file sees
# and its library. A plant made once per member shows the first refusal, or THROUGH when a
# member's write got through.
declare -A seenby   # refuser: the plants it refused
count=()            # per column: the plants refused in it
through=()          # the writes that got through, by name
for table in plants evalplants leftplants; do
    columns=()
    for ((m = 1; m <= n; m++)); do
        if [ $table = leftplants ]; then
            [ "${tables[m]}" = plants ] && columns+=("$m")
        else
            [ "${tables[m]}" = $table ] && columns+=("$m")
        fi
    done
    [ ${#columns[@]} -gt 0 ] || continue
    [ $table = leftplants ] && echo "Left to review: routes that get through (through: nothing refused it)"
    widths=()
    for m in "${columns[@]}"; do
        widths[m]=$(( ${#labels[m]} > ${#places[m]} ? ${#labels[m]} : ${#places[m]} ))
    done
    for line in labels places; do
        label=
        [ $line = labels ] && label=plant
        printf '%-38s' "$label"
        for m in "${columns[@]}"; do
            label=${labels[m]}
            [ $line = labels ] || label=${places[m]}
            printf ' %-*s' "${widths[m]}" "$label"
        done
        echo
    done
    while IFS='~' read -r name code; do
        [ -n "$name" ] || continue
        printf '%-38s' "$name"
        for m in "${columns[@]}"; do
            cell=-
            for ((j = 1; ; j++)); do
                spot=${where["$m~$name#$j"]:-}
                [ -n "$spot" ] || break
                verdict "$spot"
                if [ -z "$kind" ]; then
                    if [ $table = leftplants ]; then
                        cell=through
                    else
                        cell=THROUGH
                        status=1
                        range=${spot##*:}
                        through+=("${labels[m]} in ${places[m]}, $name: $(sed -n "${range%-*}p" "$tree/${spot%:*}")")
                    fi
                else
                    [ $table = leftplants ] || {
                        seenby[$kind]=$((${seenby[$kind]:-0} + 1))
                        count[m]=$((${count[m]:-0} + 1))
                    }
                    if [ "$kind" = compiler ]; then
                        kind=const
                        [ -z "${hidden[m]:-}" ] || kind=hidden
                    fi
                    [ "$cell" = - ] && cell=$kind
                fi
            done
            printf ' %-*s' "${widths[m]}" "$cell"
        done
        echo
    done <<<"${!table}"
    echo
done
echo "const: the compiler refuses the write through the const view; hidden: the compiler refuses it,"
echo "the file cannot name the record; oldcast, castqual: refused under -Werror by -Wold-style-cast,"
echo "by -Wcast-qual (g++ gives it for a functional cast T(x) too, clang only for the old style); else"
echo "the rule of cmake/checklayers.sh that refuses it: names (a record of another library named),"
echo "writable (its writable header included), cast, typealias (a pointer type to what is not const"
echo "named for a functional cast), construct (the standard library's construction in place), varargs"
echo "(va_arg), reserved (the compiler's internals), union, symbol (a symbol named in a string or given"
echo "another name), extern (a variable declared anew), paste, include (an include it cannot read),"
echo "eval (interp.eval outside the executor), alias (of interp); -: the record has no such part;"
echo "THROUGH: nothing refused it. Not planted, left to review as well: an owner's routine that hands"
echo "out a writable reference or pointer, what a record's pointer points at, which its const view"
echo "leaves writable, and the routes no text rule closes in C++, which a deliberate writer finds"
echo "(docs/developing.md names some): the tables hold the routes planted here, not every route"
echo "there is."
for write in "${through[@]}"; do echo "THROUGH: $write"; done

# Counted against what is expected: every plant the parts of each record call for, and at
# least one; and some plant refused by each way of refusing.
for ((m = 1; m <= n; m++)); do
    if [ "${expected[m]:-0}" -eq 0 ] || [ "${count[m]:-0}" -lt "${expected[m]:-0}" ]; then
        echo "${labels[m]} in ${places[m]}: ${count[m]:-0} plants refused of ${expected[m]:-0} expected"
        status=1
    fi
done
for refuser in "${refusers[@]}"; do
    if [ -z "${seenby[$refuser]:-}" ]; then
        echo "no plant refused by $refuser"
        status=1
    fi
done
[ $status -eq 0 ] && echo "every planted write of a record refused: $n records and views, $(IFS=+; echo "$((${count[*]}))") plants; $objects objects of the libraries, each a record, a view or a constant listed"
exit $status
