#!/usr/bin/env bash
# The main job on a large plot file: 1 000 000 rows of two columns and one drawing command,
# plotted by plotix, and the same numbers plotted by gnuplot (EPS) when it is installed: "line"
# beside gnuplot "with lines", a mark command ("dot") beside "with points". Prints the wall time
# and peak memory of each and their ratios. Usage:
#   bash bench/plotting_plotfile.sh [bindir] [rows] ["commands"]   (default "line dot")
# Given the bin/ of a second build (another commit's, say), the same plot file is instead plotted
# by the two builds in turn, "pairs" times each (default 11), and the CPU seconds of each build and
# the ratio of each pair are printed as median, min and max; a few per cent show only this way.
# The runs are best kept on one processor: start the script under taskset -c N.
#   bash bench/plotting_plotfile.sh bindir rows "commands" otherbindir [pairs]
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
rows=${2:-1000000}
commands=${3:-line dot}
other=${4:+$(cd "$4" && pwd)}
pairs=${5:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The numbers: x from 0 in steps of 0.001, y a damped oscillation, both as a simulation writes
# them (exponent form, 12 characters).
awk -v n="$rows" 'BEGIN { for (i = 0; i < n; i++) { x = i * 0.001;
    printf "%12.4E%12.4E\n", x, exp(-x / 300) * sin(x) } }' > data.dat
bytes=$((rows * 2 * 8))

# cpuseconds <command...>: the user and system seconds of one run, summed.
cpuseconds() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" > /dev/null 2>&1; } 2> cpu.txt || true
    awk '{ printf "%.3f", $1 + $2 }' cpu.txt
}

# spread <file> <column>: median, min and max of a column of numbers.
spread() {
    sort -g -k "$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
        printf "median %.3f   min %.3f   max %.3f", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

if [ -n "$other" ]; then
    echo "plot file: $rows rows of two columns; A = $bin/plotix, B = $other/plotix," \
        "$pairs pairs A B A B ..."
    for command in $commands; do
        { echo "# $rows rows of two columns"; cat data.dat; echo "$command"; } > bench.grf
        "$bin/plotix" bench.grf > /dev/null 2>&1 && mv bench.ps a.ps
        "$other/plotix" bench.grf > /dev/null 2>&1 && mv bench.ps b.ps
        : > pairs.txt
        for ((i = 0; i < pairs; i++)); do
            a=$(cpuseconds "$bin/plotix" bench.grf)
            b=$(cpuseconds "$other/plotix" bench.grf)
            awk -v a="$a" -v b="$b" 'BEGIN { printf "%s %s %.4f\n", a, b, (b > 0 ? a / b : 0) }' \
                >> pairs.txt
        done
        echo
        echo "command \"$command\" (CPU seconds, user + system)"
        echo "A      $(spread pairs.txt 1)"
        echo "B      $(spread pairs.txt 2)"
        echo "A / B  $(spread pairs.txt 3)"
        if cmp -s a.ps b.ps; then echo "the two PostScript files are the same"
        else echo "the two PostScript files differ"; fi
    done
    exit 0
fi

if [ ! -x /usr/bin/time ]; then
    echo "bench: /usr/bin/time is missing (Debian package time); nothing measured."
    exit 0
fi

# measure <label> <command...>: wall seconds and peak resident kilobytes into $wall and $peak.
measure() {
    local label=$1; shift
    /usr/bin/time -v -o time.txt "$@" > "$label.out" 2>&1 || true
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
        for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' time.txt)
    peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
}

echo "plot file: $rows rows of two columns ($(du -h data.dat | cut -f1) of text," \
    "$((bytes / 1000000)) MB as binary doubles)"
for command in $commands; do
    { echo "# $rows rows of two columns"; cat data.dat; echo "$command"; } > bench.grf
    style=lines
    case $command in dot* | square* | caro* | plus* | cross* | triangle*) style=points ;; esac
    echo
    echo "command \"$command\" beside gnuplot with $style"
    measure plotix "$bin/plotix" bench.grf
    pwall=$wall
    ppeak=$peak
    awk -v w="$pwall" -v p="$ppeak" -v b="$bytes" 'BEGIN {
        printf "%-8s wall %6.2f s   peak %7.1f MB   (%.2f x the binary data)\n", "plotix", w,
            p / 1024, p * 1024 / b }'
    grep '^\*\*\*' plotix.out | sed 's/^/         plotix says: /' || true

    if ! command -v gnuplot > /dev/null; then
        echo "gnuplot  not installed (Debian package gnuplot-nox): no comparison."
        continue
    fi
    measure gnuplot gnuplot -e "set terminal postscript eps; set output 'gnuplot.eps'; \
plot 'data.dat' using 1:2 with $style"
    awk -v w="$wall" -v p="$peak" -v pw="$pwall" -v pp="$ppeak" 'BEGIN {
        printf "%-8s wall %6.2f s   peak %7.1f MB\n", "gnuplot", w, p / 1024
        printf "ratio    wall %.3f   peak %.3f   (plotix / gnuplot)\n", pw / w, pp / p }'
done
