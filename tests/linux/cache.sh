#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The kernel cache under faults, on caches of its own:
# - every step that fails says why in one line: a fetch, an unpack on a full
#   disk, a root in a chroot whose / is no mount point, a build, and kbuild
#   (each with a stand-in that fails that way);
# - two runs of tools/kernels.sh at once on one fresh cache both succeed,
#   and the kernel is fetched once and then used by both;
# - a run killed while downloading or unpacking, or while building (a
#   stand-in build), leaves the cache so that the next run redoes that step
#   and no more;
# - a kernel built from a checkout whose routine is edited meanwhile is
#   stored under the key of what it was built from, and built again next.
# Usage: cache.sh SRC WORK   (downloads one stock kernel of the host's release)
set -u
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/bin"
failures=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; failures=$((failures + 1)); }
kernels() { KELO_KERNEL_CACHE=$1 bash "$src/tools/kernels.sh" "${@:2}" 2>&1; }
# stand_in NAME SCRIPT: a command of that name first on PATH for one call.
stand_in() { printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1" && chmod +x "$work/bin/$1"; }
# The host's own release needs no root: a stock kernel of it.
if bash "$src/tools/in-debian.sh" --native 13; then
	arch=armhf folder=debian13-$(bash "$src/tools/arches.sh" DEBIAN | awk '$1 == "armhf" {print $2}')
else
	arch=i686 folder=$(bash "$src/tools/arches.sh" DEBIAN | awk '$1 == "i686" {print $2}')
fi

# Two runs at once on a fresh cache.
c=$work/cache
kernels "$c" "$folder" >"$work/a.log" &
a=$!
kernels "$c" "$folder" >"$work/b.log" &
b=$!
wait $a && wait $b || bad "two runs at once: $(cat "$work/a.log" "$work/b.log" | grep FAILED | head -n 1)"
sed 's/^/  a: /' "$work/a.log"
sed 's/^/  b: /' "$work/b.log"
downloads=$(cat "$work/a.log" "$work/b.log" | grep -c ": downloading ")
listing() { (cd "$c" && find . -path ./apt -prune -o -type f ! -name '*.lock' -print | sort | xargs sha256sum); }
before=$(listing)
kernels "$c" "$folder" >"$work/c.log"
if [ "$downloads" -eq 1 ] && grep -q "(cached, " "$work/c.log" && [ "$(listing)" = "$before" ] &&
	grep -q -F 'waiting for another run' "$work/a.log" "$work/b.log"; then
	ok "two runs at once: one downloaded, the other waited and took it; a third finds it cached, the cache unchanged"
else
	bad "two runs at once: $downloads downloads; a third: $(tail -n 1 "$work/c.log")"
fi

# killed WHEN LOG: a run stopped (SIGKILL, its whole group) once it says
# WHEN, or once the file WHEN is there.
killed() {
	local when=$1 log=$2 pid i
	setsid bash -c 'KELO_KERNEL_CACHE=$1 exec bash "$2/tools/kernels.sh" "$3"' - "$c" "$src" "$folder" >"$log" 2>&1 &
	pid=$!
	sleep 0.2 # its own process group by then
	for ((i = 0; i < 600; i++)); do
		if [[ $when == /* ]]; then [ -e "$when" ] && break; else grep -q -F "$when" "$log" && break; fi
		sleep 0.1
	done
	kill -9 -- -"$pid" 2>/dev/null
	wait "$pid" 2>/dev/null
}
dir=$c/$folder
rm -rf "$dir/debs" "$dir/complete"
killed ": downloading " "$work/kill1.log"
kernels "$c" "$folder" >"$work/after1.log"
if grep -q ": downloading " "$work/after1.log" && grep -q "(fetched, " "$work/after1.log" && [ -f "$dir/complete" ]; then
	ok "killed while downloading: the next run downloaded again and finished"
else
	bad "killed while downloading: then $(tail -n 1 "$work/after1.log")"
fi
rm -f "$dir/complete"
killed ": unpacking" "$work/kill2.log"
[ ! -f "$dir/complete" ] || bad "killed while unpacking, and the kernel is marked complete"
kernels "$c" "$folder" >"$work/after2.log"
if grep -q "downloaded before are current" "$work/after2.log" && ! grep -q ": downloading " "$work/after2.log" &&
	grep -q ": unpacking" "$work/after2.log" && grep -q "(fetched, " "$work/after2.log"; then
	ok "killed while unpacking: the next run kept the downloads and unpacked again"
else
	bad "killed while unpacking: then $(tail -n 1 "$work/after2.log")"
fi

# An unpack on a full disk, and a fetch that cannot reach the archive.
rm -f "$dir/complete"
stand_in dpkg-deb 'echo "dpkg-deb: error: failed to write ./boot/vmlinuz (No space left on device)" >&2; exit 2'
PATH=$work/bin:$PATH kernels "$c" "$folder" >"$work/full.log"
rm -f "$work/bin/dpkg-deb"
if grep -q -E "FAILED: the disk is full \(.*No space left on device.*\): free space there" "$work/full.log" &&
	grep -q -F 'the disk is full' "$dir/error"; then
	ok "$(grep -m 1 -o 'FAILED: .*' "$work/full.log")"
else
	bad "a full disk: $(tail -n 1 "$work/full.log")"
fi
stand_in apt-get '[ "$1" = indextargets ] && exec /usr/bin/apt-get "$@"
echo "E: Failed to fetch http://archive.invalid/dists/bookworm/InRelease  Could not resolve host" >&2; exit 100'
PATH=$work/bin:$PATH kernels "$work/cache-offline" "$folder" >"$work/offline.log"
rm -f "$work/bin/apt-get"
grep -q -E "FAILED: E: Failed to fetch .*Could not resolve" "$work/offline.log" &&
	ok "$(grep -m 1 -o 'FAILED: .*' "$work/offline.log")" || bad "an archive out of reach: $(tail -n 1 "$work/offline.log")"

# A root where mount namespaces cannot be made.
other=12
bash "$src/tools/in-debian.sh" --native 12 && other=13
stand_in mmdebstrap 'echo "unshare: cannot change root filesystem propagation: Invalid argument" >&2; exit 1'
PATH=$work/bin:$PATH kernels "$work/cache-root" root "$other" >"$work/root.log"
rm -f "$work/bin/mmdebstrap"
grep -q -F "no Debian $other root: this root is not a mount point" "$work/root.log" &&
	ok "$(grep -m 1 'no Debian' "$work/root.log")" || bad "a root: $(tail -n 1 "$work/root.log")"

# A kernel built from source, on a stand-in source tree and make: a build
# that fails says why; one killed is built again, and only then complete.
source_arch=$(bash "$src/tools/arches.sh" LINUX | awk '$2 == "source" {print $1; exit}')
if [ -n "$source_arch" ] && bash "$src/tools/in-debian.sh" --native 12; then
	s=$work/cache-source/source
	mkdir -p "$s/debs" "$s/linux-source-6.1/lib"
	# What tools/tree.sh asks of a kernel tree before it adds libkelo.
	touch "$s/linux-source-6.1/Makefile" "$s/linux-source-6.1/lib/Kconfig" "$s/linux-source-6.1/lib/Makefile"
	echo stand-in >"$s/debs/linux-source.deb"
	(cd "$s/debs" && sha256sum linux-source.deb) >"$s/SHA256SUMS"
	echo 6.1-stand-in >"$s/version"
	touch "$s/complete"
	# allnoconfig writes the fragment as the configuration; a build writes
	# the release and the image, after BUILD_DELAY seconds, or fails.
	stand_in make 'o=; t=; for a; do case $a in O=*) o=${a#O=} ;; KCONFIG_ALLCONFIG=*) cp "${a#*=}" "$o/.config"; exit 0 ;; esac; done
[ -z "$BUILD_FAIL" ] || { echo "drivers/tty/serial/8250/8250_core.c:12: error: stand-in" >&2; echo "make: *** [Makefile:2006: .] Error 2" >&2; exit 2; }
sleep "${BUILD_DELAY:-0}"; mkdir -p "$o/include/config" "$o/arch/riscv/boot"; echo 6.1.0-stand-in >"$o/include/config/kernel.release"
touch "$o/vmlinux" "$o/arch/riscv/boot/Image"; echo "  CC      stand-in"'
	export PATH=$work/bin:$PATH
	BUILD_FAIL=1 kernels "$work/cache-source" "$source_arch" >"$work/build-fail.log"
	grep -q -F "FAILED: drivers/tty/serial/8250/8250_core.c:12: error: stand-in" "$work/build-fail.log" &&
		ok "$(grep -m 1 -o 'FAILED: .*' "$work/build-fail.log")" || bad "a failed build: $(tail -n 1 "$work/build-fail.log")"
	c=$work/cache-source folder=$source_arch
	rm -rf "${c:?}/$source_arch"
	export BUILD_FAIL="" BUILD_DELAY=30
	killed "$c/$source_arch/build/.config" "$work/kill3.log"
	BUILD_DELAY=0
	[ ! -f "$c/$source_arch/complete" ] || bad "killed while building, and the kernel is marked complete"
	kernels "$c" "$source_arch" >"$work/after3.log"
	grep -q "(built, " "$work/after3.log" && [ -f "$c/$source_arch/complete" ] &&
		ok "killed while building: the next run built it again, and only then marked it complete" ||
		bad "killed while building: then $(tail -n 1 "$work/after3.log")"
	# The routine edited while a build runs, in a checkout of its own: the
	# kernel is stored under the key of what it was built from.
	co=$work/checkout routine=common/lib/libc/string/strpbrk.cpp
	mkdir -p "$co"
	(cd "$src" && cp -r --parents tools cmake common sys examples tests/linux "$co/")
	before=$(KELO_KERNEL_CACHE=$c bash "$co/tools/kernels.sh" key "$source_arch")
	rm -rf "${c:?}/$source_arch"
	BUILD_DELAY=5 KELO_KERNEL_CACHE=$c bash "$co/tools/kernels.sh" "$source_arch" >"$work/edited.log" 2>&1 &
	pid=$!
	for ((i = 0; i < 300; i++)); do [ -e "$c/$source_arch/build/.config" ] && break; sleep 0.1; done
	echo '/* edited while the kernel builds */' >>"$co/$routine"
	wait "$pid"
	after=$(KELO_KERNEL_CACHE=$c bash "$co/tools/kernels.sh" key "$source_arch")
	if grep -q "(built, " "$work/edited.log" && [ "$(cat "$c/$source_arch/key")" = "$before" ] &&
		[ "$before" != "$after" ] && cmp -s "$src/$routine" "$c/source/kelo/lib/kelo/$routine"; then
		ok "the routine edited while a kernel builds: it is stored under the key of what it was built from"
	else
		bad "the routine edited while a kernel builds: stored $(cat "$c/$source_arch/key" 2>/dev/null), built from $before, now $after"
	fi
	KELO_KERNEL_CACHE=$c bash "$co/tools/kernels.sh" "$source_arch" >"$work/rebuilt.log" 2>&1
	grep -q "(built, " "$work/rebuilt.log" && cmp -s "$co/$routine" "$c/source/kelo/lib/kelo/$routine" &&
		ok "the next run builds the edited routine" || bad "after the edit: $(tail -n 1 "$work/rebuilt.log")"
	rm -f "$work/bin/make"
fi

# kbuild, where the Debian root cannot be entered: a stand-in in-debian.sh.
fake=$work/src
mkdir -p "$fake/tools" "$fake/tests/linux" "$fake/examples"
cp -r "$src/sys" "$fake/"
cp -r "$src/examples/linux" "$fake/examples/"
cp "$src/tests/linux/kelo_test.c" "$src/tests/linux/kelo_checks.h" "$src/tests/linux/kelo_kunit.c" "$fake/tests/linux/"
cp "$src/tools/why.sh" "$fake/tools/"
printf '#!/bin/sh\n[ "$1" = --native ] && exit 1\necho "unshare: cannot change root filesystem propagation: Invalid argument" >&2\nexit 1\n' >"$fake/tools/in-debian.sh"
k=$work/cache-kbuild/chrooted
mkdir -p "$k/tree"
echo 6.1.0-stand-in >"$k/release"
echo "$k/tree" >"$k/headers"
echo 13 >"$k/generation"
touch "$k/complete"
echo '!<arch>' >"$work/empty.a"
out=$(KELO_KERNEL_CACHE=$work/cache-kbuild bash "$src/tests/linux/run.sh" archive="$work/empty.a" init=/bin/true \
	src="$fake" arch=x kernel=chrooted kbuild=x boot=false console=x 2>&1)
grep -q -F "FAILED: kbuild: this root is not a mount point" <<<"$out" &&
	ok "$(grep -m 1 'FAILED: kbuild' <<<"$out")" || bad "kbuild: $(tail -n 1 <<<"$out")"

[ $failures -eq 0 ] && rm -rf "$work"
echo "covered: kernel cache: two runs at once, 3 killed steps, an edit during a build, 5 failures each with its reason (fetch, unpack, root, build, kbuild)"
[ $failures -eq 0 ]
