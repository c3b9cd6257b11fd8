#!/usr/bin/env bash
# Runs a check given nothing to check and passes when it fails as it must: with exit status 1 and
# a line that matches the pattern, the one that names what it lacked, and no error of the shell
# (a script that stops on one fails, but does not say why). Prints the check's output.
#
#     expectfail.sh pattern command [argument...]
set -u
pattern=${1:?usage: expectfail.sh pattern command [argument...]}
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ $status -ne 1 ]; then
    echo "expected exit status 1 from a check given nothing to check, got $status"
    exit 1
fi
if ! grep -qE -- "$pattern" <<<"$output"; then
    echo "expected a line matching: $pattern"
    exit 1
fi
if grep -qE -- '\.sh: line [0-9]+: ' <<<"$output"; then
    echo "expected no error of the shell in the output"
    exit 1
fi
