# Set-up, build and test of the RK-40 suite on Debian.
#   make run    install what is missing, build, start RK40Win
#   make test   install what is missing, build, run every test
BUILD   ?= build
# Where `make run` installs the programs and starts RK40Win: the program
# folder, which also holds the settings, the counters and the data saved
# there. `make clean` and a rebuild leave it alone.
PROGRAM_DIR ?= $(CURDIR)/program
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Debian packages the build and the programs need.
DEPS := cmake ninja-build g++ make pkg-config \
        qt6-base-dev libgl-dev qt6-translations-l10n \
        libgtest-dev libgmock-dev libbenchmark-dev \
        libjpeg62-turbo-dev \
        fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core fontconfig \
        locales dbus-daemon ghostscript

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Installs those of the given Debian packages that are not installed yet.
define install_missing
missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  echo "Installing:$$missing"; \
  $(SUDO) apt-get update -qq && \
  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
else \
  echo "The packages needed are installed."; \
fi
endef

.PHONY: all deps configure build programs run test sanitize tsan bench fuzz fuzz-deps clean

all: build

deps:
	@$(call install_missing,$(DEPS))

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the operator runs is built; the install copies what changed and
# never touches the operator's files beside it.
programs: configure
	cmake --build $(BUILD) --target programs -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PROGRAM_DIR)

run: programs
	cd $(PROGRAM_DIR) && ./RK40Win

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every test again, built with clang's AddressSanitizer and UndefinedBehavior-
# Sanitizer in a folder of its own; any finding, leaks included, fails the test.
# Leaks that Qt's platform libraries keep to the end are in fuzz/lsan.supp.
SANITIZE_ENV := QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0

sanitize: deps fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The tests labelled "threaded" (printer thread, serial ports, emulators,
# cutter, firmware writer) again under ThreadSanitizer in a folder of their
# own; a data race fails the test. clang 14's runtime cannot map its shadow
# memory under the kernel's full address randomisation, so the tests run
# with it turned off (setarch -R). Qt's libraries are not built with the
# sanitizer and hand work to their own threads (the painting thread pool)
# through locks it cannot see: the heap calls made inside them are not
# watched (ignore_noninstrumented_modules), every access of the suite's own
# code is, whichever thread or event loop runs it.
TSAN_ENV := QT_QPA_PLATFORM=offscreen \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1

tsan: deps fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRK_TSAN=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-tsan --target rk_threaded_tests -j $(JOBS)
	cd $(BUILD)-tsan && $(TSAN_ENV) setarch $$(uname -m) -R ctest -L threaded --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRK_BUILD_TESTS=OFF -DRK_BUILD_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	cd $(BUILD)-bench/bin && for b in bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen ./$$b; done

# Fuzzing needs clang and its libFuzzer runtime; they are not part of DEPS.
FUZZ_DEPS    := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 120
# One target per reader of outside bytes; fuzz/corpus/<target> holds its seeds.
FUZZ_TARGETS ?= nativefile textfiles customfile settings worklist romdatafile csvsplit qn2read rktread rklread qnbread

fuzz-deps:
	@$(call install_missing,$(FUZZ_DEPS))

# Runs each fuzz target for FUZZ_SECONDS, starting from the committed seeds;
# what it finds lands in $(BUILD)-fuzz/ (corpus/ and crash-* files).
fuzz: deps fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRK_BUILD_TESTS=OFF -DRK_BUILD_FUZZ=ON
	cmake --build $(BUILD)-fuzz --target $(FUZZ_TARGETS:%=%_fuzz) -j $(JOBS)
	for target in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD)-fuzz/corpus/$$target && \
	  QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp \
	    $(BUILD)-fuzz/bin/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	    -artifact_prefix=$(BUILD)-fuzz/$$target- $(BUILD)-fuzz/corpus/$$target fuzz/corpus/$$target || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-sanitize $(BUILD)-tsan
