# A thin front over the CMake presets. Each target first installs the Debian packages that it lacks.

PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60

CTEST := ctest --output-on-failure --no-tests=error --parallel $(shell nproc) --timeout 600
MONO := env MONO_PATH=$(CURDIR)/build/lib mono

.PHONY: all example example-database test sanitize lint format bench-build bench fuzz install clean
.NOTPARALLEL:

# $(call build,<package groups>,<preset and options>,<its folder>)
define build
	@scripts/install-packages build $(1)
	@cmake --preset $(2) >/dev/null
	@cmake --build $(3)
endef

all:
	$(call build,,release,build)

example: all
	@scripts/in-sandbox $(MONO) $(CURDIR)/build/examples/Tour.exe

example-database:
	$(call build,database,release,build)
	@scripts/with-database examples/procedures.sql scripts/in-sandbox $(MONO) $(CURDIR)/build/examples/Procedures.exe

test:
	$(call build,test database,release -DRAVELIN_TESTS=ON,build)
	@$(CTEST) --test-dir build

sanitize:
	$(call build,test database,sanitize,build/sanitize)
	@$(CTEST) --test-dir build/sanitize

lint:
	@scripts/install-packages build lint
	@cmake --preset release >/dev/null
	@scripts/lint

format:
	@scripts/install-packages lint
	@scripts/lint --fix-format

bench-build:
	$(call build,bench database,release -DRAVELIN_BENCH=ON,build)

bench: bench-build
	@$(MONO) build/bench/GetValue.exe | \
	    scripts/with-database tests/data/procedures.sql scripts/in-sandbox $(CURDIR)/build/bench/ravelin_bench

fuzz:
	$(call build,fuzz,fuzz,build/fuzz)
	@scripts/fuzz $(FUZZ_SECONDS) $(FUZZERS)

install: all
	DESTDIR=$(DESTDIR) cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build
