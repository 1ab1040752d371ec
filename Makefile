# The two commands of the README, and a few developer conveniences.
.PHONY: deps run test bench fuzz build clean

deps:
	./scripts/install-deps

# Installs what is missing, builds and starts the editor.
run: deps
	cmake --preset release
	cmake --build --preset release
	./scripts/start-editor build/release

# Installs what is missing, builds and runs every test under the sanitizers,
# as many at once as the machine has cores.
test: deps
	cmake --preset test
	cmake --build --preset test
	ctest --preset test -j$$(nproc)

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	./scripts/run-benchmarks build/bench

# Runs every fuzzing harness for FUZZ_SECONDS each (default 60).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	./scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)

build:
	cmake --preset debug
	cmake --build --preset debug

clean:
	rm -rf build
