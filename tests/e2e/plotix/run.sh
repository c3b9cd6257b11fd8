#!/usr/bin/env bash
# Whole runs of plotix on its command line: the usage message, names it refuses before opening
# anything, and names full of characters that the statement road treats specially, which must
# reach the plot statements as exactly that name and run nothing else.
set -u
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run <args...>: runs plotix in a fresh directory; output in $work/out, status in $status.
run() {
    rm -rf "$work/dir" && mkdir "$work/dir"
    (cd "$work/dir" && "$bin/plotix" "$@" > "$work/out" 2>&1)
    status=$?
}

# fatal <expected message> <args...>
fatal() {
    local msg=$1; shift
    run "$@"
    [ "$(cat "$work/out")" = "*** FATAL ERROR: $msg" ] || fail "[$*]: output [$(cat "$work/out")]"
    [ "$status" = 1 ] || fail "[$*]: exit status $status"
}

fatal "Usage: plotix <file>.grf"
fatal "Usage: plotix <file>.grf" a.grf b.grf
fatal "Plot file name too long (at most 200 characters)." "$(printf 'n%.0s' $(seq 1 201))"
fatal "Plot file name with a control character." "$(printf 'a\tb.grf')"

# The PostScript file of x.ps would be x.ps itself: refused before anything is opened.
rm -rf "$work/dir" && mkdir "$work/dir" && echo "keep me" > "$work/dir/x.ps"
(cd "$work/dir" && "$bin/plotix" x.ps > "$work/out" 2>&1)
status=$?
[ "$status" = 1 ] || fail "x.ps: exit status $status"
[ "$(cat "$work/out")" = '*** FATAL ERROR: The PostScript file would replace the plot file "x.ps".' ] ||
    fail "x.ps: output [$(cat "$work/out")]"
[ "$(cat "$work/dir/x.ps")" = "keep me" ] || fail "x.ps was changed"

# A missing plot file is reported by the statements, not as a fatal error, and the exit status
# says that the run failed.
run missing
[ "$status" = 1 ] || fail "missing: exit status $status"
grep -q "FATAL" "$work/out" && fail "missing: a fatal message [$(cat "$work/out")]"
grep -q '^\*\*\* ERROR: Cannot open input plot file "missing.grf"\.$' "$work/out" ||
    fail "missing: output [$(cat "$work/out")]"

# exitstatus <expected status> <plot file text>: a plot file read without an error ends with 0,
# one with an error (which stops the reading) with 1; the output is completed either way.
exitstatus() {
    rm -rf "$work/dir" && mkdir "$work/dir" && printf '%b' "$2" > "$work/dir/p.grf"
    (cd "$work/dir" && "$bin/plotix" p.grf > "$work/out" 2>&1)
    status=$?
    [ "$status" = "$1" ] || fail "[$2]: exit status $status [$(cat "$work/out")]"
    grep -q '^%%Trailer$' "$work/dir/p.ps" || fail "[$2]: output not completed"
}
exitstatus 0 '1 2\n2 3\nline x y1\n'
exitstatus 0 '1 2\n2 3\nline x y1\nclose\n'
exitstatus 1 '1 2\n2 3\nline x y7\n'
exitstatus 1 '1 2\n2 3 4\n'
exitstatus 1 'nosuchcommand\n'
# A plot file that closes its output itself: the program's own close afterwards says nothing.
exitstatus 0 'close\n'
grep -q 'ERROR' "$work/out" && fail "close: output [$(cat "$work/out")]"

# Special characters: each name gives as many messages as a plain name does (one per queued
# statement that fails), so no statement was split or redirected, and nothing else ran.
run plain
plain=$(grep -c "" "$work/out")
for name in 'a;system touch X' 'a;system touch X.grf' 'b $HOME %x {1+1}.grf' '#c.grf' \
        '"d" '"'e'"'.grf' 'f\ g.grf' '!h.grf' './*j' '>k.grf' 'l=m.grf' 'n > o.grf'; do
    run "$name"
    [ "$status" = 1 ] || fail "[$name]: exit status $status"
    [ "$(grep -c "" "$work/out")" = "$plain" ] || fail "[$name]: output [$(cat "$work/out")]"
    [ -e "$work/dir/X" ] || [ -e "$work/dir/X.grf" ] && fail "[$name]: a command ran"
    [ -n "$(ls -A "$work/dir")" ] && [ ! -e "$work/dir/${name%.grf}.ps" ] &&
        fail "[$name]: wrote [$(ls -A "$work/dir")]"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all plotix runs as expected"
