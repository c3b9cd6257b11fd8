#!/usr/bin/env bash
# Installs with apt-get what this machine lacks for one of the everyday commands:
#   bash cmake/setup.sh demo   a C++ compiler, cmake, make and Ghostscript (ps2pdf): what building
#                              plotix and vapron and running the demo need
#   bash cmake/setup.sh test   the same, and clang with its sanitizer runtime, GoogleTest,
#                              Google Benchmark and pdffonts (the reference's examples check the
#                              fonts of a PDF file with it): what building and running every test
#                              needs
# Says nothing when all is there. Where it cannot install (not root, or no apt-get), it names the
# missing Debian packages and ends with status 1.
set -eu
what=${1:-demo}
case $what in
demo | test) ;;
*)
    echo "Usage: bash cmake/setup.sh demo|test"
    exit 1
    ;;
esac

# header <path below include/>: the header is in a system include directory.
header() { [ -f "/usr/include/$1" ] || [ -f "/usr/local/include/$1" ]; }

need=()
command -v c++ > /dev/null || command -v g++ > /dev/null || need+=(g++)
command -v cmake > /dev/null || need+=(cmake)
command -v make > /dev/null || need+=(make)
command -v ps2pdf > /dev/null || need+=(ghostscript)
if [ "$what" = test ]; then
    if ! command -v clang++ > /dev/null; then
        need+=(clang libclang-rt-dev)
    elif ! ls "$(clang++ -print-resource-dir)"/lib/linux/libclang_rt.asan-*.a > /dev/null 2>&1; then
        need+=(libclang-rt-dev)
    fi
    header gtest/gtest.h || need+=(libgtest-dev)
    header benchmark/benchmark.h || need+=(libbenchmark-dev)
    command -v pdffonts > /dev/null || need+=(poppler-utils)
fi
[ ${#need[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get > /dev/null; then
    echo "setup: this machine lacks the Debian packages: ${need[*]}"
    echo "setup: install them (sudo apt-get install ${need[*]}), then run make $what again."
    exit 1
fi
echo "setup: installing ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { apt-get update -q && apt-get install -y -q --no-install-recommends "${need[@]}"; } > "$log" 2>&1; then
    cat "$log"
    echo "setup: apt-get failed; nothing built."
    exit 1
fi
