# SPDX-License-Identifier: MIT
# The front door: a thin layer over CMake's presets, one per target and compiler.
MAKEFLAGS += --no-print-directory

# The library's targets, every architecture of cmake/arches.cmake with each
# compiler, and the sanitized host builds that only test.
ARCHES := $(shell bash tools/arches.sh | cut -d' ' -f1)
PRESETS := $(foreach a,$(ARCHES),$(a)-gcc $(a)-clang)
SANITIZED := x86_64-gcc-asan x86_64-clang-asan x86_64-clang-tsan
FUZZ_SECONDS ?= 600
# What make install lays out: one build per target triplet, or the presets
# named in TARGETS.
TARGETS ?= $(foreach a,$(ARCHES),$(a)-gcc)
PREFIX ?= /usr/local
# When this make began, for make check's wall time.
export KELO_MAKE_START := $(shell date +%s)

.PHONY: all check check-debian13 lint fuzz bench prove kunit install deb tree clean test help

#> all             installs what is missing, builds every target (the default)
# Installs what the tests need too, so that configuring finds every tool.
all:
	@bash tools/deps.sh build check
	@bash tools/build.sh $(PRESETS)
	@for p in $(PRESETS); do echo "libkelo.a ($$p): build/$$p/lib/libkelo/libkelo.a"; done

#> check           builds, then runs every test on every target
check: all lint
	@# A kernel that cannot be had fails its own tests, with the reason.
	-@bash tools/kernels.sh
	@bash tools/build.sh $(SANITIZED)
	@bash tools/check.sh $(PRESETS) $(SANITIZED)

# The README's two commands again, in a fresh Debian 13 root cloned from
# HEAD, sharing only the kernel cache and the packages downloaded.
#> check-debian13  the two commands again in a fresh Debian 13 root
check-debian13:
	@bash tools/deps.sh check-debian13
	@bash tools/check-debian13.sh

#> lint            clang-format, clang-tidy, cppcheck, the presets, the manual page, architecture lists
lint:
	@bash tools/deps.sh build lint
	@bash tools/build.sh x86_64-clang >/dev/null
	@bash tools/lint.sh build/x86_64-clang

# The long run, on every core; what it finds stays in build/fuzz/.
#> fuzz            libFuzzer on every core for FUZZ_SECONDS (600)
fuzz:
	@bash tools/deps.sh fuzz
	@bash tools/build.sh x86_64-clang-asan
	@bash fuzz/run.sh build/x86_64-clang-asan/fuzz/strpbrk_fuzz build/x86_64-clang-asan/fuzz/seeds build/fuzz \
		-fork=$$(nproc) -max_total_time=$(FUZZ_SECONDS) -ignore_crashes=0

# Exact instruction counts on every architecture, host timings, fits, plots.
#> bench           instruction counts on every architecture, host timings, bench/results/
bench:
	@bash tools/deps.sh build bench
	@bash tools/bench.sh

# The proof in every architecture's data model, to longer bounds than make
# check's, as far as PROVE_MINUTES (default 30) allow.
#> prove           CBMC in every data model, then longer bounds, for PROVE_MINUTES (30)
prove:
	@bash tools/deps.sh prove
	@bash tools/kernels.sh root 13
	@bash tools/prove-all.sh

# kunit.py on Debian's 6.1 and 6.12 sources, UML and every architecture.
#> kunit           [KUNIT_ARCH=<arch>...] [KUNIT_GEN=6.1|6.12] [KDIR=<tree>]: the KUnit suite through kunit.py
kunit:
	@bash tools/deps.sh kunit
	@KUNIT_GEN="$(KUNIT_GEN)" KDIR="$(KDIR)" bash tools/kunit.sh $(KUNIT_ARCH)

# Builds only what it installs, without tests, and installs no package.
#> install         PREFIX=... [DESTDIR=...] [TARGETS=<preset>...]: the library, no tests
install:
	@DESTDIR="$(DESTDIR)" bash tools/install.sh "$(PREFIX)" $(TARGETS)

# The Debian packages, under build/deb/, checked by lintian.
#> deb             kelo-dkms, libkelo-dev, libkelo-cross-dev in build/deb/, lintian-clean
deb:
	@bash tools/deps.sh deb
	@bash tools/deb.sh build/deb

# libkelo into a kernel's own source tree as lib/kelo/, or out of it.
#> tree            KDIR=<kernel source> [UNDO=1]: libkelo into that tree as lib/kelo/ (or out)
tree:
	@bash tools/tree.sh $(if $(UNDO),undo,add) "$(KDIR)"

#> clean           removes build/
clean:
	rm -rf build

#> test            T=<preset> [R=<regex>]: one target's tests, built first
test:
	@[ -n "$(T)" ] || { echo "make test T=<preset> [R=<regex>]; the presets: $(PRESETS) $(SANITIZED)"; exit 1; }
	@bash tools/build.sh $(T)
	@CTEST_PARALLEL_LEVEL=$${CTEST_PARALLEL_LEVEL:-$$(nproc)} ctest --preset $(T) $(if $(R),-R '$(R)')

#> help            this list
help:
	@sed -n 's/^#> /make /p' Makefile
