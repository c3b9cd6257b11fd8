#!/usr/bin/env bash
# Plants writes of another library's records into a file of the interpreter and of the plot
# writer, by every route a text search would miss, and checks that each one is refused: by the
# compiler (a record read through a const view, or one the file cannot name at all; an old-style
# cast under -Werror) or else by cmake/checklayers.sh (const_cast and the other casts, the
# writable header, the record declared anew). Each plant is first compiled as the owner writes,
# against the writable record, and must pass cleanly there: a plant refused for another reason (a
# slip in the plant, a warning) cannot count as refused. Prints the table of plants and records
# with what refused each; exits 1 when a plant gets through or a control fails.
#
#     checkrecords.sh compiler
set -u
cxx=${1:?usage: checkrecords.sh compiler}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wshadow -Wconversion -Wold-style-cast -Werror)
if "$cxx" --version | grep -qi clang; then
    flags+=(-Wno-sign-conversion -ferror-limit=0)
fi

# A copy of the tree, so that the layer check sees the planted files where they stand.
tree=$work/tree
mkdir "$tree"
cp -r "$root"/{foundation,language,plotting,interpreter,programs,cmake,tests,bench} "$tree"

# The records: the file's library, the name it sees, the name the owner writes, the type, the
# header the file includes, the owner's writable header; the written part (.member, or nothing
# for the record itself) and a zero for it, a container member and an element for it, the members
# of a structured binding with n for the written one. "-" for none. A name the file sees that is
# the writable name is a record the file cannot name at all.
records="\
interpreter results resultrecord Results language/results.h language/records.h .count 0 names \"x\" n,b2,b3,b4
interpreter msgstate msgrecord MsgState foundation/messages.h foundation/records.h .outunit 0 - - b1,b2,b3,b4,b5,b6,b7,n,b9,b10,b11
interpreter varstore varrecord VarStore language/varstore.h language/records.h .count 0 values \"x\" n,b2,b3,b4,b5,b6
interpreter partable parrecord ParTable language/params.h language/records.h .nentries 0 names \"x\" n,b2,b3,b4,b5,b6,b7,b8,b9,b10,b11,b12,b13,b14,b15
interpreter settings settingsrecord Settings language/specialvars.h language/records.h .digits 0 - - b1,b2,n,b4
interpreter fitresult fitrecord FitResult language/plotview.h language/plotrecords.h .npar 0 par 1.0 n,b2,b3,b4,b5
interpreter screenout screenrecord std::ostream* foundation/messages.h foundation/records.h - nullptr - - -
interpreter printargs printargs PrintArgs foundation/printargs.h foundation/records.h .count 0 - - n,b2,b3,b4,b5
interpreter randstate randstate RandState language/randoms.h language/records.h .last 0 - - b1,b2,n
interpreter plotout plotout PlotOut plotting/psfile.h plotting/plotstate.h .pagecount 0 fonts \"x\" b1,n,b3,b4,b5,b6,b7,b8,b9,b10,b11,b12
plotting results resultrecord Results language/results.h language/records.h .count 0 names \"x\" n,b2,b3,b4
plotting msgstate msgrecord MsgState foundation/messages.h foundation/records.h .outunit 0 - - b1,b2,b3,b4,b5,b6,b7,n,b9,b10,b11
plotting execstate execrecord ExecState foundation/execstate.h foundation/execrecord.h .depth 0 - - n,b2,b3,b4,b5,b6,b7,b8,b9
plotting varstore varrecord VarStore language/varstore.h language/records.h .count 0 values \"x\" n,b2,b3,b4,b5,b6
plotting redirect redirect Redirect foundation/redirect.h foundation/records.h .unitdepth[10] 0 - - -
plotting protocolstate protocolstate ProtocolState language/specialvars.h language/records.h .beforesafe \"\" - - n
plotting speccache speccache SpecCache language/params.h language/parspec.h .next 0 specs ParSpec{} b1,n"

# The plants, one line each: a name, "~" and the code, where %R% is the record, %W% its writable
# name, %T% its type, %I% the written part, %Z% its zero, %C% the container, %E% an element, %B%
# the binding. A plant whose parts a record lacks is left out for it.
plants="\
=~void plant() { %R%%I% = %Z%; }
+=~void plant() { %R%%I% += 1; }
++~void plant() { ++%R%%I%; }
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
const_cast~void plant() { const_cast<%T%&>(%R%)%I% = %Z%; }
old-style cast~void plant() { ((%T%&)%R%)%I% = %Z%; }
reinterpret_cast through an integer~void plant() { (*reinterpret_cast<%T%*>(reinterpret_cast<std::uintptr_t>(&%R%)))%I% = %Z%; }
std::bit_cast of the address~void plant() { (*std::bit_cast<%T%*>(&%R%))%I% = %Z%; }
record declared anew~extern %T% %W%; void plant() { %W%%I% = %Z%; }
"

# Fills in a plant for a record; prints nothing when the record lacks a part the plant needs (a
# container, a binding, a number to step).
fill() {
    local code=$1 r=$2 w=$3 t=$4 i=$5 z=$6 c=$7 e=$8 b=$9
    [ "$i" = - ] && i=
    if [[ $code == *%C%* ]] && [ "$c" = - ]; then return; fi
    if [[ $code == *%B%* ]] && [ "$b" = - ]; then return; fi
    if [[ $code == *' 1;'* || $code == *++* || $code == *memset* ]] && [ "$z" != 0 ]; then return; fi
    code=${code//%R%/$r}
    code=${code//%W%/$w}
    code=${code//%T%/$t}
    code=${code//%I%/$i}
    code=${code//%Z%/$z}
    code=${code//%C%/$c}
    code=${code//%E%/$e}
    code=${code//%B%/${b//,/, }}
    echo "$code"
}

# The head of the translation unit of one record's plants, as the file of another library or,
# with the writable header, as the owner. The plants follow, one to a line.
unit() {
    local header=$1 extra=$2 t=$3 i=$4 z=$5
    [ "$i" = - ] && i=
    echo "#include \"$header\""
    [ -n "$extra" ] && echo "#include \"$extra\""
    echo '#include <algorithm>'
    echo '#include <bit>'
    echo '#include <cstdint>'
    echo '#include <cstring>'
    echo '#include <functional>'
    echo '#include <utility>'
    echo 'namespace {'
    echo "[[maybe_unused]] void zero($t& r) { r$i = $z; }"
    echo "template <class X> [[maybe_unused]] void zerot(X& r) { r$i = $z; }"
    echo '}  // namespace'
}

status=0
declare -A refused  # "file:line" of a plant: what refused it
declare -A where    # "record number~plant": "file:line"
labels=()           # per record: its name, and its file's library
libraries=()
hidden=()           # per record: 1 when the file cannot name the record at all
n=0
while read -r library view writable type header writableheader part zero container element binding; do
    [ -n "$library" ] || continue
    n=$((n + 1))
    labels[n]=$view
    libraries[n]=$library/
    hidden[n]=$([ "$view" = "$writable" ] && echo 1)
    planted=$tree/$library/planted$n.cpp
    control=$work/control$n.cpp
    unit "$header" "" "$type" "$part" "$zero" >"$planted"
    unit "$header" "$writableheader" "$type" "$part" "$zero" >"$control"
    first=$(($(wc -l <"$planted") + 1))
    k=0
    while IFS='~' read -r name code; do
        own=$(fill "$code" "$writable" "$writable" "$type" "$part" "$zero" "$container" "$element" "$binding")
        [ -n "$own" ] || continue
        k=$((k + 1))
        fill "$code" "$view" "$writable" "$type" "$part" "$zero" "$container" "$element" "$binding" |
            sed "s/plant()/plant$k()/" >>"$planted"
        echo "$own" | sed "s/plant()/plant$k()/" >>"$control"
        where["$n~$name"]="$library/planted$n.cpp:$((first + k - 1))"
    done <<<"$plants"
done <<<"$records"

# The compilations, two at a time: the owner's form must pass, the planted one's failures are
# read below.
for ((m = 1; m <= n; m++)); do
    for form in control planted; do
        while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n; done
        if [ $form = control ]; then
            source=$work/control$m.cpp
            more=(-Wno-old-style-cast)
        else
            source=$(echo "$tree"/*/planted$m.cpp)
            more=()
        fi
        { "$cxx" "${flags[@]}" "${more[@]}" -I"$tree" "$source" >"$work/$form$m.log" 2>&1
          echo $? >"$work/$form$m.status"; } &
    done
done
wait
for ((m = 1; m <= n; m++)); do
    if [ "$(cat "$work/control$m.status")" != 0 ]; then
        echo "the owner's form of the plants against ${labels[m]} does not compile:"
        cat "$work/control$m.log"
        status=1
    fi
    # Every line of the planted file that a diagnostic points at: an error there, or the
    # instantiation it asked for. An error counts before the warning of an old-style cast.
    while read -r line kind; do
        spot=${libraries[m]}planted$m.cpp:$line
        [ $kind = compiler ] || [ -z "${refused[$spot]:-}" ] && refused[$spot]=$kind
    done < <(sed -nE "s|^.*planted$m\.cpp:([0-9]+):[0-9]+: (.*)$|\1 \2|p" "$work/planted$m.log" |
        awk '{ print $1, ($0 ~ /old-style-cast/) ? "-Werror" : "compiler" }')
done

# The layer check over the tree with every planted file in it: the lines it names.
bash "$tree/cmake/checklayers.sh" >"$work/layers.log" 2>&1
while read -r spot; do
    [ -n "${refused[$spot]:-}" ] || refused[$spot]=layers
done < <(awk '/^[^ ]+ (names|casts) / { file = $1; next } /^[0-9]+:/ { split($0, a, ":"); print file ":" a[1] }' \
    "$work/layers.log")

# The table: a row per plant, a column per record, headed by the record and the library of the
# file it was planted in.
widths=()
for ((m = 1; m <= n; m++)); do
    widths[m]=$(( ${#labels[m]} > ${#libraries[m]} ? ${#labels[m]} : ${#libraries[m]} ))
done
for line in labels libraries; do
    printf '%-35s' "$([ $line = labels ] && echo plant)"
    for ((m = 1; m <= n; m++)); do
        label=${labels[m]}
        [ $line = labels ] || label=${libraries[m]}
        printf ' %-*s' "${widths[m]}" "$label"
    done
    echo
done
while IFS='~' read -r name code; do
    [ -n "$name" ] || continue
    printf '%-35s' "$name"
    for ((m = 1; m <= n; m++)); do
        spot=${where["$m~$name"]:-}
        if [ -z "$spot" ]; then
            cell=-
        elif [ "${refused[$spot]:-}" = compiler ]; then
            cell=$([ -n "${hidden[m]}" ] && echo hidden || echo const)
        elif [ -n "${refused[$spot]:-}" ]; then
            cell=${refused[$spot]}
        else
            cell=THROUGH
            status=1
        fi
        printf ' %-*s' "${widths[m]}" "$cell"
    done
    echo
done <<<"$plants"
echo "const: the compiler refuses the write through the const view; hidden: the compiler refuses it,"
echo "the file cannot name the record; -Werror: refused as an old-style cast under -Werror; layers:"
echo "cmake/checklayers.sh refuses it; -: the record has no such part; THROUGH: nothing refused it."
[ $status -eq 0 ] && echo "every planted write of another library's record refused"
exit $status
