#!/usr/bin/env bash
# Runs every example of the reference in docs/, so that it cannot drift from the programs. A fenced
# block whose info string begins with grf, vyrdel, par or sh is an example; "file=NAME" names the
# file it is saved as (else example<n>.grf). The blocks of one page run in order in one directory,
# so a later block may use a file an earlier one wrote.
#   grf     plotix NAME: ends with status 0 and prints no message line ("*** ..."), unless an
#           output block gives what it prints; every PostScript file passes the Ghostscript check
#           and the ink check, but the figure of an example whose output shows a warning: that
#           figure has the fault its warning names, and passes the Ghostscript check alone.
#   vyrdel  a macro NAME.trv, run by vyrdelsh as "NAME >NAME.out": NAME.out holds what it writes
#           (without the top level's "Ready." after it).
#           It must hold no message line, unless an output block gives it whole.
#   par     vapron NAME: ends with status 0 and prints no fatal message.
#   sh      a shell script, run as "bash -e NAME": ends with status 0; when an output block
#           follows, what it prints is that block.
# An "output" block after an example (text may come between) gives what that example prints.
set -u
bin=$(cd "$1" && pwd)
here=$(pwd)
root=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/../gscheck.sh"
. "$here/../inkcheck.sh"

for prog in plotix vyrdelsh vapron; do
    if [ ! -x "$bin/$prog" ]; then
        echo "$prog is not built yet; the examples of docs/ are not run."
        exit 0
    fi
done
export PATH="$bin:$PATH"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# blocks <page> <dir>: writes block n of the page as <dir>/<n>.<kind> with its file name in
# <dir>/<n>.name, and an output block as <dir>/<n>.expected of the example before it.
blocks() {
    awk -v dir="$2" '
        /^```/ && !inblock {
            inblock = 1; kind = substr($1, 4); out = ""
            if (kind == "grf" || kind == "vyrdel" || kind == "par" || kind == "sh") {
                n++; last = n; out = dir "/" n "." kind
                name = ""
                for (i = 2; i <= NF; i++) if ($i ~ /^file=/) name = substr($i, 6)
                if (name == "") name = "example" n "." kind
                print name > (dir "/" n ".name"); close(dir "/" n ".name")
            } else if (kind == "output" && last) {
                out = dir "/" last ".expected"
            }
            next
        }
        /^```/ && inblock { inblock = 0; if (out != "") close(out); next }
        inblock && out != "" { print > out }' "$1"
}

# compare <expected> <actual> <what>
compare() {
    diff -u "$1" "$2" > "$work/diff" || { fail "$3"; cat "$work/diff"; }
}

# nomessage <file> <what>: the file holds no message line.
nomessage() {
    if grep -q '^ *\*\*\*' "$2"; then
        fail "$1: $(grep '^ *\*\*\*' "$2")"
    fi
}

examples=0
for page in "$root"/docs/*.md; do
    warned=""  # the figures of the page whose examples show a warning
    pagename=$(basename "$page" .md)
    src="$work/$pagename.blocks"
    run="$work/$pagename"
    mkdir -p "$src" "$run"
    blocks "$page" "$src"
    for block in $(ls "$src" | grep -E '^[0-9]+\.(grf|vyrdel|par|sh)$' | sort -n); do
        n=${block%%.*}
        kind=${block#*.}
        name=$(cat "$src/$n.name")
        what="$pagename.md example $n ($name)"
        expected="$src/$n.expected"
        cp "$src/$block" "$run/$name"
        examples=$((examples + 1))
        case $kind in
            grf)
                (cd "$run" && plotix "$name" > "$work/out" 2>&1)
                status=$?
                if [ -f "$expected" ]; then
                    compare "$expected" "$work/out" "$what"
                    grep -q '^\*\*\* WARNING' "$expected" && warned="$warned ${name%.grf}.ps"
                else
                    [ $status -eq 0 ] || fail "$what: plotix ended with status $status"
                    nomessage "$what" "$work/out"
                fi
                ;;
            vyrdel)
                macro=${name%.trv}
                rm -f "$run/$macro.out"
                (cd "$run" && printf 'path := .\n%s >%s.out\nquit\n' "$macro" "$macro" |
                    vyrdelsh > "$work/out" 2>&1)
                touch "$run/$macro.out"
                # The top level's "Ready." after the macro goes into the same file.
                sed -i '${/^    Ready\.$/d}' "$run/$macro.out"
                if [ -f "$expected" ]; then
                    compare "$expected" "$run/$macro.out" "$what"
                else
                    nomessage "$what" "$run/$macro.out"
                fi
                ;;
            par)
                (cd "$run" && vapron "$name" > "$work/out" 2>&1)
                status=$?
                [ $status -eq 0 ] || fail "$what: vapron ended with status $status"
                grep -q 'FATAL' "$work/out" && fail "$what: $(grep FATAL "$work/out")"
                ;;
            sh)
                (cd "$run" && bash -e "$name" > "$work/out" 2>&1)
                status=$?
                [ $status -eq 0 ] || { fail "$what: ended with status $status"; cat "$work/out"; }
                [ -f "$expected" ] && compare "$expected" "$work/out" "$what"
                ;;
        esac
    done
    # The figures in the page's directory and in the directories that its examples made.
    while IFS= read -r ps <&3; do
        gscheck "$run/$ps" || fail "$pagename.md: Ghostscript check of $ps"
        case " $warned " in *" $ps "*) continue ;; esac
        inkcheck "$run/$ps" || fail "$pagename.md: ink check of $ps"
    done 3< <(cd "$run" && find . -type f \( -name '*.ps' -o -name '*.eps' \) | sed 's|^\./||' |
        sort)
done
[ $examples -gt 0 ] || fail "no example found in docs/"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all $examples examples of docs/ as shown"
