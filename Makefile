# A thin front over the CMake presets. Each target first installs the Debian packages that it lacks.

JOBS := $(shell nproc)
CTEST := ctest --output-on-failure --no-tests=error --parallel $(JOBS) --timeout 600

.PHONY: all test sanitize lint format clean
.NOTPARALLEL:

all:
	@scripts/install-packages build
	@cmake --preset release --log-level=WARNING >/dev/null
	@cmake --build build

test:
	@scripts/install-packages build test database
	@cmake --preset release -DRAVELIN_TESTS=ON >/dev/null
	@cmake --build build
	@$(CTEST) --test-dir build

sanitize:
	@scripts/install-packages build test database
	@cmake --preset sanitize >/dev/null
	@cmake --build build/sanitize
	@$(CTEST) --test-dir build/sanitize

lint:
	@scripts/install-packages build lint
	@cmake --preset release >/dev/null
	@scripts/lint

format:
	@scripts/install-packages lint
	@scripts/lint --fix-format

clean:
	rm -rf build
