#!/usr/bin/env bash
# Whole runs of vapron: the console report and the plot file of two runs against the expected
# files, the two commands run at the end (plotix and ps2pdf replaced by stand-ins first on PATH
# that record their arguments), and the fatal messages.
set -u
bin=$(cd "$1" && pwd)
here=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/stubs" "$work/gen"
for cmd in plotix ps2pdf; do
    cat > "$work/stubs/$cmd" <<EOF
#!/bin/sh
line="$cmd"
for a in "\$@"; do line="\$line [\$a]"; done
echo "\$line" >> "\$CALLS"
echo "$cmd stand-in ran"
EOF
    chmod +x "$work/stubs/$cmd"
done
export PATH="$work/stubs:$PATH"
export CALLS="$work/calls.log"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# same <expected file> <actual file> <what>
same() {
    if ! diff -u "$1" "$2" > "$work/diff"; then
        fail "$3"
        cat "$work/diff"
    fi
}

# run <dir> <args...>: runs vapron in a fresh directory with the fixtures, stdout to out.txt.
run() {
    local dir="$work/$1"; shift
    mkdir -p "$dir"
    cp "$here"/*.par "$work"/gen/*.par "$dir"/ 2>/dev/null
    : > "$CALLS"
    (cd "$dir" && "$bin/vapron" "$@" > out.txt 2>&1; echo $? > status)
}

# Golden runs: console, plot file and the commands, line by line.
run piston piston.par
same "$here/piston.out.expected" "$work/piston/out.txt" "piston: console report"
same "$here/piston.grf.expected" "$work/piston/piston.grf" "piston: plot file"
printf '%s\n' "plotix [piston.grf]" "ps2pdf [piston.ps]" > "$work/want"
same "$work/want" "$CALLS" "piston: commands"

mkdir -p "$work/bare" && touch "$work/bare/out1.grf"
run bare bare.par 'out*.grf'
same "$here/bare.out.expected" "$work/bare/out.txt" "bare: console report"
same "$here/bare.grf.expected" "$work/bare/out2.grf" "bare: plot file (first free number for *)"
printf '%s\n' "plotix [out2.grf]" "ps2pdf [out2.ps]" > "$work/want"
same "$work/want" "$CALLS" "bare: commands"

# Plot-file names and the command lines built from them: quoted for the shell, plotix given the
# file written whatever its extension and ps2pdf the PostScript file plotix names after it; no
# command when plotix would read another file under the name.
names=(
    "my run's.grf|plotix [my run's.grf]|ps2pdf [my run's.ps]"
    "-lead.grf|plotix [./-lead.grf]|ps2pdf [./-lead.ps]"
    'a $(touch pwned) `x`;b.grf|plotix [a $(touch pwned) `x`;b.grf]|ps2pdf [a $(touch pwned) `x`;b.ps]'
    "two.grf.grf|plotix [two.grf.grf]|ps2pdf [two.grf.ps]"
    "results.dat|plotix [results.dat]|ps2pdf [results.ps]"
    "o.grf.txt|plotix [o.grf.txt]|ps2pdf [o.grf.ps]"
    ".grf|plotix [.grf]|ps2pdf [.ps]"
    "results||"
)
for entry in "${names[@]}"; do
    IFS='|' read -r name want1 want2 <<< "$entry"
    run names bare.par "$name"
    if [ -n "$want1" ]; then printf '%s\n' "$want1" "$want2" > "$work/want"; else : > "$work/want"; fi
    same "$work/want" "$CALLS" "commands for plot file [$name]"
    [ -f "$work/names/$name" ] || fail "plot file [$name] not written"
done
[ -e "$work/names/pwned" ] && fail "a plot-file name ran a shell command"
run names bare.par results
last=$(tail -n 1 "$work/names/out.txt")
[ "$last" = 'plotix not run: no "." after the last "/" of the plot file'"'"'s name.' ] ||
    fail "no note that plotix was not run: [$last]"

# The last lines of the console come after the stand-ins only when stdout is flushed first.
tail -n 3 "$work/piston/out.txt" > "$work/tail"
printf '%s\n' "" "plotix stand-in ran" "ps2pdf stand-in ran" > "$work/want"
same "$work/want" "$work/tail" "console output flushed before the commands"

# Fatal messages: the last line of the console and exit status 1.
fatal() {   # fatal <case> <expected message> <args...>
    local what=$1 msg=$2; shift 2
    run "fatal-$what" "$@"
    local last status
    last=$(tail -n 1 "$work/fatal-$what/out.txt")
    status=$(cat "$work/fatal-$what/status")
    [ "$last" = "*** FATAL ERROR: $msg" ] || fail "$what: last line [$last]"
    [ "$status" = 1 ] || fail "$what: exit status $status"
}
sed "s/^REPORT = .*/REPORT = 'Time,Step,time'/" bare.par > "$work/gen/unknown.par"
sed "s/^REPORT = .*/REPORT = 'Step,Time'/" bare.par > "$work/gen/notime.par"
sed "s/^REPORT = .*/REPORT = ' , '/" bare.par > "$work/gen/blank.par"
wide="Time"; for i in $(seq 1 41); do wide="$wide,%Coll"; done   # 42 cells of 12: 504 characters
sed "s/^REPORT = .*/REPORT = '$wide'/" bare.par > "$work/gen/wide.par"
{ grep -v -e '^STAGE' -e '^DURATION' bare.par
  for i in $(seq 1 101); do echo "STAGE = 'S$i'"; echo "DURATION = 0"; done; } > "$work/gen/many.par"
fatal unknown "Error in line \"REPORT = 'Time,Step,time'\": Unknown quantity for reporting: time" \
    unknown.par
fatal notime "Error in line \"REPORT = 'Step,Time'\": Time must be first column reported." notime.par
fatal blank "Error in line \"REPORT = ' , '\": Time must be first column reported." blank.par
fatal wide "Error in line \"REPORT = '$wide'\": Too many quantities for reporting." wide.par
fatal stages "Error in line \"STAGE = 'S101'\": Too many stages (maximum 100)." many.par
fatal plotfile 'Cannot open plotfile "no/such/dir/x.grf".' bare.par no/such/dir/x.grf
grep -q "^Stage 100: S100$" "$work/fatal-stages/out.txt" || fail "stages: stage 100 not reached"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all vapron runs as expected"
