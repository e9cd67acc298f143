# The front door: a thin layer over CMake's presets, one per target and compiler.
MAKEFLAGS += --no-print-directory
PRESETS := x86_64-gcc x86_64-clang powerpc-gcc powerpc-clang
JOBS ?= $(shell nproc)

.PHONY: all check deps clean

all: deps
	@for p in $(PRESETS); do \
		[ -f build/$$p/CMakeCache.txt ] || cmake --preset $$p >build/$$p.configure.log 2>&1 \
			|| { cat build/$$p.configure.log; exit 1; }; \
		echo "== build: $$p"; \
		cmake --build --preset $$p -j $(JOBS) || exit 1; \
	done
	@for p in $(PRESETS); do echo "libkelo.a ($$p): build/$$p/lib/libkelo/libkelo.a"; done

deps:
	@mkdir -p build
	@bash tools/deps.sh build

check: all
	@bash tools/check.sh $(PRESETS)

clean:
	rm -rf build
