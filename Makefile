# The two commands that matter: `make run` and `make test`. Everything else is for developers.
BUILD_DIR ?= build
SANITIZE_DIR ?= build/sanitize
FUZZ_DIR ?= build/fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test sanitize format bench fuzz install clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Runs the tray application; without a pad, the virtual pad stands in.
# `make run ARGS="watch"` runs one command instead.
run: build
	@scripts/run-quillon $(BUILD_DIR)/quillon $(ARGS)

test: build
	@scripts/run-tests $(BUILD_DIR)

sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 scripts/run-tests $(SANITIZE_DIR)

bench: build
	@for b in $(BUILD_DIR)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

install: build
	@cmake --install $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)

# A PNG of the starter layout's screen keys in all four rotations, for a person to look at.
.PHONY: contact-sheet
contact-sheet: configure
	@cmake --build $(BUILD_DIR) --target tool_key_contact_sheet
	@$(BUILD_DIR)/tool_key_contact_sheet $(BUILD_DIR)/key-contact-sheet.png
