#!/usr/bin/env bash
# The install rule: `cmake --install` of the build that holds the given bin/ puts plotix, vapron
# and vyrdelsh, and nothing else, into the prefix's bin/; the installed plotix plots a plot file
# and the installed vyrdelsh runs statements.
set -u
bin=$(cd "$1" && pwd)
build=$(dirname "$bin")
here=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/prefix" > "$work/install.out" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.out")"
installed=$(cd "$work/prefix" 2> /dev/null && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/plotix ./bin/vapron ./bin/vyrdelsh " ] || fail "installed files: [$installed]"
for program in plotix vapron vyrdelsh; do
    [ -x "$work/prefix/bin/$program" ] || fail "$program is not executable"
done

mkdir "$work/run"
cp "$here/../../../examples/oscillation.grf" "$work/run/"
(cd "$work/run" && env PATH=/usr/bin:/bin "$work/prefix/bin/plotix" oscillation.grf > out.txt 2>&1) ||
    fail "installed plotix: $(cat "$work/run/out.txt")"
grep -q '^%%Trailer$' "$work/run/oscillation.ps" 2> /dev/null || fail "no complete oscillation.ps"
said=$(cd "$work/run" && printf 'n = 6*7\nprint n is $n\nquit\n' | "$work/prefix/bin/vyrdelsh" 2>&1)
grep -q "n is 42" <<< "$said" || fail "installed vyrdelsh: [$said]"

echo "install: $failures failures"
[ "$failures" -eq 0 ]
