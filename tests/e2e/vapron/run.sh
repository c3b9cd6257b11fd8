#!/usr/bin/env bash
# Whole runs of vapron: the console report and the plot file of two runs against the expected
# files, the two commands run at the end (plotix and ps2pdf replaced by stand-ins first on PATH
# that record their arguments, and what ps2pdf reads), what a failing command leaves, the plotix
# beside the program, the fatal messages, and runs with the real ps2pdf.
set -u
bin=$(cd "$1" && pwd)
here=$(pwd)
work=$(cd "$(mktemp -d)" && pwd -P)  # as the programs see it: no link in it
trap 'rm -rf "$work"' EXIT

# The stand-ins: plotix writes a line of PostScript into the file it names after the plot file;
# ps2pdf records the first line of its standard input, the PostScript file, and writes a line of
# PDF on its standard output, the PDF file.
mkdir "$work/stubs" "$work/gen"
cat > "$work/stubs/plotix" <<'EOF'
#!/bin/sh
line="plotix"
for a in "$@"; do line="$line [$a]"; done
echo "$line" >> "$CALLS"
echo "%!PS of $1" > "${1%.*}.ps"
echo "plotix stand-in ran"
EOF
cat > "$work/stubs/ps2pdf" <<'EOF'
#!/bin/sh
line="ps2pdf"
for a in "$@"; do line="$line [$a]"; done
read -r ps
echo "$line <$ps>" >> "$CALLS"
echo "ps2pdf stand-in ran" >&2
echo "%PDF-1.4 of the stand-in"
EOF
chmod +x "$work/stubs/plotix" "$work/stubs/ps2pdf"
realps2pdf=$(command -v ps2pdf)  # Ghostscript's, for the runs that make real PDF files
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
[ "$(cat "$work/piston/status")" = 0 ] || fail "piston: exit status $(cat "$work/piston/status")"
same "$here/piston.out.expected" "$work/piston/out.txt" "piston: console report"
same "$here/piston.grf.expected" "$work/piston/piston.grf" "piston: plot file"
printf '%s\n' "plotix [piston.grf]" "ps2pdf [-] [-] <%!PS of piston.grf>" > "$work/want"
same "$work/want" "$CALLS" "piston: commands"

mkdir -p "$work/bare" && touch "$work/bare/out1.grf"
run bare bare.par 'out*.grf'
same "$here/bare.out.expected" "$work/bare/out.txt" "bare: console report"
same "$here/bare.grf.expected" "$work/bare/out2.grf" "bare: plot file (first free number for *)"
printf '%s\n' "plotix [out2.grf]" "ps2pdf [-] [-] <%!PS of out2.grf>" > "$work/want"
same "$work/want" "$CALLS" "bare: commands"

# Plot-file names and the command lines built from them: quoted for the shell, plotix given the
# file written whatever its extension; ps2pdf is given no name, and reads the PostScript file that
# plotix names after the plot file and writes the PDF file in the working directory.
names=(
    "my run's.grf|my run's.grf|my run's.pdf"
    "-lead.grf|./-lead.grf|-lead.pdf"
    'a $(touch pwned) `x`;b.grf|a $(touch pwned) `x`;b.grf|a $(touch pwned) `x`;b.pdf'
    "two.grf.grf|two.grf.grf|two.grf.pdf"
    "results.dat|results.dat|results.pdf"
    "o.grf.txt|o.grf.txt|o.grf.pdf"
    ".grf|.grf|.pdf"
    "100%d.grf|100%d.grf|100%d.pdf"
)
for entry in "${names[@]}"; do
    IFS='|' read -r name arg pdf <<< "$entry"
    run names bare.par "$name"
    printf '%s\n' "plotix [$arg]" "ps2pdf [-] [-] <%!PS of $arg>" > "$work/want"
    same "$work/want" "$CALLS" "commands for plot file [$name]"
    [ -f "$work/names/$name" ] || fail "plot file [$name] not written"
    [ "$(cat "$work/names/$pdf" 2> /dev/null)" = "%PDF-1.4 of the stand-in" ] ||
        fail "PDF file [$pdf] of plot file [$name] not written"
done
[ -e "$work/names/pwned" ] && fail "a plot-file name ran a shell command"
# A run that would make no figure, since plotix would read another file under the plot file's
# name, ends with status 1 and says why before it writes anything; no command runs.
long=$(printf 'n%.0s' $(seq 1 197)).grf
nofigure=(
    "results|no \".\" after the last \"/\" of the plot file's name."
    "$long|the plot file's name is longer than 200 characters."
)
for entry in "${nofigure[@]}"; do
    IFS='|' read -r name why <<< "$entry"
    run names bare.par "$name"
    [ "$(cat "$work/names/out.txt")" = "*** FATAL ERROR: plotix not run: $why" ] ||
        fail "[$name]: console [$(cat "$work/names/out.txt")]"
    [ "$(cat "$work/names/status")" = 1 ] || fail "[$name]: exit status $(cat "$work/names/status")"
    [ -e "$work/names/$name" ] && fail "plot file [$name] written"
    [ -s "$CALLS" ] && fail "[$name]: a command ran"
done

# The last lines of the console come after the stand-ins only when stdout is flushed first.
tail -n 3 "$work/piston/out.txt" > "$work/tail"
printf '%s\n' "" "plotix stand-in ran" "ps2pdf stand-in ran" > "$work/want"
same "$work/want" "$work/tail" "console output flushed before the commands"

# standin <dir> <name> <commands>: a stand-in program that records "$0 [arg]..." and then runs
# the commands.
standin() {
    mkdir -p "$1"
    { echo '#!/bin/sh'
      echo 'line="$0"; for a in "$@"; do line="$line [$a]"; done; echo "$line" >> "$CALLS"'
      echo "$3"; } > "$1/$2"
    chmod +x "$1/$2"
}

# endrun <case> <PATH> <vapron> <args...>: runs the program in a fresh directory that holds
# bare.par, short.par and old.pdf, an earlier figure, with PATH alone to find the commands.
oldpdf="%PDF-1.4 an earlier figure"
endrun() {
    local dir="$work/end-$1" path=$2 prog=$3; shift 3
    mkdir -p "$dir"
    cp "$here/bare.par" "$work/short.par" "$dir"/
    echo "$oldpdf" > "$dir/old.pdf"
    : > "$CALLS"
    (cd "$dir" && PATH="$path" "$prog" "$@" > out.txt 2>&1; echo $? > status)
}

# ended <case> <status> <last console line> <files left> <commands run>: the parameter file
# is kept, and so is old.pdf when it is among the files left.
ended() {
    local dir="$work/end-$1"
    [ "$(cat "$dir/status")" = "$2" ] || fail "$1: exit status $(cat "$dir/status")"
    [ "$(tail -n 1 "$dir/out.txt")" = "$3" ] || fail "$1: last line [$(tail -n 1 "$dir/out.txt")]"
    local files
    files=$(cd "$dir" && ls | grep -v -x -e out.txt -e status | tr '\n' ' ')
    [ "$files" = "$4" ] || fail "$1: files [$files]"
    printf '%s' "$5" > "$work/want"
    same "$work/want" "$CALLS" "$1: commands run"
    same "$here/bare.par" "$dir/bare.par" "$1: parameter file"
    if [ -e "$dir/old.pdf" ] && [ "$(cat "$dir/old.pdf")" != "$oldpdf" ]; then
        fail "$1: old.pdf changed"
    fi
}

# A command that cannot be found, or a PostScript file that plotix would not replace, ends the
# run before it writes anything: nothing runs. A command that fails ends the run with status 1
# and a line that names it (ps2pdf with the files it reads and writes) and its status. The plot
# file stays, ps2pdf does not run after a failed plotix, and the PDF file of a failed ps2pdf is
# removed.
cat > "$work/short.par" <<'END'
# DT above DURATION: no step, so no row to plot
N = 10
NTOTAL = 1e10, MASS = 6.6e-26, BOX = 3*1e-6, TEMPINIT = 300, SEED = 3
REPORT = 'Time,Temperature,Pressure', DTPRINT = 1e-10, DTAVE = 1e-10
TITLE = 'Shorter than a step'
STAGE = 'Too short'
DT = 1e-10, DURATION = 1e-11
END
# The PDF of a ps2pdf stand-in, on its standard output; PATH may hold no basename.
pdfout='echo "%PDF"'
standin "$work/only-ps2pdf" ps2pdf "$pdfout"
mkdir -p "$work/alone" && cp "$bin/vapron" "$work/alone/vapron"
endrun noplotix "$work/only-ps2pdf" "$work/alone/vapron" bare.par
ended noplotix 1 "*** FATAL ERROR: Cannot find plotix in a directory of PATH or beside vapron." \
    "bare.par old.pdf short.par " ""
[ "$(wc -l < "$work/end-noplotix/out.txt")" = 1 ] || fail "noplotix: the run went on"
standin "$work/only-plotix" plotix ""
endrun nops2pdf "$work/only-plotix" "$bin/vapron" bare.par
ended nops2pdf 1 "*** FATAL ERROR: Cannot find ps2pdf in a directory of PATH." \
    "bare.par old.pdf short.par " ""

standin "$work/real-plotix" ps2pdf "$pdfout"
ln -s "$bin/plotix" "$work/real-plotix/plotix"
mkdir -p "$work/end-refused" && echo "notes" > "$work/end-refused/old.ps"
endrun refused "$work/real-plotix" "$bin/vapron" bare.par old.grf
ended refused 1 "*** FATAL ERROR: PostScript file old.ps exists and is not a PostScript file." \
    "bare.par old.pdf old.ps short.par " ""
[ "$(cat "$work/end-refused/old.ps")" = notes ] || fail "refused: old.ps changed"

# With the real ps2pdf each PDF file is of the run's own figure, named as vapron names it, whatever
# the names: ps2pdf is given none, and reads the PostScript file and writes the PDF file as its
# standard input and output. So under the name of one of Ghostscript's own files (lines.ps and
# align.ps of its library, which Ghostscript finds before the working directory's under a relative
# name), with a "%" in it (Ghostscript's form of a page number, which would give a file for each
# page) or a leading "|" (its form of a pipe); a name that begins with ".//", also beside a decoy
# PostScript file of the same path from the root; and in a working directory whose name is 2 200
# characters long, is not UTF-8, or has a part that begins with "|" or "%pipe%".

# realfigure <dir> <plot file> <PDF file> <case>: runs vapron with the real plotix and ps2pdf in
# dir, and checks that it ends 0 with the PDF file of the run's figure: its title, and as many
# pages as the PostScript file of the plot file.
realfigure() {
    local dir=$1 grf=$2 pdf=$3 what=$4 status pages want
    (cd "$dir" && PATH="$work/real-plotix:$PATH" "$bin/vapron" bare.par "$grf" > real.out 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "[$what] real ps2pdf: exit status $status: $(tail -n 2 "$dir/real.out")"
    pages=$(cd "$dir" && pdfinfo -- "$pdf" 2> /dev/null | awk '/^Pages:/ { print $2 }')
    want=$(cd "$dir" && awk '/^%%Pages: [0-9]/ { print $2 }' "${grf%.*}.ps")
    [ -n "$want" ] && [ "$pages" = "$want" ] || fail "[$what]: $pages pages in the PDF, $want in the PostScript"
    (cd "$dir" && pdftotext -- "$pdf" - 2> /dev/null) | tr -d '\f' | grep -qx 'Bare run' ||
        fail "[$what]: the run's title is not in the PDF"
}
dir="$work/ghostnames"
mkdir -p "$dir" && cp "$here/bare.par" "$dir"/
rm "$work/real-plotix/ps2pdf"
ln -s "${realps2pdf:?no ps2pdf on PATH}" "$work/real-plotix/ps2pdf"
for name in lines align 'p%d' '|x' .//dots; do
    realfigure "$dir" "$name.grf" "${name#.//}.pdf" "$name"
done
[ "$(cd "$dir" && ls -- *.pdf | tr '\n' ' ')" = "align.pdf dots.pdf lines.pdf p%d.pdf |x.pdf " ] ||
    fail "PDF files of the real ps2pdf: $(cd "$dir" && ls -- *.pdf | tr '\n' ' ')"
# ".//" and the path of the decoy from the root, work/decoy/fig/x.ps, below the working directory.
dir="$work/decoyrun"
mkdir -p "$dir/${work#/}/decoy/fig" "$work/decoy/fig" && cp "$here/bare.par" "$dir"/
printf '%s\n' '%!PS-Adobe-3.0' '/Helvetica findfont 12 scalefont setfont' \
    '72 72 moveto (Decoy) show showpage' > "$work/decoy/fig/x.ps"
realfigure "$dir" ".//${work#/}/decoy/fig/x.grf" x.pdf "decoy"
long="$work/long"
for i in $(seq 1 10); do long="$long/$(printf 'd%.0s' $(seq 1 219))"; done
for dir in "$long" "$work/caf$(printf '\351')" "$work/|pipe/run" "$work/%pipe%echo/run"; do
    mkdir -p "$dir" && cp "$here/bare.par" "$dir"/
    what=${dir#"$work/"}
    [ "$dir" = "$long" ] && what="long/ of ${#dir} characters"
    realfigure "$dir" x.grf x.pdf "working directory $what"
done
rm "$work/real-plotix/ps2pdf"
standin "$work/real-plotix" ps2pdf "$pdfout"

# A run in which no stage runs a step has no row to plot: it says so before it writes anything,
# and nothing runs.
endrun nostep "$work/real-plotix" "$bin/vapron" short.par old.grf
ended nostep 1 "*** FATAL ERROR: plotix not run: no stage ran a time step." \
    "bare.par old.pdf short.par " ""

standin "$work/ps2pdf-cuts" plotix ""
standin "$work/ps2pdf-cuts" ps2pdf "$pdfout; exit 1"
endrun cut "$work/ps2pdf-cuts" "$bin/vapron" bare.par
ended cut 1 "*** FATAL ERROR: Command '$work/ps2pdf-cuts/ps2pdf' - - < 'bare.ps' > 'bare.pdf' failed with exit status 1; the unfinished bare.pdf was removed." \
    "bare.grf bare.par old.pdf short.par " "$work/ps2pdf-cuts/plotix [bare.grf]
$work/ps2pdf-cuts/ps2pdf [-] [-]
"
endrun cutold "$work/ps2pdf-cuts" "$bin/vapron" bare.par old.grf
ended cutold 1 "*** FATAL ERROR: Command '$work/ps2pdf-cuts/ps2pdf' - - < 'old.ps' > 'old.pdf' failed with exit status 1; the unfinished old.pdf was removed." \
    "bare.par old.grf short.par " "$work/ps2pdf-cuts/plotix [old.grf]
$work/ps2pdf-cuts/ps2pdf [-] [-]
"

# A ps2pdf that fails before it writes leaves no figure either: the PDF file, which the run gave it
# to write from its start, is removed.
standin "$work/ps2pdf-refuses" plotix ""
standin "$work/ps2pdf-refuses" ps2pdf "exit 2"
endrun refusing "$work/ps2pdf-refuses" "$bin/vapron" bare.par old.grf
ended refusing 1 "*** FATAL ERROR: Command '$work/ps2pdf-refuses/ps2pdf' - - < 'old.ps' > 'old.pdf' failed with exit status 2; the unfinished old.pdf was removed." \
    "bare.par old.grf short.par " "$work/ps2pdf-refuses/plotix [old.grf]
$work/ps2pdf-refuses/ps2pdf [-] [-]
"

# A command killed by signal 9, as the system kills a program whose memory runs out, is said to be
# killed so, whether the shell reports it by the signal or by exit status 137.
standin "$work/ps2pdf-killed" plotix ""
standin "$work/ps2pdf-killed" ps2pdf 'kill -9 $$'
endrun killed "$work/ps2pdf-killed" "$bin/vapron" bare.par
[ "$(cat "$work/end-killed/status")" = 1 ] || fail "killed: exit status $(cat "$work/end-killed/status")"
tail -n 1 "$work/end-killed/out.txt" | grep -q "signal 9, which the system sends to a program whose memory runs out; the unfinished bare.pdf was removed\.$" ||
    fail "killed: last line [$(tail -n 1 "$work/end-killed/out.txt")]"

# Without a plotix on PATH the one beside the program runs, whatever the name of its directory
# holds; one on PATH comes first.
odd="$work/odd dir 'q' \"d\" \$HOME \$(touch pwned) \`touch pwned\`;x"
mkdir -p "$odd" && cp "$bin/vapron" "$odd/vapron"
standin "$odd" plotix ""
endrun beside "$work/only-ps2pdf" "$odd/vapron" bare.par
ended beside 0 "" "bare.grf bare.par bare.pdf old.pdf short.par " "$odd/plotix [bare.grf]
$work/only-ps2pdf/ps2pdf [-] [-]
"
endrun onpath "$work/ps2pdf-refuses" "$odd/vapron" bare.par
[ "$(head -n 1 "$CALLS")" = "$work/ps2pdf-refuses/plotix [bare.grf]" ] ||
    fail "onpath: plotix run [$(head -n 1 "$CALLS")]"
find "$work" -name pwned | grep -q . && fail "a directory name ran a command"

# With PATH unset no directory is searched, the working directory neither: its plotix stays
# unrun and the one beside the program runs, by its full name.
mkdir -p "$work/end-unset" && cp "$here/bare.par" "$work/end-unset"/
standin "$work/end-unset" plotix ""
: > "$CALLS"
(cd "$work/end-unset" && env -u PATH "$odd/vapron" bare.par > out.txt 2>&1)
[ "$(head -n 1 "$CALLS")" = "$odd/plotix [bare.grf]" ] ||
    fail "PATH unset: plotix run [$(head -n 1 "$CALLS")] [$(tail -n 1 "$work/end-unset/out.txt")]"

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
# The parameter file is read whole before the run: a fault of its last stage ends the program
# before the first stage runs or anything is written.
[ "$(wc -l < "$work/fatal-stages/out.txt")" = 1 ] || fail "stages: a stage ran before the fault"
[ -e "$work/fatal-stages/many.grf" ] && fail "stages: plot file written"

# A file that is not the run's own, at the name of the plot file or of the PDF file, is refused
# before the run and stays as it is; nothing runs. A FIFO there is not waited on.
owners=(
    "q.grf|# my own plot|Plot file q.grf exists and is not a plot file of vapron."
    "q.pdf|precious|PDF file q.pdf exists and is not a PDF file."
    "q.grf|fifo|Plot file q.grf exists and is not a plot file of vapron."
    "q.pdf|fifo|PDF file q.pdf exists and is not a PDF file."
)
for entry in "${owners[@]}"; do
    IFS='|' read -r name what why <<< "$entry"
    dir="$work/owner-${name/./-}-${what%% *}"
    mkdir -p "$dir" && cp "$here/bare.par" "$dir/q.par"
    if [ "$what" = fifo ]; then mkfifo "$dir/$name"; else echo "$what" > "$dir/$name"; fi
    : > "$CALLS"
    (cd "$dir" && timeout 20 "$bin/vapron" q.par > out.txt 2>&1; echo $? > status)
    [ "$(cat "$dir/status")" = 1 ] || fail "[$name] $what: exit status $(cat "$dir/status")"
    [ "$(cat "$dir/out.txt")" = "*** FATAL ERROR: $why" ] ||
        fail "[$name] $what: console [$(cat "$dir/out.txt")]"
    files=$(cd "$dir" && ls | tr '\n' ' ')
    want=$(printf '%s\n' "$name" out.txt q.par status | sort | tr '\n' ' ')
    [ "$files" = "$want" ] || fail "[$name] $what: files [$files]"
    if [ "$what" = fifo ]; then
        [ -p "$dir/$name" ] || fail "[$name]: the FIFO is gone"
    else
        [ "$(cat "$dir/$name")" = "$what" ] || fail "[$name]: changed"
    fi
    [ -s "$CALLS" ] && fail "[$name] $what: a command ran"
done

# Titles too long for the page are cut where plotix would draw them past its edge: no text of
# the PostScript file of the real plotix leaves the page. The run title (on both pages, with
# bold and a superscript), the first line of a stage title at the left edge and a stage title
# without a blank, with bytes outside ASCII, at the right edge.
. "$here/../inkcheck.sh"

# Runs vapron with the real plotix on NAME.par in DIR, its console into NAME.txt there, and checks
# that it ends with status 0 and that its PostScript file passes the ink check.
realrun() {
    local dir=$1 name=$2 status
    (cd "$dir" && PATH="$work/real-plotix" "$bin/vapron" "$name.par" > "$name.txt" 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "$name: exit status $status: $(tail -n 2 "$dir/$name.txt")"
    inkcheck "$dir/$name.ps" || fail "$name: ink check of $name.ps"
}

dir="$work/titles"
mkdir -p "$dir"
words="Compression of argon by a very heavy piston under a slowly rising external pressure"
sed -e "s/^TITLE = .*/TITLE = '$words, @bthe heat bath on@N, run number 7 of the series of @^twelve@N $words'/" \
    -e "s|^STAGE = 'Isothermal@/at 300 K'|STAGE = 'Isothermal at 300 K in a bath, $words, $words@/at 300 K'|" \
    -e "s/^STAGE = 'Compression.*/STAGE = 'Verdichtung_durch_einen_schweren_Kolben_unter_steigendem_äußerem_Druck_bis_über_den_Rand_hinaus'/" \
    "$here/piston.par" > "$dir/long.par"
: > "$CALLS"
realrun "$dir" long
[ "$(grep -cE '^text( +[^ ]+ ploty1| 0 0 ).*\.\.\."$' "$dir/long.grf")" = 4 ] ||
    fail "titles: not four title lines cut"

# Tall pages: every text of the PostScript of the real plotix clear of the others, of the frame
# lines and of the page's edge, and no warning of plotix. All nineteen quantities (tall.par) give
# 14 rows of panels under a stage title of two lines with a superscript; 17 and 18 of them give
# 12 and 13 rows; quantities reported twice give 18 rows under five stages whose long titles
# meet; a first stage so short that its title reaches left over the y numbers of the top panel
# (2, the highest, at its top).
words="Heating at constant volume from three hundred to six hundred kelvin with a strong bath"
stages=$(for d in 3e-5 1e-5 8e-5 1e-5 7e-5; do
    echo "STAGE = '$words @bbold@N and x@^2@N, p@vext@N $words'"; echo "DURATION = $d"; done)
twice="Time,Temperature,Energy,Pressure,vwall,Volume,dHeat,Heat,%Heat/E,dWork,Work,dEntropy,Entropy"
twice="$twice,E-E0-H+W,Ideality,Temperature,Energy,Pressure,vwall"
dir="$work/tall"
mkdir -p "$dir"
cp "$here/tall.par" "$dir"/
sed "s/,Entropy,E-E0-H+W,Ideality'/,Entropy'/" "$here/tall.par" > "$dir/rows12.par"
sed "s/,E-E0-H+W,Ideality'/,E-E0-H+W'/" "$here/tall.par" > "$dir/rows13.par"
{ sed -n -e "s|^REPORT = .*|REPORT = '$twice'|" -e '1,/^DT/p' "$here/tall.par"
  echo "$stages"; echo "TEMPHEATER = 600, RHEAT = 2e4"; echo "end"; } > "$dir/rows18.par"
cat > "$dir/left.par" <<END
N = 40
NTOTAL = 2.5e19
MASS = 6.6e-26
BOX = 1e-2, 1e-2, 1e-2
TEMPINIT = 300, SEED = 4711
TITLE = 'The highest number of pV/NkT at its top'
REPORT = 'Time,Ideality,E-E0-H+W,Entropy,dEntropy,Work,dWork,%Heat/E'
DT = 2e-7, DTPRINT = 1e-6, DTAVE = 1e-6
STAGE = '$words @bbold@N and x@^2@N'
DURATION = 2e-6
TEMPHEATER = 600, RHEAT = 2e4, RMIX = 1e4
STAGE = '$words'
DURATION = 8e-6
WALLMASS = 1e-5, PRESSEXT = 1.5e5, PRESSEXT0 = 0, TAUP = 5e-6
STAGE = '$words'
DURATION = 2e-6
end
END
for name in tall rows12 rows13 rows18 left; do
    realrun "$dir" $name
    grep -q -e '\*\*\* WARNING' -e '\*\*\* ERROR' "$dir/$name.txt" && fail "$name: $(grep '\*\*\*' "$dir/$name.txt")"
done
grep -q "rows=14 " "$dir/tall.grf" && grep -q "rows=12 " "$dir/rows12.grf" &&
    grep -q "rows=13 " "$dir/rows13.grf" && grep -q "rows=18 " "$dir/rows18.grf" ||
    fail "tall pages: not 14, 12, 13 and 18 rows"

# A first stage that runs no step leaves the plot file the rows that the stage that runs the first
# step writes as the first stage (its first, its last and those of the interval), and plotix
# draws them.
dir="$work/emptyfirst"
mkdir -p "$dir" && cp "$here/emptyfirst.par" "$dir"/
realrun "$dir" emptyfirst
same "$here/emptyfirst.grf.expected" "$dir/emptyfirst.grf" "emptyfirst: plot file"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all vapron runs as expected"
