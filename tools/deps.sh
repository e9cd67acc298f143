#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the named verbs need and the machine lacks,
# saying first what it installs; as another user than root, or with
# KELO_NO_INSTALL=1, it prints the apt-get line instead and fails.
# Usage: tools/deps.sh VERB...   (build, check, bench, fuzz, lint, install,
#                                 install-clang, prove, deb, check-debian13)
#   KELO_ARCHES="ARCH...": only those lines of the table (default: all)
set -eu

need=()
# A root whose apt lists were never fetched (as a container starts) knows
# no package, not even which Clang it would install.
may_install() { [ "$(id -u)" -eq 0 ] && [ -z "${KELO_NO_INSTALL:-}" ]; }
updated=""
retries=(-o Acquire::Retries=3) # a file that fails once is fetched again
if may_install && ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
	apt-get "${retries[@]}" update -qq && updated=1
fi
want() { # want PACKAGE TEST...: the package when the test fails
	local pkg=$1; shift
	"$@" >/dev/null 2>&1 || need+=("$pkg")
}
has() { command -v "$1"; }
table() { bash tools/arches.sh "$@" | awk -v only="${KELO_ARCHES:-}" 'only == "" || index(" " only " ", " " $1 " ")'; }
known() { # known PACKAGE...: the first that this release's apt has
	local p
	for p; do
		[ -n "$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v none)" ] &&
			{ echo "$p"; return; }
	done
	echo "$1"
}

for verb in "$@"; do
	case $verb in
	build|check|install|deb)
		want cmake has cmake
		want g++ has g++
		# Every cross architecture of the table: compiler and binutils.
		while read -r _ triplet emulator; do
			[ "$emulator" = - ] && continue
			want "g++-$triplet" has "$triplet-g++"
			want "binutils-$triplet" has "$triplet-objcopy"
		done < <(table)
		;;&
	build|check)
		want googletest test -f /usr/src/googletest/CMakeLists.txt
		want ccache has ccache # tools/build.sh compiles through it
		;;&
	build|check|install-clang)
		want clang has clang
		want lld has ld.lld
		clangs=1 # and, after these, a Clang for every architecture
		;;&
	build|check)
		# The user-mode emulator each cross architecture's tests run under.
		while read -r _ emulator; do
			[ "$emulator" = - ] || want qemu-user has "$emulator"
		done < <(table QEMU)
		;;&
	check)
		# The bare-metal images and the stock kernels boot under
		# their architecture's system emulator, the kernels from an
		# initramfs, with the kernel's objtool (libelf).
		while read -r _ emulator pkg; do
			[ "$emulator" = - ] || want "$pkg" has "$emulator"
		done < <(table BOOT QEMU_SYSTEM; table BOARD QEMU_SYSTEM)
		want cpio has cpio
		want dwarves has pahole # a module's BTF, where the kernel has it
		want kmod has modinfo # a module's version and symbol CRCs
		# libelf1, renamed libelf1t64 by Debian 13.
		want "$(known libelf1t64 libelf1)" bash -c "ldconfig -p | grep -q libelf.so.1"
		# Kernels built from Debian's source: its configuration
		# and build tools.
		if bash tools/arches.sh LINUX | grep -q ' source$'; then
			want flex has flex
			want bison has bison
			want bc has bc
			want xz-utils has xz
		fi
		;;&
	check|deb)
		# The Debian packages: built (configured by CMake), linted, and
		# installed in roots.
		want cmake has cmake
		want g++ has g++
		want dpkg-dev has dpkg-buildpackage
		want build-essential bash -c "dpkg-query -W -f='\${Status}' build-essential | grep -q 'ok installed'"
		want debhelper has dh
		want dh-dkms test -x /usr/bin/dh_dkms
		want lintian has lintian
		;;&
	check|prove|check-debian13)
		# The other release's kernels build their modules in a root of
		# their own; CBMC 6 proves the routine, the host's where its
		# release has it, else that of a Debian 13 root.
		want mmdebstrap has mmdebstrap
		want mount has mount # which mmdebstrap mounts the root's /dev with
		if apt-cache policy cbmc 2>/dev/null | grep -q -E 'Candidate: 6\.'; then
			want cbmc has cbmc
			want z3 has z3
		fi
		;;&
	check|lint)
		want clang-format has clang-format
		want clang-tidy has clang-tidy
		want cppcheck has cppcheck
		want mandoc has mandoc
		want groff-base has groff
		want bsdextrautils has col # the page as a reader sees it
		;;&
	check)
		want pkgconf has pkg-config
		want gpg has gpg # signs the root retry test's own archive
		want gpg-agent has gpg-agent # which makes gpg's keys
		;;&
	check|fuzz)
		want python3 has python3 # writes the fuzzer's seeds
		# The default Clang's own fuzzer and sanitizer run-times:
		# whether a fuzzer links says so, whatever their layout.
		want clang has clang
		major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
		[ -n "$major" ] || major=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9]*\)$/\1/p' | head -n 1)
		# Unknown only where nothing may be installed: asked for once Clang is.
		[ -z "$major" ] || want "libclang-rt-$major-dev" bash -c "echo 'int LLVMFuzzerTestOneInput(const char *d, unsigned long n) { return d[0] == (char)n; }' |
			clang -x c -fsanitize=fuzzer - -o /dev/null"
		want valgrind has valgrind
		;;&
	check|bench)
		# The bench's report written again from its results, as
		# CONTRIBUTING.md shows (documented_commands), draws its plots.
		want gnuplot-nox has gnuplot
		;;&
	check|kunit)
		# kunit.py builds its kernels with the host's compiler and
		# Debian's cross compilers, from Debian's source; objtool, which
		# x86 builds, needs libelf's headers.
		want python3 has python3
		want flex has flex
		want bison has bison
		want bc has bc
		want libelf-dev test -f /usr/include/libelf.h
		;;&
	kunit)
		# 6.12's kunit.py makes all, which for 32-bit PowerPC's board
		# is U-Boot images too.
		want u-boot-tools has mkimage
		while read -r _ emulator pkg; do
			[ "$emulator" = - ] || want "$pkg" has "$emulator"
		done < <(table BOOT QEMU_SYSTEM)
		;;&
	bench)
		want libbenchmark-dev test -f /usr/include/benchmark/benchmark.h
		want mawk has mawk
		;;&
	*) ;;
	esac
done

release=$(. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}") || true
get() { # get: the packages of need, then need is empty
	[ ${#need[@]} -eq 0 ] && return
	mapfile -t need < <(printf '%s\n' "${need[@]}" | sort -u)
	if ! may_install; then
		echo "missing packages ${need[*]}; as root run: apt-get update && apt-get install -y --no-install-recommends ${need[*]}" >&2
		exit 1
	fi
	echo "installing ${#need[@]} Debian packages (KELO_NO_INSTALL=1 to be asked instead): ${need[*]}"
	export DEBIAN_FRONTEND=noninteractive
	[ -n "$updated" ] || apt-get "${retries[@]}" update -qq
	updated=1
	local p lacks=()
	for p in "${need[@]}"; do
		apt-cache show "$p" >/dev/null 2>&1 || lacks+=("$p")
	done
	[ ${#lacks[@]} -eq 0 ] || { echo "${release:-this release} has no package ${lacks[*]}" >&2; exit 1; }
	# dpkg's own reason (a full disk, a failed script) goes to stdout.
	local log
	log=$(mktemp)
	if ! apt-get "${retries[@]}" install -y -qq --no-install-recommends "${need[@]}" >"$log" 2>&1; then
		echo "installing on ${release:-this release} failed: $(grep -m 1 -E '^(dpkg: |E: )' -A 1 "$log" | tr '\n' ' ')" >&2
		rm -f "$log"
		exit 1
	fi
	rm -f "$log"
	need=()
}
get
# Each architecture's Clang (tools/clang.sh): where none installed takes its
# flags, the next newer one the release has, until one does.
if [ -n "${clangs:-}" ]; then
	for arch in $(table | cut -d' ' -f1); do
		while ! bash tools/clang.sh "$arch" >/dev/null 2>&1; do
			need=("$(bash tools/clang.sh --next "$arch")") || exit 1
			get
		done
	done
fi
