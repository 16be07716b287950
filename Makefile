# Two entry points: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
ASAN_DIR := build/asan
SAMPLE ?= examples/blink.asm
FUZZ_SECONDS ?= 300
# Each fuzz target's share of make test; the whole short run stays near two minutes.
FUZZ_TEST_SECONDS ?= 40

.PHONY: deps build run test asan fuzz clean

deps:
	@bash scripts/install-deps.sh

build: deps
	BUILD_JOBS=$(JOBS) bash scripts/release-build.sh $(RELEASE_DIR)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display found: starting the workbench under Xvfb"; \
	  xvfb-run -a $(RELEASE_DIR)/shell/vesk $(SAMPLE); \
	else \
	  $(RELEASE_DIR)/shell/vesk $(SAMPLE); \
	fi

asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)

# The short fuzz run goes first so that CTest's summary closes the output.
test: asan
	BUILD_JOBS=$(JOBS) bash fuzz/run $(FUZZ_TEST_SECONDS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Fuzzes every target for FUZZ_SECONDS each (clang with libFuzzer, ASan and UBSan, in build/fuzz).
fuzz: deps
	BUILD_JOBS=$(JOBS) bash fuzz/run $(FUZZ_SECONDS)

clean:
	rm -rf build
