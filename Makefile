# SPDX-License-Identifier: MIT
# Copyright 2026 The Larkspan 1990 Authors
# make run        - build the program and run it in runtime/
# make test       - every test, again under the sanitizers, and the fuzz targets, side by side
# make bench      - build and run the benchmarks
# make install    - install under PREFIX (default /usr/local), staged in DESTDIR
# make uninstall  - remove what `make install` put there (a changed file stays)
# make dist       - the release tarball of HEAD, beside the tree
# make deb        - the Debian source and binary packages, beside the tree, and lintian on them
# make pictures   - draw the README's screen pictures anew
# make fuzz       - run every fuzz target FUZZ_SECONDS (60) seconds, side by side
# make monkey     - MONKEY_KEYS (1000000) random keys through the whole program
# make crash      - every kind of write killed at CRASH_TRIALS (50) random moments and at each step
# make layers     - check that every include goes down the layers (tools/layers.txt)

BUILD       := build
ASAN_BUILD  := build-asan
BENCH_BUILD := build-bench
RUNTIME     := runtime
PREFIX      ?= /usr/local
JOBS        := $(shell nproc 2>/dev/null || echo 2)
PICTURES    := dist/pictures
FUZZ_BUILD  := build-fuzz
FUZZ_SECONDS ?= 60
# What `make test` gives each fuzz target: enough to find a regression on
# the corpus kept from earlier runs, short beside the tests.
FUZZ_TEST_SECONDS ?= 5
MONKEY_KEYS ?= 1000000
# Kills at random moments per kind of write in `make crash` (the kills at
# each step come on top: one per system call that changes a file).
CRASH_TRIALS ?= 50

# Ninja when it is there (a new build folder only: one keeps its generator).
NINJA       := $(if $(shell command -v ninja 2>/dev/null),-G Ninja)
# configure(folder, options): quiet unless something is wrong.
configure = cmake -S . -B $(1) $(if $(wildcard $(1)/CMakeCache.txt),,$(NINJA)) $(2) >/dev/null

MAKEFLAGS += --no-print-directory

.PHONY: run test test-fast test-asan test-fuzz build deps bench install uninstall dist deb deb-check license-check pictures fuzz fuzz-build monkey crash layers format format-check tidy clean

# Every group of packages at once, as on a developer's machine; each target
# below asks only for the groups it needs.
deps:
	@tools/ensure-deps.sh run test bench format fuzz crash

build:
	@tools/ensure-deps.sh run
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX))
	@cmake --build $(BUILD) -j $(JOBS) --target larkspan

# The runtime folder gets the program's own files from data/ (the rate tables
# are refreshed); a settings file or a taxpayer's data file already there is
# never overwritten.
run: build
	@mkdir -p $(RUNTIME)
	@for f in data/*; do \
	  name=$$(basename "$$f"); \
	  case "$$name" in \
	    *.CFG|*.QOV) [ -e "$(RUNTIME)/$$name" ] || cp "$$f" "$(RUNTIME)/$$name" ;; \
	    *) cp "$$f" "$(RUNTIME)/$$name" ;; \
	  esac; \
	done
	@cd $(RUNTIME) && ../$(BUILD)/larkspan

# Every package the three parts need is asked for at once, before the
# first build. The three parts (the normal build, the sanitizer build, the
# fuzz targets) then run side by side, each with half of JOBS, so that the
# cores stay busy while one part waits on its slowest test. Each part's
# output is shown whole when it ends, a failing one's with the failure; any
# part failing fails `make test`.
PART_JOBS = $(shell echo $$(( ($(JOBS) + 1) / 2 )))

test:
	@tools/ensure-deps.sh test fuzz
	@echo "make test: the normal, sanitizer and fuzz parts side by side, $(PART_JOBS) jobs each"
	@$(MAKE) -j3 --output-sync=target JOBS=$(PART_JOBS) test-fast test-asan test-fuzz || \
	  { echo "make test: FAILED, in the part marked *** above" >&2; exit 1; }

test-fast:
	@tools/ensure-deps.sh test
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DLARKSPAN_TESTS=ON -DLARKSPAN_WERROR=ON)
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan:
	@tools/ensure-deps.sh test
	@$(call configure,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DLARKSPAN_SANITIZE=ON -DLARKSPAN_TESTS=ON -DLARKSPAN_WERROR=ON)
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench:
	@tools/ensure-deps.sh bench
	@$(call configure,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DLARKSPAN_TESTS=ON -DLARKSPAN_BENCH=ON)
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bench/run.sh $(BENCH_BUILD)

# tools/install.sh keeps a record of what the installs put where
# ($(BUILD)/install_record.txt), which `make uninstall` reads: it removes
# only those files, where they are unchanged, and the folders they made.
install: build
	@DESTDIR="$(DESTDIR)" tools/install.sh install $(BUILD) "$(PREFIX)"

uninstall:
	@tools/install.sh uninstall $(BUILD)

# The release tarball of HEAD (git archive, without debian/), reproducible:
# ../larkspan-VERSION.tar.gz and the same bytes as the package's
# ../larkspan_VERSION.orig.tar.gz.
dist:
	@tools/package.sh dist ..

# The source and binary packages as a distribution builds them (debian/, its
# tests included), from the release tarball of the working tree's files,
# beside the tree (../larkspan_VERSION-1_ARCH.deb, .dsc, .orig.tar.gz,
# .debian.tar.xz, .changes), then lintian -I --pedantic on the .changes,
# where any tag not overridden fails.
deb:
	@tools/ensure-deps.sh deb
	@tools/package.sh deb $(JOBS)

# What CI checks of the package: the same in a scratch folder, without the
# tests, which `make test` runs in the same CI run; then the package's own
# tests (debian/tests) on the installed package, --version against the
# package's version among them.
deb-check:
	@tools/ensure-deps.sh deb
	@tools/package.sh check $(JOBS)

# Fails, naming each, on a file without the license and copyright lines at
# its head; tools/license-headers.sh --fix adds them.
license-check:
	@tools/license-headers.sh

pictures:
	@tools/ensure-deps.sh pictures
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DLARKSPAN_PICTURES=ON)
	@cmake --build $(BUILD) -j $(JOBS) --target screen_pictures
	@$(BUILD)/tools/screen_pictures $(PICTURES) dist/larkspan.png

format:
	@tools/ensure-deps.sh format
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails when a tracked source file differs from what clang-format makes of it.
format-check:
	@tools/ensure-deps.sh format
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# Fails, naming the file and line, on an include the layer table
# (tools/layers.txt) does not allow.
layers:
	@tools/check-layers.sh

# clang-tidy over every file the normal build compiles; fails on any finding.
tidy:
	@tools/ensure-deps.sh test format
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX))
	@JOBS=$(JOBS) tools/tidy.sh $(BUILD)

# The fuzz targets are built by clang with libFuzzer, apart from the main build.
fuzz-build:
	@tools/ensure-deps.sh fuzz
	@cmake -S fuzz -B $(FUZZ_BUILD) $(if $(wildcard $(FUZZ_BUILD)/CMakeCache.txt),,$(NINJA)) \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	@fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

test-fuzz: fuzz-build
	@fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_TEST_SECONDS) $(JOBS)

# The monkey test of `make test`, at length, in the sanitizer build.
monkey:
	@tools/ensure-deps.sh test
	@$(call configure,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DLARKSPAN_SANITIZE=ON -DLARKSPAN_TESTS=ON)
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target monkey_test
	@MONKEY_KEYS=$(MONKEY_KEYS) $(ASAN_BUILD)/tests/monkey/monkey_test

# Every way the program writes a file (saves, creation, settings, the spool
# file, PDFs, the batch commands), killed with SIGKILL at random moments and,
# under strace, at the entry of each system call that changes a file; after
# each kill every file is the old or the new one and nothing else is left.
crash:
	@tools/ensure-deps.sh test crash
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DLARKSPAN_TESTS=ON)
	@cmake --build $(BUILD) -j $(JOBS) --target crash_trials
	@LARKSPAN_CRASH_TRIALS=$(CRASH_TRIALS) $(BUILD)/tests/crash/crash_trials

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
