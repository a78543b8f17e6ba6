# The two commands of the README, and a few more for developers.
#   make run    build, then export examples/sample.mbx (and open the dialog when there is a display)
#   make test   build, run every test, check the Debian package, a sanitizer build of the toolkit-free
#               tests, and a short fuzz run
#   make package  the Debian package, from the release build, in build/release
#   make windows  cross-build the Windows programs (build/windows); make test-windows runs their tests under Wine
#   make dist     the Windows download, build/windows/velmora-export-VERSION-windows-x64.zip (and .zip.sha256)
#   make check-reproducible  build the zip and the package again in another clone and compare
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
BENCH_RUNS ?= 5
BENCH_BASELINE ?=

.PHONY: run test deps deps-run build release windows test-windows dist package check-package check-reproducible check-format format bench bench-growth fuzz clean

# What each goal installs: make run the packages for building and running
# the programs, make package and make bench those and their own, every
# other goal all that make test needs (scripts/install-deps.sh --list GOAL).
deps:
	@scripts/install-deps.sh test

deps-run:
	@scripts/install-deps.sh run

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

release: deps-run
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

windows: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

test-windows: windows
	ctest --preset windows -j $(JOBS)

run: release
	@scripts/run-sample.sh build/release

dist: windows
	scripts/make-dist.sh build/windows

package: release
	@scripts/install-deps.sh package
	rm -f build/release/velmora-export_*.deb
	cd build/release && cpack -G DEB

check-package: package
	@scripts/install-deps.sh test
	scripts/check-package.sh build/release

check-reproducible: dist package
	JOBS=$(JOBS) scripts/check-reproducible.sh

test: build check-format
	ctest --preset dev -j $(JOBS)
	$(MAKE) --no-print-directory test-windows
	$(MAKE) --no-print-directory check-package
	$(MAKE) --no-print-directory check-reproducible
	$(MAKE) --no-print-directory fuzz
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

bench: release
	@scripts/install-deps.sh bench
	bench/run-bench.sh build/release $(BENCH_RUNS) $(BENCH_BASELINE)

# Cost against input size where it once grew faster (size x8, time about x8).
bench-growth: release
	build/release/bench/linear_growth

check-format: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
