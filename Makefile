# `make` builds; `make run` plays the game, `make test` runs the tests (both install what is
# missing first, through `make deps`; the tests include the browser's, so it builds the web page
# too); `make install PREFIX=...` and `make package` ship it. `make web` builds the page and
# `make serve-web` serves it.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
WEB_CMAKE_FLAGS ?=
# Where serve-web listens: loopback by default; HOST=0.0.0.0 lets a phone on the same network in.
HOST ?= 127.0.0.1
PORT ?= 8080
export NODE_PATH ?= /usr/share/nodejs

.DEFAULT_GOAL := build
.PHONY: deps build run test test-asan test-tsan tidy bench install package clean web serve-web bench-web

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

test: deps web
	$(configure_and_build)
	cd $(BUILD) && VELOMIRE_WEB_BUILD=$(abspath $(WEB_BUILD)) ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELOMIRE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests that start threads (analytics delivery, the settings store's writers, the audio
# device and the game's hum steered while it plays, the game killed, on a full disk and sharing
# its folder) under the thread sanitizer; only their programs and the game are built.
TSAN_TESTS ?= AnalyticsDelivery|OutboxAnalyticsClient|SqliteSettingsStore|SdlAudio|Mixer|WheelHum|KillTest|SmallDisk\.|SharedFolderTest
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELOMIRE_TSAN=ON -DVELOMIRE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target velomire platform_tests game_tests reliability_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
		ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# clang-tidy with the checks of .clang-tidy over every source the desktop build compiles; any
# finding fails.
tidy: deps build
	./scripts/run-tidy $(BUILD) $(JOBS)

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Writes $(BUILD)/velomire_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack

web: deps
	./scripts/build-web-deps $(WEB_BUILD)/deps
	emcmake cmake -S web -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DVELOMIRE_WEB_DEPS=$(abspath $(WEB_BUILD))/deps/prefix $(WEB_CMAKE_FLAGS) >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	node web/serve.js --root $(WEB_BUILD) --host $(HOST) --port $(PORT)

bench-web: web
	node bench/web_figures.js

# The web build's libraries (build-web/deps) are kept: they take minutes to build.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
