#!/usr/bin/env bash
# Plot files through plotix: every <name>.grf runs in a fresh directory; the error and warning
# lines it prints must be the [messages] section of <name>.expected, each [ps] section must stand
# as a run of whole lines in the PostScript file written, and every PostScript file must pass the
# Ghostscript check and the ink check. Then the reader's automatic output through the test host,
# vapron's golden plot files, the bundled examples and vapron's own runs.
set -u
bin=$(cd "$1" && pwd)
here=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/../gscheck.sh"
. "$here/../inkcheck.sh"

if [ ! -x "$bin/plotix" ] || [ ! -x "$bin/vyrdelsh" ]; then
    echo "plotix or vyrdelsh is not built yet; no plot file run."
    exit 0
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# section <expected file> <name> <n>: the n-th section of that name (from 1), without its head.
section() {
    awk -v want="[$2]" -v n="$3" '
        /^\[[a-z]+\]$/ { k += ($0 == want); on = ($0 == want && k == n); next }
        on' "$1"
}

# checkfigure <ps file> <what>: the file was written and passes both checks.
checkfigure() {
    if [ -f "$1" ]; then
        gscheck "$1" || fail "$2: Ghostscript check"
        inkcheck "$1" || fail "$2: ink check"
    else
        fail "$2: no PostScript file written"
    fi
}

# checkps <ps file> <expected file>: every [ps] section stands in the file.
checkps() {
    local ps=$1 expected=$2 n fragment text
    text=$(cat "$ps")
    for n in $(seq 1 "$(grep -c '^\[ps\]$' "$expected")"); do
        fragment=$(section "$expected" ps "$n")
        [[ $'\n'"$text"$'\n' == *$'\n'"$fragment"$'\n'* ]] ||
            fail "$(basename "$expected" .expected): PostScript fragment $n not found:"$'\n'"$fragment"
    done
}

for grf in "$here"/*.grf; do
    name=$(basename "$grf" .grf)
    dir="$work/$name"
    mkdir -p "$dir"
    cp "$grf" "$dir/"
    (cd "$dir" && "$bin/plotix" "$name.grf" > out.txt 2>&1)
    grep -E '^(\*\*\*| {11}| {13})' "$dir/out.txt" > "$dir/messages" || true
    section "$here/$name.expected" messages 1 > "$dir/want"
    diff -u "$dir/want" "$dir/messages" > "$dir/diff" || { fail "$name: messages"; cat "$dir/diff"; }
    if [ -f "$dir/$name.ps" ]; then
        checkps "$dir/$name.ps" "$here/$name.expected"
        gscheck "$dir/$name.ps" || fail "$name: Ghostscript check"
        inkcheck "$dir/$name.ps" || fail "$name: ink check"
    else
        fail "$name: no PostScript file written"
    fi
done

# The reader opens the output of the plot file's name itself when no output is open, and looks
# for ".grf" only at the end of the name.
mkdir -p "$work/auto/runs.grf.d"
printf '1 2\n2 3\ncomment first command\n' > "$work/auto/runs.grf.d/plot.grf"
(cd "$work/auto" && printf 'plot file runs.grf.d/plot\nquit\n' | "$bin/vyrdelsh" > out.txt 2>&1)
if [ -f "$work/auto/runs.grf.d/plot.ps" ]; then
    grep -q '^% first command$' "$work/auto/runs.grf.d/plot.ps" || fail "auto: no comment line"
    grep -q '^%%Trailer$' "$work/auto/runs.grf.d/plot.ps" || fail "auto: output not completed"
    gscheck "$work/auto/runs.grf.d/plot.ps" || fail "auto: Ghostscript check"
    inkcheck "$work/auto/runs.grf.d/plot.ps" || fail "auto: ink check"
else
    fail "auto: runs.grf.d/plot.ps not written: $(cat "$work/auto/out.txt")"
fi
grep -q '^\*\*\*' "$work/auto/out.txt" && fail "auto: messages [$(cat "$work/auto/out.txt")]"

# Only a final ".grf" gives way to ".ps"; any other name gets ".ps" added, so that the figure
# made from results.grf stays as it was.
mkdir -p "$work/bak"
printf '%%!PS figure of results.grf\n' > "$work/bak/results.ps"
printf '1 2\n2 3\nline x y1\n' > "$work/bak/results.grf.bak"
(cd "$work/bak" && printf 'plot file results.grf.bak\nquit\n' | "$bin/vyrdelsh" > out.txt 2>&1)
status=$?
[ "$status" = 0 ] || fail "bak: exit status $status"
grep -q '^\*\*\*' "$work/bak/out.txt" && fail "bak: messages [$(cat "$work/bak/out.txt")]"
[ "$(cat "$work/bak/results.ps")" = "%!PS figure of results.grf" ] || fail "bak: results.ps replaced"
if [ -f "$work/bak/results.grf.bak.ps" ]; then
    grep -q '^%%Trailer$' "$work/bak/results.grf.bak.ps" || fail "bak: output not completed"
    gscheck "$work/bak/results.grf.bak.ps" || fail "bak: Ghostscript check"
    inkcheck "$work/bak/results.grf.bak.ps" || fail "bak: ink check"
else
    fail "bak: results.grf.bak.ps not written: [$(ls "$work/bak")]"
fi

# vapron's golden plot files turn into PostScript without a message, inside the bounding box.
for golden in "$here"/../vapron/*.grf.expected; do
    name=$(basename "$golden" .grf.expected)
    dir="$work/golden-$name"
    mkdir -p "$dir"
    cp "$golden" "$dir/$name.grf"
    (cd "$dir" && "$bin/plotix" "$name.grf" > out.txt 2>&1)
    grep -q '^\*\*\*' "$dir/out.txt" &&
        fail "golden $name: $(cat "$dir/out.txt")"
    checkfigure "$dir/$name.ps" "golden $name"
done

# The bundled examples turn into PostScript without a message, inside the bounding box.
for example in "$here"/../../../examples/*.grf; do
    name=$(basename "$example" .grf)
    dir="$work/example-$name"
    mkdir -p "$dir"
    cp "$example" "$dir/"
    (cd "$dir" && "$bin/plotix" "$name.grf" > out.txt 2>&1)
    grep -q '^\*\*\*' "$dir/out.txt" && fail "example $name: $(cat "$dir/out.txt")"
    checkfigure "$dir/$name.ps" "example $name"
done

# vapron's figures through the real plotix: the bundled parameter files, and runs with one and
# with many rows of time panels, whose titles over the top panel stand on the page and apart.
if [ -x "$bin/vapron" ]; then
    mkdir -p "$work/runs"
    # A stand-in ps2pdf, whose standard output is the PDF file: a line of PDF is enough.
    printf '#!/bin/sh\necho %%PDF-1.4\n' > "$work/runs/ps2pdf" && chmod +x "$work/runs/ps2pdf"
    cp "$here"/../../../examples/*.par "$work/runs/"
    for report in 'Time,Temperature' \
        'Time,Temperature,Pressure,Volume,vwall,dHeat,Heat,dWork,Work,Ideality,Energy'; do
        name=rows$(echo "$report" | tr -cd , | wc -c)
        sed "s/^REPORT = .*/REPORT = '$report'/" "$here/../vapron/piston.par" > "$work/runs/$name.par"
    done
    for par in "$work"/runs/*.par; do
        name=$(basename "$par" .par)
        (cd "$work/runs" && PATH="$work/runs:$bin:$PATH" "$bin/vapron" "$name.par" > "$name.out" 2>&1) ||
            fail "vapron $name: $(tail -n 1 "$work/runs/$name.out")"
        checkfigure "$work/runs/$name.ps" "vapron $name"
    done
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all plot files as expected"
