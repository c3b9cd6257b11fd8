# The two everyday commands; everything else is CMake.
#   make demo   installs what the demo lacks, builds the programs in build/ and runs the demo in
#               build/demo/
#   make test   installs what the tests lack, builds both presets and runs every test of both; the
#               programs are also built by clang without the cache checks, warnings as errors
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all programs demo test build build-asan build-clang clean

all: programs

# The programs alone, in build/: a plain configuration (no tests, warnings stay warnings)
# where build/ is new, the one already there otherwise (a developer's preset default).
programs:
	@bash cmake/setup.sh demo
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
	cmake --build build --target programs -j $(JOBS)

demo: programs
	@bash examples/demo.sh build/bin build/demo

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The sanitizer build is made with clang; a build-asan/ configured with another compiler is made
# anew, since cmake would drop the preset's settings along with the old compiler.
build-asan:
	@grep -qs '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt || rm -rf build-asan
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

# The programs by clang without the cache checks, which the other two builds leave out: a
# warning that only this combination gives (a check routine left unneeded) fails it. A minute.
build-clang:
	@grep -qs '^CMAKE_CXX_COMPILER:.*clang' build-clang/CMakeCache.txt || rm -rf build-clang
	cmake --preset clang >/dev/null
	cmake --build --preset clang -j $(JOBS)

# Builds both presets and runs every test of both: the default preset's tests run also when the
# sanitizer build's fail, and the end names the presets whose tests failed (status 1 then).
test:
	@bash cmake/setup.sh test
	@$(MAKE) --no-print-directory build build-asan build-clang
	@failed=; \
	for preset in asan default; do \
	    echo "ctest --preset $$preset -j $(JOBS)"; \
	    ctest --preset $$preset -j $(JOBS) || failed="$$failed $$preset"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: tests failed in the presets:$$failed"; exit 1; fi

clean:
	rm -rf build build-asan build-clang
