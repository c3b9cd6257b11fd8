#!/usr/bin/env bash
# Whole runs of plotix on its command line: the usage message, names it refuses before opening
# anything, and names full of characters that the statement road treats specially, which must
# reach the plot statements as exactly that name and run nothing else.
set -u
bin=$(cd "$1" && pwd)
here=$(pwd)
. "$here/../gscheck.sh"
. "$here/../inkcheck.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect <label> <status> <output>: the last run's exit status and its whole output.
expect() {
    [ "$status" = "$2" ] || fail "$1: exit status $status"
    [ "$(cat "$work/out")" = "$3" ] || fail "$1: output [$(cat "$work/out")]"
}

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
    expect "[$*]" 1 "*** FATAL ERROR: $msg"
}

fatal "Usage: plotix <file>.grf"
fatal "Usage: plotix <file>.grf" a.grf b.grf
fatal "Plot file name too long (at most 200 characters)." "$(printf 'n%.0s' $(seq 1 201))"
fatal "Plot file name with a control character." "$(printf 'a\tb.grf')"

# The PostScript file of x.ps would be x.ps itself: refused before anything is opened.
rm -rf "$work/dir" && mkdir "$work/dir" && echo "keep me" > "$work/dir/x.ps"
(cd "$work/dir" && "$bin/plotix" x.ps > "$work/out" 2>&1)
status=$?
expect "x.ps" 1 '*** FATAL ERROR: The PostScript file would replace the plot file "x.ps".'
[ "$(cat "$work/dir/x.ps")" = "keep me" ] || fail "x.ps was changed"

# The same through a link: a.ps that is a.grf under another name, a symbolic or a hard link.
for link in "ln -s" "ln"; do
    rm -rf "$work/dir" && mkdir "$work/dir" && printf 'line 0 0 1 1\n' > "$work/dir/a.grf"
    (cd "$work/dir" && $link a.grf a.ps && "$bin/plotix" a.grf > "$work/out" 2>&1)
    status=$?
    expect "$link a.grf a.ps" 1 '*** FATAL ERROR: The PostScript file would replace the plot file "a.grf".'
    [ "$(cat "$work/dir/a.grf")" = "line 0 0 1 1" ] || fail "$link a.grf a.ps: a.grf was changed"
done

# A missing plot file is reported by the statements, not as a fatal error, and the exit status
# says that the run failed.
run missing
expect missing 1 '*** ERROR: Cannot open input plot file "missing.grf".'
grep -q "FATAL" "$work/out" && fail "missing: a fatal message [$(cat "$work/out")]"
[ -n "$(ls -A "$work/dir")" ] && fail "missing: wrote [$(ls -A "$work/dir")]"

# The figure of a plot file that cannot be opened (missing, or a directory) stays as it was.
for input in missing directory; do
    rm -rf "$work/dir" && mkdir "$work/dir" && printf '%%!PS figure\n' > "$work/dir/report.ps"
    [ "$input" = directory ] && mkdir "$work/dir/report.grf"
    (cd "$work/dir" && "$bin/plotix" report > "$work/out" 2>&1)
    status=$?
    expect "report ($input)" 1 '*** ERROR: Cannot open input plot file "report.grf".'
    [ "$(cat "$work/dir/report.ps")" = "%!PS figure" ] || fail "report ($input): report.ps changed"
done

# A plot file cannot replace a file that is not PostScript: the file stays, the reading stops
# with the error, and the output in force (the start-up's) is completed. The start-up's own
# output is refused the same way, before the plot file is read.
rm -rf "$work/dir" && mkdir -p "$work/dir/home" "$work/dir/run"
echo "alias ll='ls -l'" > "$work/dir/home/.bashrc"
printf 'ps file=../home/.bashrc\nwrite chosen text\n' > "$work/dir/run/b.grf"
(cd "$work/dir/run" && "$bin/plotix" b.grf > "$work/out" 2>&1)
status=$?
expect "ps file=../home/.bashrc" 1 '*** ERROR: Output plot file "../home/.bashrc" exists and is not PostScript: not replaced.
Plot file b.ps written.'
[ "$(cat "$work/dir/home/.bashrc")" = "alias ll='ls -l'" ] || fail ".bashrc was changed"
grep -q 'chosen' "$work/dir/run/b.ps" && fail "b.ps: the write ran"
grep -q '^%%Trailer$' "$work/dir/run/b.ps" || fail "b.ps: output not completed"
echo "notes" > "$work/dir/run/c.ps" && printf 'line 0 0 1 1\n' > "$work/dir/run/c.grf"
(cd "$work/dir/run" && "$bin/plotix" c > "$work/out" 2>&1)
status=$?
expect "c.ps" 1 '*** ERROR: Output plot file "c.ps" exists and is not PostScript: not replaced.'
[ "$(cat "$work/dir/run/c.ps")" = "notes" ] || fail "c.ps was changed"

# A PostScript file that cannot be written (read-only, in a read-only directory) is reported
# once, before the plot file is read, and the run does not say it was written. Run as a user
# that the modes hold back: as root, through setpriv as nobody where that is possible.
rm -rf "$work/ro" && mkdir "$work/ro"
printf 'line 0 0 1 1\n' > "$work/ro/d.grf" && printf '%%!PS\n' > "$work/ro/d.ps"
chmod 444 "$work/ro/d.ps" && chmod 555 "$work/ro" && chmod 755 "$work"
asuser=()
[ "$(id -u)" = 0 ] && asuser=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
if [ ${#asuser[@]} -eq 0 ] || "${asuser[@]}" test -x "$bin/plotix" 2>/dev/null; then
    (cd "$work/ro" && "${asuser[@]}" "$bin/plotix" d.grf > "$work/out" 2>&1)
    status=$?
    expect "read-only d.ps" 1 '*** ERROR: Cannot open output plot file "d.ps".'
    [ "$(cat "$work/ro/d.ps")" = '%!PS' ] || fail "read-only d.ps was changed"
else
    echo "read-only output: not tried (cannot run as another user)"
fi
chmod 755 "$work/ro"

# The same for an output that cannot be opened because a directory stands in its place, or
# because it is a link into a directory that does not exist (followed through a chain of links):
# one error, no word of the plot file's faulty line 2, and nothing made.
for place in "mkdir x.ps" "ln -s missing/dir/x.ps x.ps" "ln -s y.ps x.ps && ln -s no/y.ps y.ps"; do
    rm -rf "$work/dir" && mkdir "$work/dir" && printf '1 2\n1 2 3\nframe\n' > "$work/dir/x.grf"
    (cd "$work/dir" && eval "$place" && "$bin/plotix" x.grf > "$work/out" 2>&1)
    status=$?
    expect "$place" 1 '*** ERROR: Cannot open output plot file "x.ps".'
    [ -e "$work/dir/missing" ] || [ -e "$work/dir/no" ] && fail "$place: made a directory"
done

# The control characters of a plot file's text reach the terminal written visibly in an error,
# so that they cannot set its title or clear its screen.
rm -rf "$work/dir" && mkdir "$work/dir"
printf 'font="\033]0;TITLE\007\033[2J"\n' > "$work/dir/e.grf"
(cd "$work/dir" && "$bin/plotix" e.grf > "$work/out" 2>&1)
status=$?
expect "control characters" 1 '*** ERROR: Illegal value "\033]0;TITLE\007\033[2J" for parameter "font".
Plot file e.ps written.'

# A name and a plot file's value are shown as written: an "@/" in them is no line break, so a
# plot file cannot add a message line of its own.
rm -rf "$work/dir" && mkdir -p "$work/dir/a@" && printf 'line 0 0 1 1\n' > "$work/dir/a@/b.grf"
(cd "$work/dir" && "$bin/plotix" 'a@/b.grf' > "$work/out" 2>&1)
status=$?
expect "a@/b.grf" 0 'Plot file a@/b.ps written.'
printf 'linewidth="1@/*** ERROR: forged"\n' > "$work/dir/f.grf"
(cd "$work/dir" && "$bin/plotix" f.grf > "$work/out" 2>&1)
status=$?
expect "@/ in a value" 1 '*** ERROR: Illegal value "1@/*** ERROR: forged" for parameter "linewidth".
Plot file f.ps written.'

# A FIFO as the plot file is read once: what its writer sends makes the same figure as a file of
# that text. Every run that may wait on a FIFO has a time limit, and so has each writer.
# fifo <name> <text>: the FIFO in $work/dir and a writer that sends it the text once.
fifo() {
    mkfifo "$work/dir/$1"
    timeout 20 sh -c 'printf "%b" "$1" > "$2"' sh "$2" "$work/dir/$1" &
    writer=$!
}
rows='frame\n1 2\n2 3\n3 1\nline x y1\n'
rm -rf "$work/dir" && mkdir "$work/dir" && printf '%b' "$rows" > "$work/dir/file.grf"
(cd "$work/dir" && "$bin/plotix" file.grf > /dev/null 2>&1)
fifo fifo.grf "$rows"
(cd "$work/dir" && timeout 20 "$bin/plotix" fifo.grf > "$work/out" 2>&1)
status=$?
wait "$writer"
expect "FIFO" 0 'Plot file fifo.ps written.'
cmp -s "$work/dir/file.ps" "$work/dir/fifo.ps" || fail "FIFO: not the figure of its text"
gscheck "$work/dir/fifo.ps" && inkcheck "$work/dir/fifo.ps" || fail "FIFO: PostScript checks"
# An output that is the FIFO under another name is refused as for a file, without opening it;
# so is one that a ps line of the FIFO's text names.
rm -rf "$work/dir" && mkdir "$work/dir" && mkfifo "$work/dir/s.grf" && ln -s s.grf "$work/dir/s.ps"
(cd "$work/dir" && timeout 20 "$bin/plotix" s.grf > "$work/out" 2>&1)
status=$?
expect "FIFO as its output" 1 '*** FATAL ERROR: The PostScript file would replace the plot file "s.grf".'
ln -s t.grf "$work/dir/u.ps"
fifo t.grf 'ps file=u.ps\nline 0 0 1 1\n'
(cd "$work/dir" && timeout 20 "$bin/plotix" t.grf > "$work/out" 2>&1)
status=$?
wait "$writer"
expect "ps line naming the FIFO" 1 '*** ERROR: The PostScript file would replace the plot file "u.ps".
Plot file t.ps written.'
[ -p "$work/dir/t.grf" ] || fail "ps line naming the FIFO: t.grf replaced"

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

# Special characters: with its (empty) plot file present, each name runs all the statements and
# ends with the one line that reports its PostScript file, written under exactly its name, so no
# statement was split or redirected, and nothing else ran.
# runplot <name>: run with the plot file of that name present.
runplot() {
    local grf=$1
    [[ ${1##*/} == *.* ]] || grf="$1.grf"
    rm -rf "$work/dir" && mkdir "$work/dir" && : > "$work/dir/$grf"
    (cd "$work/dir" && "$bin/plotix" "$1" > "$work/out" 2>&1)
    status=$?
}
for name in 'a;system touch X' 'a;system touch X.grf' 'b $HOME %x {1+1}.grf' '#c.grf' \
        '"d" '"'e'"'.grf' 'f\ g.grf' '!h.grf' './*j' '>k.grf' 'l=m.grf' 'n > o.grf'; do
    runplot "$name"
    ps="${name%.grf}.ps"
    expect "[$name]" 0 "Plot file $ps written."
    [ -e "$work/dir/X" ] || [ -e "$work/dir/X.grf" ] && fail "[$name]: a command ran"
    [ "$(ls -A "$work/dir" | wc -l)" = 2 ] && [ -e "$work/dir/$ps" ] ||
        fail "[$name]: wrote [$(ls -A "$work/dir")]"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all plotix runs as expected"
