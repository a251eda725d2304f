# make run   - build the program and run it in runtime/
# make test  - build and run every test, then again under the sanitizers
# make bench - build and run the benchmarks

BUILD      := build
ASAN_BUILD := build-asan
BENCH_BUILD := build-bench
RUNTIME    := runtime
JOBS       := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test test-fast test-asan build deps bench format format-check tidy clean

deps:
	@tools/ensure-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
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

test: test-fast test-asan

test-fast: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLARKSPAN_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DLARKSPAN_TESTS=ON -DLARKSPAN_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bench/run.sh $(BENCH_BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails when a tracked source file differs from what clang-format makes of it.
format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# clang-tidy over every file the normal build compiles; fails on any finding.
tidy: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@tools/tidy.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
