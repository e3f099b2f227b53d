# `make` builds; `make run` plays the game, `make test` runs the tests (both install what is
# missing first, through `make deps`); `make install PREFIX=...` and `make package` ship it.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.DEFAULT_GOAL := build
.PHONY: deps build run test test-asan bench install package clean

define configure_and_build
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
endef

deps:
	./scripts/install-deps

build:
	$(configure_and_build)

run: deps
	$(configure_and_build)
	./$(BUILD)/app/velomire

test: deps
	$(configure_and_build)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELOMIRE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Writes $(BUILD)/velomire_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
