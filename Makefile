# Thin wrapper over the CMake presets. `make run` and `make test` install what is missing.
PRESET ?= release
BUILD := build/$(PRESET)

.PHONY: all deps build test run bench fuzz format clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

test: build
	@ctest --preset $(PRESET)

run: build
	@scripts/run.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

fuzz:
	@$(MAKE) --no-print-directory PRESET=asan build
	@ctest --preset asan -L fuzz

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build
