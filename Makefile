# The user's words for the build. Everything goes through CMake presets.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What a user runs is the optimised build; the tests stay on the debug one.
PDESK := build/release/apps/pdesk/pdesk
# make run works on a copy of the example, so that the checked-in files stay as they are.
EXAMPLE := build/example/invoice
RUN_ARGS ?= $(EXAMPLE)/InvoiceDesk.pdp

.PHONY: all deps build release run test bench asan fuzz clean

all: build

deps:
	@scripts/deps.sh

build/debug/build.ninja: CMakeLists.txt CMakePresets.json | deps
	@cmake --preset debug >/dev/null

build: deps build/debug/build.ninja
	@cmake --build --preset debug -j $(JOBS)

build/release/build.ninja: CMakeLists.txt CMakePresets.json | deps
	@cmake --preset release >/dev/null

release: deps build/release/build.ninja
	@cmake --build --preset release -j $(JOBS) --target pdesk

# Without a display the window cannot show: the batch command line runs and says what it did.
run: release
	@[ -d $(EXAMPLE) ] || { mkdir -p $(dir $(EXAMPLE)) && cp -r examples/invoice $(EXAMPLE); }
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(PDESK) -e $(RUN_ARGS); else $(PDESK) $(RUN_ARGS); fi

test: build
	@ctest --preset debug -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_counters_tabular=true || exit 1; done

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@echo "fuzz targets are in build/fuzz/fuzz/"

clean:
	@rm -rf build
