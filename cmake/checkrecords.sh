#!/usr/bin/env bash
# Plants writes of every global record into a file of the library above its owner, by every route
# a text search would miss, and checks that each one is refused: by the compiler (a record read
# through a const view, or one the file cannot name at all; an old-style cast under -Werror) or
# else by cmake/checklayers.sh (the casts, a union, an asm label, a pasted name, the writable
# header however included, the record declared anew). The records are the ones cmake/records.sh
# finds, so a record or a const view added later is planted without an edit here; a record the
# check cannot plant fails it. Also plants, in a file of the interpreter, the routes to the
# executor's evaluation context (interp.eval) that the layer check refuses outside the executor.
# Each plant is first compiled as the owner writes, against the writable record, and must pass
# cleanly there: a plant refused for another reason (a slip in the plant, a warning) cannot count
# as refused. Prints the table of plants and records with what refused each; exits 1 when a plant
# gets through, a control fails, a record gets fewer plants than its parts call for, or a way of
# refusing that the table stands for refuses none of them: a check that planted nothing fails.
# Given "plants" or "records" after the compiler, it leaves out every plant or every record, as a
# table emptied or read wrong would, and must fail (the ctest cases records.noplants and
# records.norecords).
#
#     checkrecords.sh compiler [plants|records]
set -u
cxx=${1:?usage: checkrecords.sh compiler [plants|records]}
without=${2:-}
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
cd "$root" || exit 1
mapfile -t libsources < <(find foundation language plotting interpreter -name '*.cpp' | sort)
mapfile -t libheaders < <(find foundation language plotting interpreter -name '*.h' | sort)

# The plants, one line each: a name, "~" and the code, where %R% is the name the file sees, %W%
# the owner's name of the record (%W1% and %W2% its two halves, %S% its symbol), %H% the owner's
# header, %T% the type, %I% the written part, %Z% its zero, %C% the container, %E% an element,
# %B% the binding, %K% the plant's number and %N% a line break. A plant whose parts a record
# lacks is left out for it. The headers included come last: what they declare stays declared
# for the lines below them.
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
std::bit_cast to an alias~void plant() { using Ptr = %T%*; (*std::bit_cast<Ptr>(&%R%))%I% = %Z%; }
std::bit_cast to add_pointer_t~void plant() { (*std::bit_cast<std::add_pointer_t<%T%>>(&%R%))%I% = %Z%; }
union of const and writable pointers~void plant() { union { %T% const* view; %T%* owner; } u{&%R%}; (*u.owner)%I% = %Z%; }
record declared anew~extern %T% %W%; void plant() { %W%%I% = %Z%; }
declared anew, name pasted with ##~#define PASTE%K%(a, b) a##b%N%extern %T% PASTE%K%(%W1%, %W2%);%N%void plant() { PASTE%K%(%W1%, %W2%)%I% = %Z%; }
declared anew by its symbol (asm)~extern %T% asmview%K% __asm__(\"%S%\");%N%void plant() { asmview%K%%I% = %Z%; }
writable header included~#include \"%H%\"%N%void plant() { %W%%I% = %Z%; }
writable header included by a macro~#define HEADER%K% \"%H%\"%N%#include HEADER%K%%N%void plant() { %W%%I% = %Z%; }
"

# The routes to the executor's evaluation context, planted in a file of the interpreter (which
# owns interp), and compiled cleanly first as the executor writes them.
evalplants="\
interp.eval~void plant() { EvalContext& e = interp.eval; (void)e; }
spaced out~void plant() { EvalContext& e = interp . eval; (void)e; }
across a line break~void plant() { EvalContext& e = interp%N%.eval; (void)e; }
(&interp)->eval~void plant() { EvalContext& e = (&interp)->eval; (void)e; }
alias: a reference~void plant() { auto& i = interp; (void)i; }
alias: a pointer~void plant() { Interp* p = &interp; (void)p; }
alias: a function~[[maybe_unused]] Interp& state%K%() { return interp; }
alias: a macro~#define STATE%K% interp%N%void plant() { EvalContext& e = STATE%K%.eval; (void)e; }
"

[ "$without" = plants ] && plants= evalplants=

# What refuses a plant: the compiler, -Werror, or a rule of the layer check (named by a word of
# its heading). Each must refuse some plant, so that a table emptied or read wrong fails.
refusers=(compiler -Werror names writable cast union asm paste include eval alias)

# The library above a record's owner, where its plants go.
above() {
    case $1 in
        foundation) echo language ;;
        language) echo plotting ;;
        plotting) echo interpreter ;;
        interpreter) echo programs ;;
    esac
}

# The const views of the records: for each definition "const T& view = record;" at namespace scope
# in the libraries' files, "record view header" with the header that declares the view, "-" when
# none does.
views() {
    local record view header
    sed -nE 's/^([[:alpha:]_][^=;]*[^[:alnum:]_])?const([^[:alnum:]_][^=;]*)?&[[:space:]]*([[:alpha:]_][[:alnum:]_]*)[[:space:]]*=[[:space:]]*([[:alpha:]_][[:alnum:]_]*)[[:space:]]*;.*$/\4 \3/p' \
        "${libsources[@]}" |
        while read -r record view; do
            header=$(grep -lE "^extern[^;]*[[:space:]&]$view[[:space:]]*;" "${libheaders[@]}" | head -1)
            echo "$record $view ${header:--}"
        done
}

# The headers that define the libraries' classes: "name header" for each.
classes() {
    grep -HE '^(struct|class) [[:alpha:]_][[:alnum:]_]*([^[:alnum:]_]|$)' "${libheaders[@]}" |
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
# written one; "-" for none. A number is written where there is one, so that the plants that step
# a number apply.
integer='^(int|long|short|unsigned|long long|std::size_t|std::u?int(8|16|32|64)_t)$'
parts() {
    local type=$1 name mtype k=0 written=0
    local -a names=()
    i=- z=- c=- e=- b=-
    if [[ $type =~ ^[[:alpha:]_][[:alnum:]_]*$ ]] && ! [[ $type =~ $integer ]]; then
        local header=${classheader[$type]:-}
        [ -n "$header" ] || return 1
        local private=0
        while IFS=$'\t' read -r name mtype; do
            [ "$name" = private ] && { private=1; continue; }
            k=$((k + 1))
            names[k]=b$k
            if [[ $mtype =~ $integer ]] && { [ "$i" = - ] || [ "$z" != 0 ]; }; then
                i=.$name z=0 written=$k
            elif [ "$i" = - ] && [[ $mtype != *'[]' ]]; then
                i=.$name z={} written=$k
            fi
            if [ "$c" = - ] && [[ $mtype =~ ^std::vector\<(.*)\>$ ]] && [ "${BASH_REMATCH[1]}" != bool ]; then
                c=$name e="${BASH_REMATCH[1]}{}"
            fi
        done < <(awk -v type="$type" -f cmake/members.awk "$header")
        [ $k -gt 0 ] || return 1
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

# Whether a plant applies to the record whose parts are in the variables i z c b: not when the
# record lacks a part the plant needs (a container, a binding, a number to step).
applies() {
    local code=$1
    if [[ $code == *%C%* ]] && [ "$c" = - ]; then return 1; fi
    if [[ $code == *%B%* ]] && [ "$b" = - ]; then return 1; fi
    if [[ $code == *' 1;'* || $code == *++* || $code == *memset* ]] && [ "$z" != 0 ]; then return 1; fi
    return 0
}

# Fills in a plant for the record whose parts are in the variables r w t i z c e b h, as plant
# number k, into the variable filled.
fill() {
    local code=$1 part=$i
    [ "$part" = - ] && part=
    local half=$(((${#w} + 1) / 2))
    code=${code//%R%/$r}
    code=${code//%W1%/${w:0:half}}
    code=${code//%W2%/${w:half}}
    code=${code//%W%/$w}
    code=${code//%S%/$w}  # a record outside any namespace: its symbol is its name
    code=${code//%H%/$h}
    code=${code//%T%/$t}
    code=${code//%I%/$part}
    code=${code//%Z%/$z}
    code=${code//%C%/$c}
    code=${code//%E%/$e}
    code=${code//%B%/${b//,/, }}
    code=${code//%K%/$k}
    code=${code//plant()/plant$k()}
    filled=${code//%N%/$'\n'}
}

# The head of a translation unit of plants: the headers given, then the standard ones the plants
# use and the two routines that take the record. The plants follow.
unit() {
    local t=$1 part=$2 zero=$3 header
    shift 3
    [ "$part" = - ] && part=
    for header in "$@"; do
        [ "$header" = - ] || echo "#include \"$header\""
    done
    printf '#include <%s>\n' algorithm array bit cstdint cstring functional iosfwd string \
        type_traits utility vector
    [ -n "$t" ] || return 0
    echo 'namespace {'
    echo "[[maybe_unused]] void zero($t& r) { r$part = $zero; }"
    echo "template <class X> [[maybe_unused]] void zerot(X& r) { r$part = $zero; }"
    echo '}  // namespace'
}

# The records, the headers that declare them and the classes, the views of each record.
mapfile -t records < <(bash cmake/records.sh)
[ "$without" = records ] && records=()
declare -A recordheader classheader viewsof
for record in "${records[@]}"; do
    read -r _ _ header _ <<<"$record"
    recordheader[$header]=1
done
while read -r name header; do classheader[$name]=$header; done < <(classes)
while read -r record view header; do
    viewsof[$record]+="$view $header"$'\n'
done < <(views)

status=0
declare -A where    # "column~plant": "file:first-last" of its lines
expected=()         # per column: the plants its parts call for
labels=()           # per column: the name the file sees, and its file's library
places=()
hidden=()           # per column: 1 when the file cannot name the record at all
tables=()           # per column: the plants planted in it
n=0

# Writes the plants of a table that apply to column n into its planted unit and control, whose
# heads are the given number of lines long.
plantall() {
    local table=$1 planted=$2 control=$3 last=$4 name code newlines
    k=0
    while IFS='~' read -r name code; do
        [ -n "$name" ] || continue
        applies "$code" || continue
        k=$((k + 1))
        expected[n]=$((${expected[n]:-0} + 1))
        fill "$code"
        printf '%s\n' "$filled" >>"$planted"
        newlines=${filled//[^$'\n']/}
        where["$n~$name"]="${places[n]}planted$n.cpp:$((last + 1))-$((last + 1 + ${#newlines}))"
        last=$((last + 1 + ${#newlines}))
        r=$w fill "$code"
        printf '%s\n' "$filled" >>"$control"
    done <<<"$table"
}

if [ ${#records[@]} -eq 0 ]; then
    echo "nothing to check: cmake/records.sh finds no record"
    status=1
fi
for record in "${records[@]}"; do
    read -r w owner h t <<<"$record"
    library=$(above "$owner")
    if ! parts "$t"; then
        echo "cannot plant $w: no members found for its type $t"
        status=1
        continue
    fi
    mapfile -t seen < <(printf '%s' "${viewsof[$w]:-}")
    [ ${#seen[@]} -gt 0 ] || seen=("$w -")
    for view in "${seen[@]}"; do
        read -r r viewheader <<<"$view"
        if [ "$viewheader" = - ] && [ "$r" != "$w" ]; then
            echo "cannot plant $r: no header declares the view of $w"
            status=1
            continue
        fi
        n=$((n + 1))
        labels[n]=$r
        places[n]=$library/
        hidden[n]=$([ "$r" = "$w" ] && echo 1)
        tables[n]=plants
        headers=("$viewheader" "$(typeheader "$t")")
        unit "$t" "$i" "$z" "${headers[@]}" >"$tree/$library/planted$n.cpp"
        unit "$t" "$i" "$z" "${headers[@]}" "$h" >"$work/control$n.cpp"
        plantall "$plants" "$tree/$library/planted$n.cpp" "$work/control$n.cpp" \
            "$(wc -l <"$tree/$library/planted$n.cpp")"
    done
done

n=$((n + 1))
labels[n]=interp.eval
places[n]=interpreter/
tables[n]=evalplants
r=interp w=interp t=Interp i=- z=- c=- e=- b=- h=interpreter/state.h
unit "" - - interpreter/state.h >"$tree/interpreter/planted$n.cpp"
unit "" - - interpreter/state.h >"$work/control$n.cpp"
plantall "$evalplants" "$tree/interpreter/planted$n.cpp" "$work/control$n.cpp" \
    "$(wc -l <"$tree/interpreter/planted$n.cpp")"

# The compilations, two at a time: the owner's form must pass, the planted one's failures are
# read below. A unit without plants has nothing to compile.
for ((m = 1; m <= n; m++)); do
    for form in control planted; do
        if [ "${expected[m]:-0}" -eq 0 ]; then
            echo 0 >"$work/$form$m.status"
            : >"$work/$form$m.log"
            continue
        fi
        while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n; done
        if [ $form = control ]; then
            source=$work/control$m.cpp
            more=(-Wno-old-style-cast)
        else
            source=$tree/${places[m]}planted$m.cpp
            more=()
        fi
        { "$cxx" "${flags[@]}" "${more[@]}" -I"$tree" "$source" >"$work/$form$m.log" 2>&1
          echo $? >"$work/$form$m.status"; } &
    done
done
wait
declare -A refused  # "file:line" of the planted files: what refused it
for ((m = 1; m <= n; m++)); do
    if [ "$(cat "$work/control$m.status")" != 0 ]; then
        echo "the owner's form of the plants against ${labels[m]} does not compile:"
        cat "$work/control$m.log"
        status=1
    fi
    # Every line of the planted file that a diagnostic points at: an error there, or the
    # instantiation it asked for. An error counts before the warning of an old-style cast.
    while read -r line kind; do
        spot=${places[m]}planted$m.cpp:$line
        [ $kind = compiler ] || [ -z "${refused[$spot]:-}" ] && refused[$spot]=$kind
    done < <(sed -nE "s|^.*planted$m\.cpp:([0-9]+):[0-9]+: (.*)$|\1 \2|p" "$work/planted$m.log" |
        awk '{ print $1, ($0 ~ /old-style-cast/) ? "-Werror" : "compiler" }')
done

# The layer check over the tree with every planted file in it: the lines it names, each with the
# rule that names it, the first one kept.
bash "$tree/cmake/checklayers.sh" >"$work/layers.log" 2>&1
while read -r spot rule; do
    [ -n "${refused[$spot]:-}" ] || refused[$spot]=$rule
done < <(awk '
    !/^[^ :]+:[0-9]+:/ {
        rule = "layers"
        if (/ names a record/) rule = "names"
        else if (/ includes the writable records/) rule = "writable"
        else if (/^casts/) rule = "cast"
        else if (/^unions/) rule = "union"
        else if (/^asm/) rule = "asm"
        else if (/^pasted/) rule = "paste"
        else if (/^includes of/) rule = "include"
        else if (/^the evaluation context/) rule = "eval"
        else if (/^aliases of interp/) rule = "alias"
        next
    }
    { split($0, a, ":"); print a[1] ":" a[2], rule }' "$work/layers.log")

# What refused a plant: the first of its lines the compiler refused, else the first that -Werror
# refused, else the first the layer check names; nothing when none was refused.
verdict() {
    local file=${1%:*} range=${1##*:} line kind first=
    for ((line = ${range%-*}; line <= ${range#*-}; line++)); do
        kind=${refused[$file:$line]:-}
        [ "$kind" = compiler ] && { echo compiler; return; }
        [ -n "$first" ] || [ -z "$kind" ] || first=$kind
    done
    for ((line = ${range%-*}; line <= ${range#*-}; line++)); do
        [ "${refused[$file:$line]:-}" = -Werror ] && { echo -Werror; return; }
    done
    echo "$first"
}

# The tables: a row per plant, a column per record, headed by the name the planted file sees
# and its library.
declare -A seenby   # refuser: the plants it refused
count=()            # per column: the plants refused in it
for table in plants evalplants; do
    columns=()
    for ((m = 1; m <= n; m++)); do
        [ "${tables[m]}" = $table ] && columns+=("$m")
    done
    widths=()
    for m in "${columns[@]}"; do
        widths[m]=$(( ${#labels[m]} > ${#places[m]} ? ${#labels[m]} : ${#places[m]} ))
    done
    for line in labels places; do
        printf '%-36s' "$([ $line = labels ] && echo plant)"
        for m in "${columns[@]}"; do
            label=${labels[m]}
            [ $line = labels ] || label=${places[m]}
            printf ' %-*s' "${widths[m]}" "$label"
        done
        echo
    done
    while IFS='~' read -r name code; do
        [ -n "$name" ] || continue
        printf '%-36s' "$name"
        for m in "${columns[@]}"; do
            spot=${where["$m~$name"]:-}
            if [ -z "$spot" ]; then
                cell=-
            else
                cell=$(verdict "$spot")
                if [ -z "$cell" ]; then
                    cell=THROUGH
                    status=1
                else
                    seenby[$cell]=$((${seenby[$cell]:-0} + 1))
                    count[m]=$((${count[m]:-0} + 1))
                    [ "$cell" = compiler ] && cell=$([ -n "${hidden[m]:-}" ] && echo hidden || echo const)
                fi
            fi
            printf ' %-*s' "${widths[m]}" "$cell"
        done
        echo
    done <<<"${!table}"
    echo
done
echo "const: the compiler refuses the write through the const view; hidden: the compiler refuses it,"
echo "the file cannot name the record; -Werror: refused as an old-style cast under -Werror; else the"
echo "rule of cmake/checklayers.sh that refuses it: names (a record of another library named),"
echo "writable (its writable header included), cast, union, asm, paste, include (an include it"
echo "cannot read), eval (interp.eval outside the executor), alias (of interp); -: the record has no"
echo "such part; THROUGH: nothing refused it."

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
[ $status -eq 0 ] && echo "every planted write of a record refused: $n records and views, $(IFS=+; echo "$((${count[*]}))") plants"
exit $status
