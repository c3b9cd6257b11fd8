# The two everyday commands; everything else is CMake.
JOBS ?= $(shell nproc)

.PHONY: all test demo build build-asan clean

all: build

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

# Builds both presets and runs every test of both; ends with the test runner's summary.
test: build build-asan
	ctest --preset asan -j $(JOBS)
	ctest --preset default -j $(JOBS)

demo: build
	@bash examples/demo.sh build/bin

clean:
	rm -rf build build-asan
