#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Links an archive into a module with a kernel's own kbuild, the way
# examples/linux/ shows (whose Kbuild checks the archive's object first), and
# loads it from an initramfs under QEMU.
# Usage: run.sh NAME=VALUE...  with archive, init (a static init for the
#   initramfs), src (this tree), arch, kernel (its folder in the kernel
#   cache), kbuild, cross (compiler prefix, or empty), boot (emulator and
#   machine), console, cpus, and optionally append (more of the kernel's
#   command line), thunks=1 (the kernel must have patched its call-depth
#   thunk into the padding in front of the routine), marker (the kernel
#   flavour's marker, as a file), planted=flavour, planted=objtool,
#   planted=load or planted=boot: the archive has a fault that this step
#   must catch (the example's check, objtool, the loader, the boot), and
#   the run passes only if it does; tree=DIR (the DKMS tree): the same boot
#   also loads kelo.ko built from it by this kernel's kbuild, which exports
#   the routine, and the suite again as a module that only calls it.
#   Exits 77, CTest's skip, where the kernel does not exist.
set -u
planted="" cross="" cpus=4 append="" thunks="" retried="" tree="" intree=""
for arg; do declare -- "$arg"; done
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}/$kernel
# Shared with other runs, while tools/kernels.sh waits to change the kernel.
if [ -d "$cache" ]; then
	exec {held}>>"$cache.lock"
	flock -s "$held"
fi
if [ -f "$cache/missing" ]; then
	echo "SKIPPED: $(cat "$cache/missing")"
	exit 77
fi
if [ ! -f "$cache/complete" ]; then
	echo "FAILED: no kernel in $cache: $(cat "$cache/error" 2>/dev/null || echo "run tools/kernels.sh $arch")"
	exit 1
fi
# A kernel built from source must have been built from what is here now.
if [ -f "$cache/key" ] && [ "$(cat "$cache/key")" != "$(bash "$src/tools/kernels.sh" key "$arch")" ]; then
	echo "FAILED: the kernel in $cache is stale: run tools/kernels.sh $arch"
	exit 1
fi
release=$(cat "$cache/release")
headers=$(cat "$cache/headers")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The module is built by the kernel's own release (tools/in-debian.sh): where
# that is not the host, in its root, which sees only the kernel cache.
gen=$(cat "$cache/generation")
mod=$tmp/module
if ! bash "$src/tools/in-debian.sh" --native "$gen"; then
	mkdir -p "$cache/../tmp"
	mod=$(mktemp -d -p "$(cd "$cache/../tmp" && pwd)")
	trap 'rm -rf "$tmp" "$mod"' EXIT
fi
inroot() { bash "$src/tools/in-debian.sh" "$gen" "$@"; }

failures=()
fail() { echo "FAILED: $*"; failures+=("$*"); }
# With a plant, the run passes only if the step so far found a fault, and
# a boot's other suites found none: the planted module's is the only one
# that may fail.
plant_caught() {
	[ ${#failures[@]} -gt 0 ] || { echo "FAILED: the planted fault was not caught"; exit 1; }
	local others
	others=$(others_failed)
	[ -z "$others" ] || { echo "FAILED: the planted fault was caught, but $others"; exit 1; }
	echo "ok: the planted fault was caught"
	exit 0
}
# Every suite's verdict is KTAP's, as kunit.py parse reads it, of the tree
# of the kernel's own source or its generation's: the console cut into its
# KTAP documents, each named by its first suite.
declare -A verdict=() docs=()
ktap_read() {
	local doc name out rc tool
	tool=$(dirname "$cache")/source$([ "$gen" = 13 ] && echo 13)/linux-source-*/tools/testing/kunit/kunit.py
	[ ! -f "$headers/source/tools/testing/kunit/kunit.py" ] || tool=$headers/source/tools/testing/kunit/kunit.py
	tool=$(echo $tool)
	[ -f "$tool" ] || { fail "no kunit.py to read the suites' KTAP: run tools/kernels.sh"; return; }
	rm -rf "$tmp/ktap"
	mkdir -p "$tmp/ktap"
	awk -v dir="$tmp/ktap" '{ l = $0; sub(/^\[ *[0-9.]+\] /, "", l) } l == "KTAP version 1" { n++ }
		n { print > (dir "/" n) }' "$tmp/console.log"
	for doc in "$tmp/ktap"/*; do
		[ -f "$doc" ] || continue
		name=$(sed -n -E 's/^(\[ *[0-9.]+\] )? *# Subtest: ([A-Za-z0-9_]+).*/\2/p' "$doc" | head -n 1)
		out=$(python3 "$tool" parse "$doc" 2>&1)
		rc=$?
		verdict[$name]="$([ $rc -eq 0 ] && echo passed || echo failed): $(grep -o -E 'Testing complete\..*' <<<"$out" | tail -n 1)"
		docs[$name]=$doc
		[ $rc -eq 0 ] || grep -E '\[(FAILED|CRASHED)\]|# ' <<<"$out" | head -n 20
	done
}
others_failed() { # what failed on the console but the planted module's suite
	local name
	[ -f "$tmp/console.log" ] || return 0
	[ ${#verdict[@]} -gt 0 ] || ktap_read >/dev/null
	for name in "${!verdict[@]}"; do
		[ "$name" = "$shipped" ] || [ "${verdict[$name]#passed}" != "${verdict[$name]}" ] ||
			echo "the suite $name: ${verdict[$name]}"
	done
	[ -z "$intree" ] || [ -n "${verdict[libkelo]:-}" ] || echo "the built-in KUnit suite gave no verdict"
	sed -n -E 's/.*kelo: strpbrk: ([0-9]+) calls from the kernel, ([1-9][0-9]*) mismatches$/the kernel'"'"'s strpbrk: \2 of \1 calls differ/p' "$tmp/console.log"
}

# The module: the example's Kbuild and kernel routines, the test's main;
# beside kelo.ko from source, under a name of its own.
shipped=kelo
[ -z "$tree" ] || shipped=kelo_shipped
mkdir -p "$mod"
cp "$src/examples/linux/Kbuild" "$src/examples/linux/kelo-cxx.mk" "$src/examples/linux/libkern.c" \
	"$src/tests/linux/kelo_test.c" "$src/tests/linux/kelo_checks.h" "$mod/"
cp -r "$src/sys" "$mod/include"
object=$(ar t "$archive" | head -n 1)
ar p "$archive" "$object" >"$mod/kelons.o_shipped"
# An archive planted for objtool or the loader to catch gets the kernel
# flavour's marker, so that the example's own check lets it through.
if [ "$planted" = objtool ] || [ "$planted" = load ]; then
	"${cross}objcopy" --add-section .kelo.flavour="$marker" \
		--set-section-flags .kelo.flavour=readonly "$mod/kelons.o_shipped"
fi
module_build() { inroot make -C "$headers" ARCH="$kbuild" CROSS_COMPILE="$cross" V=1 "$@" modules; }
# A kernel built without debug information (the small ones built here)
# gives the objects compared -g, so that they record their flags.
debug=()
[ -z "$tree" ] || grep -q -x CONFIG_DEBUG_INFO=y "$headers/include/config/auto.conf" || debug=(KCFLAGS=-g)
if ! module_build M="$mod" "${debug[@]}" KELO_MODULE=$shipped KELO_MAIN=kelo_test KELO_INCLUDE="$mod/include" >"$tmp/kbuild.log" 2>&1; then
	refused=$(grep -m 1 -E '^/[^ ]*kelons\.o_shipped: not the libkelo kernel flavour' "$tmp/kbuild.log")
	if [ "$planted" = flavour ] && [ -n "$refused" ]; then
		echo "ok: the example refused it: ${refused#"$mod/"}"
		exit 0
	fi
	# The example's own objtool run, where kbuild checks objects one by one.
	if [ "$planted" = objtool ] && grep -q 'kelons.checked.o: warning: objtool: ' "$tmp/kbuild.log"; then
		grep -o 'warning: objtool: .*' "$tmp/kbuild.log" | sort | uniq -c | head -n 8
		echo "ok: the planted fault was caught: the example's objtool refused it"
		exit 0
	fi
	cat "$tmp/kbuild.log"
	echo "FAILED: kbuild: $(bash "$src/tools/why.sh" "$tmp/kbuild.log")"
	exit 1
fi
if [ "$planted" = flavour ]; then
	echo "FAILED: the example took $(basename "$archive")'s $object for the kernel flavour"
	exit 1
fi
echo "ok: kbuild of $release linked $(basename "$archive")'s $object"

# objtool as kbuild ran it: where it checks objects one by one, the
# example's Kbuild ran it over ours, as it did over the module's own, and
# kbuild failed had it said anything; where it checks the linked module,
# the archive's code is in it.
objtool=$(grep -o -E "[^ ;]*/objtool [^;]* [^ ]*($shipped|kelo_test)\\.o" "$tmp/kbuild.log" | tail -n 1)
if [ -z "$objtool" ] && [ "$planted" = objtool ]; then
	echo "FAILED: kbuild ran no objtool"
	exit 1
elif [ -n "$objtool" ]; then
	read -r -a words <<<"$objtool"
	args="${words[*]:1:${#words[@]}-2}"
	if [[ ${words[-1]} == */$shipped.o ]]; then
		grep -F 'objtool: ' "$tmp/kbuild.log" >"$tmp/objtool.log"
	elif grep -q -E '/objtool [^;]* --module [^ ]*kelons\.checked\.o' "$tmp/kbuild.log"; then
		: >"$tmp/objtool.log"
	else
		fail "the example's Kbuild ran no objtool over the archive's object"
	fi
	if [ -s "$tmp/objtool.log" ]; then
		sed -E "s|^[^ ]*$shipped\\.o: ||" "$tmp/objtool.log" | sort | uniq -c | head -n 8
		fail "objtool $args"
	else
		echo "ok: objtool $args reports nothing"
	fi
	[ "$planted" = objtool ] && plant_caught
fi

mkdir -p "$tmp/initramfs/dev" "$tmp/initramfs/sys"
cp "$init" "$tmp/initramfs/init"
cp "$mod/$shipped.ko" "$tmp/initramfs/"
echo "/$shipped.ko" >"$tmp/initramfs/order"
suites=($shipped)

# The shipped flavour against the flags Debian 12's kernel gives a C
# object of the module (GCC, as the kernels are built, records them).
if [ -n "$tree" ] && [ "$gen" = 12 ]; then
	bash "$src/tests/linux/flavour-flags.sh" "$mod/libkern.o" "$mod/kelons.o_shipped" "$arch" "$cross" "$src/cmake/kernel-left-out.txt" ||
		fail "the shipped flavour lacks what this kernel asks of every module"
fi

# kelo.ko from the DKMS tree, by this kernel's kbuild and compiler, with
# what the kernel's configuration asks of its code; then a module that only
# calls it, linked through its Module.symvers.
if [ -n "$tree" ]; then
	exp=$mod/export user=$mod/user
	cp -r "$tree" "$exp"
	if ! module_build M="$exp" "${debug[@]}" >"$tmp/export.log" 2>&1; then
		cat "$tmp/export.log"
		echo "FAILED: kbuild from source: $(bash "$src/tools/why.sh" "$tmp/export.log")"
		exit 1
	fi
	mkdir -p "$user"
	cp "$src/tests/linux/kelo_test.c" "$src/tests/linux/kelo_checks.h" "$user/"
	cp -r "$src/sys" "$user/include"
	printf '%s\n' 'obj-m := kelo_test.o' 'ccflags-y := -I$(src)/include' >"$user/Kbuild"
	if ! module_build M="$user" KBUILD_EXTRA_SYMBOLS="$exp/Module.symvers" >"$tmp/user.log" 2>&1; then
		cat "$tmp/user.log"
		echo "FAILED: kbuild of a module that calls kelo.ko: $(bash "$src/tools/why.sh" "$tmp/user.log")"
		exit 1
	fi
	grep -q 'WARNING: modpost: .*kelons_strpbrk' "$tmp/user.log" && fail "modpost: $(grep -m 1 'WARNING: modpost: .*kelons_strpbrk' "$tmp/user.log")"
	bash "$src/tests/linux/features.sh" "$exp/libkern.o" "$exp/kelons.o" "$headers/include/config/auto.conf" "$cross" ||
		fail "kelo.ko's routine lacks what the kernel asks"
	version=$(sed -n 's/^#define KELO_VERSION_STRING "\(.*\)"$/\1/p' "$src/sys/lib/libkern/libkern.h")
	got=$(modinfo -F version "$exp/kelo.ko")
	[ "$got" = "$version" ] || fail "modinfo: version $got, not $version"
	# Under CONFIG_MODVERSIONS the caller carries the export's CRC.
	if grep -q -x CONFIG_MODVERSIONS=y "$headers/include/config/auto.conf"; then
		crc=$(awk '$2 == "kelons_strpbrk" {print $1}' "$exp/Module.symvers")
		if modprobe --dump-modversions "$user/kelo_test.ko" | grep -q -x -i -P "$crc\tkelons_strpbrk"; then
			echo "modversions: kelo_test.ko carries kelons_strpbrk's CRC $crc"
		else
			fail "kelo_test.ko does not carry kelons_strpbrk's CRC $crc"
		fi
	fi
	cp "$exp/kelo.ko" "$user/kelo_test.ko" "$tmp/initramfs/"
	printf '%s\n' /kelo.ko /kelo_test.ko >>"$tmp/initramfs/order"
	suites+=(kelo_test)
fi
(cd "$tmp/initramfs" && find . | cpio -o -H newc --quiet) >"$tmp/initramfs.cpio"

# A kernel with libkelo in its own tree (tools/tree.sh, as tools/kernels.sh
# builds those from source): its strpbrk is the library's, each call
# checked; boot parameters that the kernel splits with strsep, and so
# strpbrk, make calls before init, init's mounts after it.
if grep -q -x CONFIG_KELO_STRPBRK_CHECK=y "$headers/include/config/auto.conf"; then
	intree=1
	# KUnit prints its KTAP at the info level.
	append+=" initcall_blacklist=kelo_none,kelo_none_either loglevel=7"
	symbols=$("${cross}nm" "$headers/vmlinux" | awk '$2 == "T" {n = $3; sub(/^\./, "", n)}
		$2 == "T" && (n == "strpbrk" || n == "kelons_strpbrk") {print n}' | sort | xargs)
	echo "vmlinux: defines $symbols"
	[ "$symbols" = "kelons_strpbrk strpbrk" ] || fail "vmlinux does not define both strpbrk and kelons_strpbrk: ${symbols:-neither}"
	grep -q -x CONFIG_KELO_KUNIT_TEST=y "$headers/include/config/auto.conf" && suites+=(libkelo)
fi

# loglevel=6 puts notices on the console too (the suites' verdicts). Any
# oops, warning or soft lockup panics, and a panic powers off; a hang ends
# at the timeout.
read -r -a qemu <<<"$boot"
# A kernel has 150 s to start init, which says so at once, and 300 s in all;
# an emulator that then ignores the signal is killed 10 s later.
boot() {
	local pid i
	stalled=""
	: >"$tmp/console.raw"
	timeout -k 10 300 "${qemu[@]}" -m 1024 -smp "$cpus" -nographic -no-reboot -nic none \
		-kernel "$(cat "$cache/image")" -initrd "$tmp/initramfs.cpio" \
		-append "console=$console loglevel=6 panic=-1 oops=panic panic_on_warn=1 softlockup_panic=1 $append" \
		</dev/null >"$tmp/console.raw" 2>&1 &
	pid=$!
	for ((i = 0; i < 150; i++)); do
		grep -q -a '^init: started' "$tmp/console.raw" && break
		kill -0 "$pid" 2>/dev/null || break
		sleep 1
	done
	grep -q -a '^init: started' "$tmp/console.raw" || kill "$pid" 2>/dev/null
	# Init powers off as soon as it has loaded the modules: a guest still
	# up 60 s later has stalled in the emulator's power-off (s390x, on two
	# busy cores), after the modules' verdicts.
	while kill -0 "$pid" 2>/dev/null && ! grep -q -a '^init: done' "$tmp/console.raw"; do
		sleep 1
	done
	for ((i = 0; i < 60; i++)); do
		kill -0 "$pid" 2>/dev/null || break
		sleep 1
	done
	if kill -0 "$pid" 2>/dev/null; then
		stalled=1
		kill "$pid"
	fi
	wait "$pid"
	status=$?
	tr -d '\r' <"$tmp/console.raw" >"$tmp/console.log"
}
boot
# Software emulation now and then kills or stalls a kernel before it runs
# init; that boot, which never saw the module, may be tried once more.
if ! grep -q '^init: started' "$tmp/console.log" && [ "$status" -ne 126 ] && [ "$status" -ne 127 ]; then
	retried="; retried: the first boot never ran init: $(grep -m 1 -E 'Oops|BUG:|panic' "$tmp/console.log" || echo "QEMU exited $status: $(bash "$src/tools/why.sh" "$tmp/console.log")")"
	echo "${retried#; }"
	boot
elif [ -n "$stalled" ]; then
	retried="; retried: the first boot stalled after init's last line"
	echo "${retried#; }"
	boot
fi
grep -E 'kelo|init:|BUG|Oops|WARNING|panic|Unknown|unsupported|Call Trace' "$tmp/console.log" | head -n 40

if [ -n "$stalled" ]; then
	fail "the guest stalled after init's last line, twice"
elif [ "$status" -ne 0 ]; then
	case $status in
	124) fail "the guest hung: no power-off in 300 s" ;;
	143) fail "the kernel did not start init in 150 s: $(bash "$src/tools/why.sh" "$tmp/console.log")" ;;
	*) fail "QEMU exited $status: $(bash "$src/tools/why.sh" "$tmp/console.log")" ;;
	esac
	# With no init, what follows would only repeat that.
	grep -q '^init: started' "$tmp/console.log" || exit 1
fi
loaded=$(grep -c -E '^init: insmod /[^ ]*\.ko ok$' "$tmp/console.log")
if [ "$loaded" -ne "$(wc -l <"$tmp/initramfs/order")" ]; then
	fail "insmod: $(grep -m1 -v -E '^init: insmod [^ ]* ok$' <(grep '^init: insmod' "$tmp/console.log") || echo "no module loaded"): $(grep -E '^(\[ *[0-9.]+\] )?kelo[a-z_]*: ' "$tmp/console.log" | grep -m1 -v 'taints kernel')"
	[ "$planted" = load ] && plant_caught
elif [ "$planted" = load ]; then
	echo "FAILED: the loader took the planted archive"
	exit 1
fi
if grep -q -E 'BUG:|Oops|WARNING:|Kernel panic|general protection|Unable to handle' "$tmp/console.log"; then
	fail "the kernel reported a fault"
fi
# Each null argument is reported once a suite, in the kernel's assertion
# format.
for expr in 's != ((void *)0)' 'charset != ((void *)0)'; do
	line=$(grep -n -F "KASSERT($expr)" "$src/common/lib/libc/string/strpbrk.cpp" | cut -d: -f1)
	want="kernel assertion \"$expr\" failed: file \"common/lib/libc/string/strpbrk.cpp\", line $line "
	seen=$(sed -E 's/^\[ *[0-9.]+\] //' "$tmp/console.log" | grep -c -x -F "$want")
	[ "$seen" -eq $((2 * ${#suites[@]})) ] || fail "report of $expr seen $seen times, not $((2 * ${#suites[@]})): $want"
done
ktap_read
verdicts=() covered=()
for suite in "${suites[@]}"; do
	case ${verdict[$suite]:-} in
	"") fail "$suite gave no KTAP verdict" ;;
	passed:*) ;;
	*) fail "the suite $suite, by kunit.py parse: ${verdict[$suite]#failed: }" ;;
	esac
	verdicts+=("$suite: ${verdict[$suite]:-none}")
	covered+=("$(sed -n -E 's/.*# ([a-z_]+: )?covered: (.*)/\2/p' "${docs[$suite]:-/dev/null}" | head -n 1)")
done

# The count as init started, then at init's request once it had mounted
# and loaded: more calls, none that the plain loop answers otherwise. A
# console may still put a byte of init's before it on its line.
counted=""
if [ -n "$intree" ]; then
	mapfile -t counts < <(sed -n -E 's/.*kelo: strpbrk: ([0-9]+) calls from the kernel, ([0-9]+) mismatches$/\1 \2/p' "$tmp/console.log")
	if [ ${#counts[@]} -ne 2 ]; then
		fail "kelo: strpbrk: ${#counts[@]} counts on the console, not 2 (as init started, and at its request)"
	else
		read -r early bad_early <<<"${counts[0]}"
		read -r calls bad <<<"${counts[1]}"
		[ "$early" -gt 0 ] || fail "kelo: strpbrk: no call from the kernel before init"
		[ "$calls" -gt "$early" ] || fail "kelo: strpbrk: init's mounts made no call ($early, then $calls)"
		[ "$bad_early" -eq 0 ] && [ "$bad" -eq 0 ] || fail "kelo: strpbrk: $bad of $calls calls differ from the plain loop"
		counted="; the kernel's strpbrk: $early calls as init started, $calls in all, $bad mismatches"
	fi
fi

# On x86_64 the module shows the 16 bytes in front of the routine: the
# padding, or what a kernel that stuffs the call depth patched into it.
before=$(grep -o -E "# before entry: [0-9a-f ]+" "${docs[$shipped]:-/dev/null}" | sed 's/.*: //')
nops="90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 90"
if [ -n "$thunks" ]; then
	echo "before kelons_strpbrk: $before"
	[[ -n $before && $before != "$nops" ]] || fail "no call thunk in front of kelons_strpbrk"
elif [ -n "$before" ] && [ "$before" != "$nops" ]; then
	fail "no padding in front of kelons_strpbrk: $before"
fi
[ "$planted" = boot ] && plant_caught
summary=()
for i in "${!suites[@]}"; do
	summary+=("${verdicts[i]} (${covered[i]#*: })")
done
echo "covered: linux $release: $(IFS=';'; echo "${summary[*]}" | sed 's/;/; /g')${before:+; before kelons_strpbrk: $before}$counted$retried"
[ ${#failures[@]} -eq 0 ]
