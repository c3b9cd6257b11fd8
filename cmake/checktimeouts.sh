#!/usr/bin/env bash
# Checks that every case <subsystem>.shuffled of a build tree has a timeout of its own (the test
# property TIMEOUT) of at least 900 s. A shuffled case runs a whole test binary twice over, and
# the sanitizer build's take minutes; on a loaded machine they outrun the presets' default of
# 300 s. Reads the cases as ctest lists them (--show-only=json-v1), through cmake's own JSON
# reader. Prints each case with its timeout and every fault; exits 1 when there is one, or when
# the tree has no shuffled case: a check given nothing to check fails.
#
# --plant FAULT puts a fault into the listing before it is read, and the check must catch it
# (the ctest cases timeouts.untimed and timeouts.short): untimed takes the TIMEOUT of the first
# shuffled case away, short sets it to 300 s, the presets' default.
#
#     checktimeouts.sh [--plant untimed|short] ctest build
set -u
usage="usage: checktimeouts.sh [--plant untimed|short] ctest build"
fault=
if [ "${1:-}" = --plant ]; then
    fault=${2:?$usage}
    shift 2
fi
case $fault in
    '' | untimed | short) ;;
    *)
        echo "$usage"
        exit 2
        ;;
esac
ctest=${1:?$usage}
build=${2:?$usage}
least=900
cmake=${ctest%/*}/cmake
[ -x "$cmake" ] || cmake=cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ctest writes a log into the tree it runs in (Testing/Temporary/LastTest.log), where the run that
# runs this check writes its own: the cases are listed from a scratch tree whose one subdirectory
# is the build tree, and the log goes there.
if ! build=$(cd "$build" 2>/dev/null && pwd); then
    echo "nothing to check: no folder ${2}"
    exit 1
fi
printf 'subdirs("%s")\n' "$build" >"$work/CTestTestfile.cmake"
if ! "$ctest" --test-dir "$work" -R '\.shuffled$' --show-only=json-v1 >"$work/listing.json" 2>"$work/ctest.log"; then
    echo "cannot list the cases of $build:"
    sed 's/^/    /' "$work/ctest.log"
    exit 1
fi

# The listing as lines "name timeout" ("-" for a case without one), with the fault planted first.
cat >"$work/read.cmake" <<'EOF'
file(READ "${listing}" text)
string(JSON count LENGTH "${text}" tests)
set(lines "")
set(planted 0)
set(i 0)
while(i LESS count)
    string(JSON name GET "${text}" tests ${i} name)
    set(timeout -)
    string(JSON properties ERROR_VARIABLE missing LENGTH "${text}" tests ${i} properties)
    if(NOT missing STREQUAL "NOTFOUND")
        set(properties 0)
    endif()
    set(j 0)
    while(j LESS properties)
        string(JSON property GET "${text}" tests ${i} properties ${j} name)
        if(property STREQUAL "TIMEOUT" AND fault AND NOT planted)
            set(planted 1)
            if(fault STREQUAL "untimed")
                string(JSON text REMOVE "${text}" tests ${i} properties ${j})
                break()
            endif()
            string(JSON text SET "${text}" tests ${i} properties ${j} value 300)
        endif()
        if(property STREQUAL "TIMEOUT")
            string(JSON timeout GET "${text}" tests ${i} properties ${j} value)
        endif()
        math(EXPR j "${j} + 1")
    endwhile()
    string(APPEND lines "${name} ${timeout}\n")
    math(EXPR i "${i} + 1")
endwhile()
if(fault AND NOT planted)
    message(FATAL_ERROR "cannot plant ${fault}: no shuffled case with a timeout")
endif()
file(WRITE "${out}" "${lines}")
EOF
if ! "$cmake" -D listing="$work/listing.json" -D out="$work/cases" -D fault="$fault" \
    -P "$work/read.cmake" >"$work/read.log" 2>&1; then
    echo "cannot read the listing of the cases of $build${fault:+, or plant $fault in it}:"
    sed 's/^/    /' "$work/read.log"
    [ -n "$fault" ] && exit 2
    exit 1
fi

status=0
checked=0
while read -r name timeout; do
    [[ $name == *.shuffled ]] || continue
    checked=$((checked + 1))
    if [ "$timeout" = - ]; then
        echo "$name: no timeout of its own, so the run's default holds it (the presets' 300 s)"
        status=1
    elif ! awk -v t="$timeout" -v least=$least 'BEGIN { exit !(t + 0 >= least) }'; then
        echo "$name: a timeout of $timeout s, below $least s"
        status=1
    else
        echo "$name: $timeout s"
    fi
done <"$work/cases"
if [ $checked -eq 0 ]; then
    echo "nothing to check: no case *.shuffled among the cases of $build"
    exit 1
fi
[ $status -ne 0 ] && echo "  instead: set_tests_properties(<subsystem>.shuffled PROPERTIES TIMEOUT $least) beside its add_test (tests/CMakeLists.txt)"
exit $status
