# KIVO: `make run` and `make test` set everything up on a fresh Debian 12 machine.

BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
RELEASE_DIR    ?= build-release
PACKAGE_DIR    ?= build-package
FUZZ_DIR       ?= build-fuzz
TSAN_DIR       ?= build-tsan
FUZZ_SECONDS   ?= 60
JOBS           ?= $(shell nproc)
CMAKE_FLAGS    ?=
# ON: every compiler warning fails the build, in every build tree (.ci/run sets it).
KIVO_WERROR    ?= OFF
TREE_FLAGS     := -DKIVO_WERROR=$(KIVO_WERROR)
# A time limit for any test that sets none of its own.
CTEST          := ctest --output-on-failure --timeout 600 -j $(JOBS)

# What building and running the programs needs (python3 for the example generator and
# kivo-settings); what making the package adds; what the tests add (the package among
# them); what the fuzz harnesses add; what checks the package.
DEB_PACKAGES   := g++ cmake ninja-build make ccache qt6-base-dev qt6-svg-dev libqcustomplot-dev \
                  libgl-dev python3
PACKAGE_PACKAGES := dpkg-dev binutils file
TEST_PACKAGES  := $(PACKAGE_PACKAGES) libgtest-dev libgmock-dev parallel desktop-file-utils \
                  appstream shared-mime-info slurm-wlm munge locales poppler-utils
FUZZ_PACKAGES  := clang-15 libfuzzer-15-dev
CHECK_PACKAGES := lintian
BENCH_PACKAGES := python3-pandas python3-numpy
# For looking at real windows on a virtual screen (Xvfb, a window manager, xdotool, import).
LOOK_PACKAGES  := xvfb openbox xdotool imagemagick x11-utils

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-test deps-fuzz deps-bench deps-look configure build build-programs \
        build-sanitize build-tsan build-fuzz fuzz test run bench screenshots package clean

all: build

# Installs only what is missing, so a second call costs nothing.
deps:
	@./tools/install_packages.sh $(DEB_PACKAGES)

# The front-end tests also run under a comma-decimal locale, which Debian's `locales`
# generates.
deps-test: deps
	@./tools/install_packages.sh $(TEST_PACKAGES)
	@./tools/ensure_locale.sh de_DE.UTF-8

deps-fuzz: deps
	@./tools/install_packages.sh $(FUZZ_PACKAGES)

deps-bench: deps
	@./tools/install_packages.sh $(BENCH_PACKAGES)

deps-look:
	@./tools/install_packages.sh $(LOOK_PACKAGES)

# The development tree builds the tests too (the tree leaves them out while GoogleTest is
# missing, so `make run` needs only `make deps`).
configure: deps-test
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(TREE_FLAGS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the programs of the development tree: the engine, the front end beside it.
build-programs: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(TREE_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target KIVO KIVO_GUI kivo_engine_beside_gui

# The engine and its tests again, with AddressSanitizer and UndefinedBehaviorSanitizer.
build-sanitize: deps-test
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIVO_SANITIZE=ON \
	  -DKIVO_BUILD_FRONTEND=OFF $(TREE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)

# The tests of the threaded engine code (label `threads`) with ThreadSanitizer.
build-tsan: deps-test
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DKIVO_TSAN=ON -DKIVO_BUILD_FRONTEND=OFF \
	  $(TREE_FLAGS) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)

# The libFuzzer harnesses of tests/fuzz, built by clang with both sanitizers.
build-fuzz: deps-fuzz
	@CC=clang-15 CXX=clang++-15 cmake -S . -B $(FUZZ_DIR) -G Ninja -DKIVO_FUZZ=ON \
	  $(TREE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers

# Every harness for FUZZ_SECONDS over its growing corpus in $(FUZZ_DIR)/fuzz.
fuzz: build-fuzz
	@./tests/fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

test: build build-sanitize build-tsan build-fuzz
	@echo "== Engine tests under AddressSanitizer and UndefinedBehaviorSanitizer"
	@cd $(SANITIZE_DIR) && $(CTEST) </dev/null
	@echo "== Threaded engine code under ThreadSanitizer"
	@cd $(TSAN_DIR) && $(CTEST) -L threads </dev/null
	@echo "== All tests"
	@cd $(BUILD_DIR) && $(CTEST) </dev/null
	@echo "== Fuzz harnesses, a few seconds each"
	@./tests/fuzz/run_fuzzers.sh $(FUZZ_DIR) 3

run: build-programs
	@./examples/run_example.sh $(BUILD_DIR)

bench: deps-bench
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_FRONTEND=ON \
	  -DKIVO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target KIVO all_benchmarks
	@./bench/run_benchmarks.sh $(RELEASE_DIR)

screenshots: build
	@cmake --build $(BUILD_DIR) --target kivo_screenshots
	@./examples/run_example.sh $(BUILD_DIR) >/dev/null
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/frontend/kivo_screenshots $(BUILD_DIR)/screenshots \
	  $(BUILD_DIR)/example-run/example.kvo
	@./tools/report_pictures.sh $(BUILD_DIR) $(BUILD_DIR)/screenshots

# The Debian package kivo_<version>_<arch>.deb from a Release tree of its own, with no
# build paths in the programs and Debian's hardening flags; then what dpkg computed and
# what lintian says about it. It needs only the build's packages (and lintian for the
# report). The package is reproducible: every time stamp in it is the last commit's
# (SOURCE_DATE_EPOCH), so two builds of one commit give the same bytes.
PACKAGE_CXXFLAGS := -ffile-prefix-map=$(CURDIR)/= -D_FORTIFY_SOURCE=2 -fstack-protector-strong
PACKAGE_LDFLAGS  := -Wl,-z,relro -Wl,-z,now
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH
package: deps
	@./tools/install_packages.sh $(PACKAGE_PACKAGES) $(CHECK_PACKAGES)
	@cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF \
	  "-DCMAKE_CXX_FLAGS=$(PACKAGE_CXXFLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(PACKAGE_LDFLAGS)" \
	  >/dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@rm -f $(PACKAGE_DIR)/kivo_*.deb
	@cd $(PACKAGE_DIR) && cpack -G DEB >/dev/null
	@cp $(PACKAGE_DIR)/kivo_*.deb .
	@./tools/package_report.sh kivo_*.deb

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR) $(RELEASE_DIR) $(PACKAGE_DIR) $(FUZZ_DIR)
