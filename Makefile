# ぽろエディタ: every target first installs what is missing (scripts/setup.sh is idempotent).
export CCACHE_DIR ?= $(HOME)/.cache/poro-ccache
export CCACHE_BASEDIR := $(CURDIR)
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

.PHONY: run test package bench fuzz setup build-debug build-release build-bench build-fuzz clean format

setup:
	@scripts/setup.sh

build-release: setup
	@cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPORO_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS)

run: build-release
	./build/release/PoroEditor

# The Debian package build/release/poroeditor_VERSION_ARCH.deb (apt install ./FILE.deb).
package: build-release
	cd build/release && cpack -G DEB

build-debug: setup
	@cmake -S . -B build/debug $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPORO_SANITIZE=ON >/dev/null
	@cmake --build build/debug -j $(JOBS)

test: build-debug
	cd build/debug && ctest --output-on-failure -j $(JOBS)

build-bench:
	@scripts/setup.sh --bench
	@cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DPORO_BUILD_TESTS=OFF -DPORO_BUILD_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)

bench: build-bench
	bench/run.sh build/bench

# Fuzzing (not part of test): make fuzz [T=NAME] [S=SECONDS], NAME from fuzz/NAME_fuzz.cpp.
build-fuzz:
	@scripts/setup.sh --fuzz
	@cmake -S fuzz -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build/fuzz -j $(JOBS) $(if $(T),--target fuzz_$(T))

fuzz: build-fuzz
	fuzz/run.sh build/fuzz "$(T)" $(or $(S),300)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
