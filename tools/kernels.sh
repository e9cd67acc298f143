#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts into a cache outside the tree, for every architecture of
# cmake/arches.cmake with a LINUX field, a kernel that tests/linux/ boots:
# - a Debian flavour: Debian 12's current image and headers of it, with the
#   kbuild they name, downloaded and unpacked; nothing is installed;
# - source: built from Debian's linux-source-6.1 with the architecture's
#   fragment (tests/linux/common.config and tests/linux/<arch>/config on top
#   of allnoconfig) and Debian 12's cross GCC, once: the build is keyed by
#   the source version, the compiler and, by name and content, what it reads
#   of the checkout (the fragments, tools/tree.sh's inputs), copied before
#   it starts; it is rebuilt when any of them changes;
# and a second generation, where the LINUX13 field names one: Debian 13's
# image, headers and kbuild of that flavour.
# Each generation's kernels are built, and their modules built, by that
# release's own compilers and kbuild (tools/in-debian.sh): the host's where the
# host is that release, else those of a root of that release that
# mmdebstrap makes in the cache. The sources are the host's (tools/sources.sh).
# Downloads are checked against apt's SHA-256 sums before use, kept while
# they are current and fetched again if anything is off. Each kernel's folder
# ends up with the files release, headers (the tree kbuild runs in),
# generation and image; or with error, the reason it could not be had, or
# missing, where Debian lists a kernel it does not serve.
# Each kernel's folder, the source tree, the roots and the apt states are
# taken under a lock (flock, FOLDER.lock), so that runs at once wait for each
# other's work and then use it; a lock dies with its holder. A step that
# fails leaves its folder's error, one line that says why (tools/why.sh),
# and no complete marker: the next run redoes that step.
# Usage: tools/kernels.sh [NAME...]  every kernel, or those of the named
#                             architectures or folders (i686, debian13-amd64);
#                             cache: $KELO_KERNEL_CACHE, else ~/.cache/kelo/linux
#        tools/kernels.sh key ARCH  the key a built kernel of ARCH must carry
#        tools/kernels.sh root GEN  only Debian GEN's root, where the host is
#                                   not that release (the proof's CBMC)
set -eu
tools=$(cd "$(dirname "$0")" && pwd)
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}
source_pkg=linux-source-6.1
# Debian 13's, where tests/linux/tree.sh puts libkelo in a tree too.
source13_pkg=linux-source-6.12

key() { # key DIR ARCH TRIPLET: what a kernel built from DIR's files depends on
	local files
	mapfile -t files < <(inputs "$1" "$2")
	bash "$tools/key.sh" -C "$1" "${files[@]}" -- "$(cat "$cache/source/version" 2>/dev/null || echo none)" \
		"$(bash "$tools/in-debian.sh" 12 "$3-gcc" --version | head -n 1)"
}
inputs() { # inputs DIR ARCH: what a build of ARCH reads of DIR, as paths in it
	(cd "$1" && find tools/tree.sh tools/arches.sh cmake/arch.cmake cmake/arches.cmake examples/linux/tree \
		examples/linux/kelo-cxx.mk examples/linux/libkern.c tests/linux/kelo_checks.h tests/linux/kelo_kunit.c \
		common sys \
		tests/linux/common.config "tests/linux/$2/config" -type f | LC_ALL=C sort)
}
if [ "${1:-}" = key ]; then
	key "$tools/.." "$2" "$(bash "$tools/arches.sh" TRIPLET | awk -v a="$2" '$1 == a {print $2}')"
	exit 0
fi

mapfile -t kernels < <(bash "$tools/arches.sh" LINUX DEBIAN KBUILD TRIPLET IMAGE | awk '$2 != "-"')
mapfile -t kernels13 < <(bash "$tools/arches.sh" LINUX13 DEBIAN TRIPLET | awk '$2 != "-"')
host=$(dpkg --print-architecture)
# Those to obtain: all, or those named by architecture or folder; the
# roots take the table's compilers all the same, and are made only for a
# generation one of those obtained is built in.
picked=("${kernels[@]}") picked13=("${kernels13[@]}")
if [ $# -gt 0 ] && [ "$1" != key ] && [ "$1" != root ]; then
	names=" $* " picked=() picked13=()
	named() { [[ $names == *" $1 "* || $names == *" $2 "* ]]; }
	for line in "${kernels[@]}"; do
		read -r name linux debian _ <<<"$line"
		folder=$debian
		[ "$linux" = source ] && folder=$name
		! named "$name" "$folder" || picked+=("$line")
	done
	for line in "${kernels13[@]}"; do
		read -r name _ debian _ <<<"$line"
		! named "$name" "debian13-$debian" || picked13+=("$line")
	done
	[ $((${#picked[@]} + ${#picked13[@]})) -gt 0 ] || {
		echo "kernels.sh: no kernel is named $*: name an architecture of cmake/arches.cmake or a kernel's folder" >&2
		exit 2
	}
fi
# lock FILE: hold FILE's lock (in $held) until unlock, after any other run.
lock() {
	exec {held}>>"$1"
	flock -n "$held" || { echo "kernel: waiting for another run ($1)"; flock "$held"; }
}
unlock() { exec {held}>&-; }

# Private apt states, one a generation: each release's package lists go
# there, not into the machine's dpkg or apt configuration; for the
# architectures of the kernels obtained only.
declare -A arches=([12]="$host" [13]="$host") updated=()
for line in "${picked[@]}"; do
	read -r _ linux debian _ <<<"$line"
	[ "$linux" = source ] || arches[12]+=" $debian"
done
for line in "${picked13[@]}"; do
	read -r _ _ debian _ <<<"$line"
	arches[13]+=" $debian"
done
state() { if [ "$1" = 12 ]; then echo "$cache/apt"; else echo "$cache/apt$1"; fi; }
# apt [--held] GEN TOOL ARG...: apt-get or apt-cache in that generation's
# state, holding its lock shared (--held: the caller holds it whole), so
# that another run's update never swaps the lists under a reader; and an
# update keeps the lists of architectures another run asked for.
apt() {
	local whole=""
	[ "$1" != --held ] || { whole=1; shift; }
	local gen=$1 tool=$2 state a opts=()
	state=$(state "$gen")
	shift 2
	opts=(-o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
		-o "Dir::Cache::archives=$state/archives" -o Debug::NoLocking=1 -o APT::Sandbox::User=root
		-o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/parts" -o Acquire::Retries=3 -o APT::Get::List-Cleanup=0)
	for a in ${arches[$gen]}; do opts+=(-o "APT::Architectures::=$a"); done
	if [ -n "$whole" ]; then
		bash "$tools/closefds.sh" "$tool" "${opts[@]}" "$@"
	else
		flock -s "$state.lock" bash "$tools/closefds.sh" "$tool" "${opts[@]}" "$@"
	fi
}
apt_update() { # apt_update GEN: once a run
	local state held
	state=$(state "$1")
	[ -z "${updated[$1]:-}" ] || return 0
	mkdir -p "$state/lists/partial" "$state/cache" "$state/archives/partial" "$state/parts"
	lock "$state.lock"
	bash "$tools/sources.sh" "$1" >"$state/sources.list"
	apt --held "$1" apt-get -qq update
	unlock
	updated[$1]=1
}
field() { # field GEN PACKAGE NAME: one field of the package's record
	apt "$1" apt-cache show "$2" 2>/dev/null | awk -v f="$3:" '$1 == f {print $2; exit}'
}

valid() { # valid DIR: the packages are those recorded, the tree unpacked
	[ -f "$1/complete" ] && (cd "$1/debs" && sha256sum --quiet -c ../SHA256SUMS) >/dev/null 2>&1
}

download() { # download GEN DIR PACKAGE...: into DIR/debs, checked; what is
	local gen=$1 dir=$2 # there already and current is kept
	shift 2
	mkdir -p "$dir/debs"
	rm -f "$dir/complete"
	apt "$gen" apt-get --print-uris download "$@" |
		awk '$4 ~ /^SHA256:/ {print substr($4, 8) "  " $2}' >"$dir/SHA256SUMS.new"
	[ "$(wc -l <"$dir/SHA256SUMS.new")" -eq $# ] ||
		{ echo "apt gives no checksum for some of $*" >&2; return 1; }
	if cmp -s "$dir/SHA256SUMS.new" "$dir/SHA256SUMS" &&
		(cd "$dir/debs" && sha256sum --quiet -c ../SHA256SUMS) >/dev/null 2>&1; then
		rm "$dir/SHA256SUMS.new"
		echo "kernel: $(basename "$dir"): its $# packages downloaded before are current"
		return 0
	fi
	rm -rf "$dir/debs"
	mkdir -p "$dir/debs"
	mv "$dir/SHA256SUMS.new" "$dir/SHA256SUMS"
	echo "kernel: $(basename "$dir"): downloading $# packages"
	if ! (cd "$dir/debs" && apt "$gen" apt-get -qq download "$@") 2>"$dir/download.log"; then
		# The archive lists a package it does not serve (Debian 13's s390x).
		sed -n 's|.*/\([^/ ]*\.deb\) .*404 *Not Found.*|not served: \1|p' "$dir/download.log" |
			sed 's/%2[bB]/+/g' >&2
		bash "$tools/why.sh" "$dir/download.log" >&2
		return 1
	fi
	(cd "$dir/debs" && sha256sum --quiet -c ../SHA256SUMS)
}

fetch() { # fetch DIR GEN DEBIAN FLAVOUR: a stock kernel of Debian GEN
	local dir=$1 gen=$2 debian=$3 flavour=$4 abi image headers kbuild p
	apt_update "$gen"
	# The flavour's metapackage names the current ABI, so image and
	# headers always match; the headers name their kbuild.
	abi=$(apt "$gen" apt-cache depends "linux-headers-$flavour:$debian" |
		sed -n "s/.*Depends: linux-headers-\(.*\)-$flavour\(:$debian\)\{0,1\}\$/\1/p" | head -n 1)
	[ -n "$abi" ] || { echo "no linux-headers-$flavour for $debian in Debian $gen" >&2; return 1; }
	kbuild=$(apt "$gen" apt-cache depends "linux-headers-$abi-$flavour:$debian" |
		sed -n 's/.*Depends: \(linux-kbuild-[^:]*\).*/\1/p' | head -n 1)
	[ -n "$kbuild" ] || { echo "linux-headers-$abi-$flavour names no kbuild in Debian $gen" >&2; return 1; }
	image=linux-image-$abi-$flavour-unsigned
	[ -n "$(field "$gen" "$image:$debian" Version)" ] || image=linux-image-$abi-$flavour
	download "$gen" "$dir" "$image:$debian" "linux-headers-$abi-$flavour:$debian" \
		"linux-headers-$abi-common" "$kbuild:$host"
	rm -rf "$dir/root"
	echo "kernel: $(basename "$dir"): unpacking"
	for p in "$dir"/debs/*.deb; do
		dpkg-deb -x "$p" "$dir/root"
	done
	rm -rf "$dir/root/lib/modules" "$dir/root/usr/lib/modules" # the initramfs takes none of theirs
	headers=$dir/root/usr/src/linux-headers-$abi-$flavour
	# The flavour's Makefile names the common tree by its installed path.
	sed -i "s|^include /usr/src/|include $dir/root/usr/src/|" "$headers/Makefile"
	echo "$abi-$flavour" >"$dir/release"
	echo "$headers" >"$dir/headers"
	echo "$gen" >"$dir/generation"
	ls "$dir"/root/boot/vmlinu[xz]-* >"$dir/image"
	touch "$dir/complete"
}
here() { # here DIR: the tree DIR names lies in DIR as it is reached now
	# (a cache reached at another path, as from a root, names trees that
	# are not there)
	case $(cat "$1/headers" 2>/dev/null) in
	"$1"/*) [ -d "$(cat "$1/headers")" ] ;;
	*) false ;;
	esac
}
current() { # current DIR: a fetched kernel is there, unchanged
	valid "$1" && [ -f "$1/generation" ] && here "$1"
}

compiler() { # compiler DIR TRIPLET: the package of the GCC DIR's kernel names
	local cc
	cc=$(sed -n 's/^CC = .*[)]\(gcc-[0-9]*\)$/\1/p' "$(cat "$1/headers" 2>/dev/null)/.kernelvariables" 2>/dev/null)
	[ -n "$cc" ] || cc=gcc # not fetched: that release's own
	if [ "$2" = "$(gcc -dumpmachine 2>/dev/null)" ]; then echo "$cc"; else echo "$cc-$2"; fi
}
# A root of Debian GEN, where the host is another release: the compilers
# its kernels name (their .kernelvariables) with their C++ drivers, for
# the module built from source, make and libelf for kbuild,
# for Debian 12 what its source kernels build with, and for Debian 13 the
# proof's CBMC and Z3, with g++ to preprocess for them.
root() { # root GEN
	local gen=$1 dir=$cache/debian$1 packages=(make gcc libc6-dev libelf-dev) line linux debian triplet cc
	bash "$tools/in-debian.sh" --native "$gen" && return
	for line in "${kernels[@]}"; do
		read -r _ linux debian _ triplet _ <<<"$line"
		[ "$gen" = 12 ] || continue
		if [ "$linux" = source ]; then
			packages+=("gcc-$triplet" "g++-$triplet" flex bison bc xz-utils)
		elif [ -f "$cache/$debian/complete" ]; then
			cc=$(compiler "$cache/$debian" "$triplet")
			packages+=("$cc" "g++${cc#gcc}")
		fi
	done
	# Only the kernels fetched name their compilers.
	for line in "${kernels13[@]}"; do
		read -r _ _ debian triplet <<<"$line"
		[ "$gen" = 13 ] && [ -f "$cache/debian13-$debian/complete" ] || continue
		cc=$(compiler "$cache/debian13-$debian" "$triplet")
		packages+=("$cc" "g++${cc#gcc}")
	done
	# The kbuild each kernel names, for what its tools need (pahole).
	packages+=($(ls "$cache"/*/debs/linux-kbuild-*.deb 2>/dev/null | while read -r p; do
		[ "$(cat "${p%/debs/*}/generation" 2>/dev/null)" != "$gen" ] || dpkg-deb -f "$p" Package
	done))
	[ "$gen" = 13 ] && packages+=(cbmc z3 g++)
	# kbuild's W=1 runs scripts/kernel-doc, which needs perl's own modules.
	packages+=(perl)
	mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
	local held
	lock "$dir.lock"
	# A root that has every package asked for serves, whatever else it has.
	if [ -f "$dir/root/complete" ] && [ -f "$dir/root.packages" ] &&
		[ -z "$(printf '%s\n' "${packages[@]}" | comm -23 - "$dir/root.packages")" ]; then
		unlock
		return
	fi
	# What a root made before held is kept in the new one.
	[ ! -f "$dir/root.packages" ] || mapfile -t packages < <(cat "$dir/root.packages" - <<<"$(printf '%s\n' "${packages[@]}")" | sort -u)
	rm -rf "$dir"
	mkdir -p "$dir"
	echo "kernel: making a Debian $gen root"
	bash "$tools/mkroot.sh" "$gen" "$dir/root" "$dir/log" "$(IFS=,; echo "${packages[*]}")" || return 1
	printf '%s\n' "${packages[@]}" >"$dir/root.packages"
	touch "$dir/root/complete"
	unlock
}

source_tree() { # source_tree GEN PACKAGE FOLDER: Debian's kernel source,
	local gen=$1 pkg=$2 dir=$cache/$3 held # unpacked once, left as it is
	lock "$dir.lock"
	if ! valid "$dir"; then
		apt_update "$gen"
		download "$gen" "$dir" "$pkg"
		echo "kernel: unpacking $pkg"
		rm -rf "$dir/root" "$dir"/linux-source-*/ "$dir/kelo"
		dpkg-deb -x "$dir"/debs/*.deb "$dir/root"
		tar -xJf "$dir"/root/usr/src/linux-source-*.tar.xz -C "$dir"
		rm -rf "$dir/root"
		field "$gen" "$pkg" Version >"$dir/version"
		touch "$dir/complete"
	fi
	unlock
}

build() { # build DIR ARCH KBUILD TRIPLET IMAGE: a kernel from source
	local dir=$1 arch=$2 kbuild=$3 triplet=$4 image=$5 targets=(vmlinux modules) start pid
	local tree make_opts line missing key
	source_tree 12 "$source_pkg" source
	tree=$cache/source/kelo
	[ "$image" = vmlinux ] || targets+=("$(basename "$image")")
	# libkelo in the tree (KELO, KELO_STRPBRK, their check and the suite:
	# tests/linux/common.config), brought up to this checkout's while no
	# other build reads it; the builds then share it.
	# An earlier build's objects are kept: kbuild rebuilds what changed
	# (a new libkelo: its objects and the link).
	rm -f "$dir/complete" "$dir/key"
	mkdir -p "$dir/build"
	# What the build reads of the checkout, copied before it starts: the
	# kernel is keyed by the copy, whatever the checkout becomes meanwhile.
	rm -rf "$dir/inputs"
	mkdir -p "$dir/inputs"
	(cd "$tools/.." && inputs . "$arch" | xargs cp --parents -t "$dir/inputs")
	key=$(key "$dir/inputs" "$arch" "$triplet")
	# The builds' tree: the source as unpacked, in hard links, but for
	# what tools/tree.sh adds and changes.
	exec {source_held}>>"$cache/source.tree.lock"
	flock -x "$source_held"
	if [ ! -f "$tree/Makefile" ]; then
		rm -rf "$tree"
		cp -al "$(echo "$cache"/source/linux-source-*/)" "$tree"
	fi
	bash "$dir/inputs/tools/tree.sh" add "$tree" >"$dir/tree.log" 2>&1 || { cat "$dir/tree.log" >&2; return 1; }
	flock -s "$source_held"
	cat "$dir/inputs/tests/linux/common.config" "$dir/inputs/tests/linux/$arch/config" >"$dir/fragment"
	make_opts=(-C "$tree" O="$dir/build" ARCH="$kbuild" CROSS_COMPILE="$triplet-")
	bash "$tools/in-debian.sh" 12 make "${make_opts[@]}" KCONFIG_ALLCONFIG="$dir/fragment" allnoconfig >"$dir/build.log" 2>&1 ||
		{ echo "configuring: $(bash "$tools/why.sh" "$dir/build.log")" >&2; return 1; }
	# An option whose dependencies the fragment missed is dropped silently.
	missing=$(grep -E '^CONFIG_' "$dir/fragment" | while read -r line; do
		grep -q -x -F "$line" "$dir/build/.config" || echo "$line"
	done)
	[ -z "$missing" ] || { echo "the configuration did not take:" $missing >&2; return 1; }
	start=$SECONDS
	bash "$tools/in-debian.sh" 12 make "${make_opts[@]}" -j "$(($(nproc) + 1))" "${targets[@]}" >>"$dir/build.log" 2>&1 &
	pid=$!
	while ! wait_for "$pid" 20; do
		echo "kernel: $arch: building, $(grep -c -E '^  (CC|AS|LD)' "$dir/build.log") steps, $((SECONDS - start)) s"
	done
	wait "$pid" || {
		bash "$tools/why.sh" "$dir/build.log" >&2
		return 1
	}
	echo "kernel: $arch: built in $((SECONDS - start)) s"
	cat "$dir/build/include/config/kernel.release" >"$dir/release"
	echo "$dir/build" >"$dir/headers"
	echo "$dir/build/$image" >"$dir/image"
	echo 12 >"$dir/generation"
	echo "$key" >"$dir/key"
	touch "$dir/complete"
}
built() { # built DIR ARCH TRIPLET: a built kernel is there, of today's key
	[ -f "$1/complete" ] && [ -f "$1/generation" ] && [ -f "$1/key" ] && here "$1" &&
		[ "$(cat "$1/key")" = "$(key "$tools/.." "$2" "$3")" ]
}
wait_for() { # wait_for PID SECONDS: whether PID ended within SECONDS
	local i
	for ((i = 0; i < $2; i++)); do
		kill -0 "$1" 2>/dev/null || return 0
		sleep 1
	done
	! kill -0 "$1" 2>/dev/null
}

# obtain NAME DIR WHAT UNSERVED CHECK... -- MAKE...: DIR's kernel, left as
# it is where CHECK holds, else made by MAKE DIR ...; UNSERVED is what a
# package the archive does not serve means: missing (a skip) or error.
status=0
obtain() {
	local name=$1 dir=$2 what=$3 unserved=$4 check=() state=cached err=$2.why held
	shift 4
	while [ "$1" != -- ]; do check+=("$1"); shift; done
	shift
	lock "$dir.lock"
	if ! "${check[@]}"; then
		state=fetched
		[ "$1" = build ] && state=built
		# In the background, where set -e still holds inside.
		"$1" "$dir" "${@:2}" 2>"$err" &
		wait $! || state=failed
	fi
	if [ $state = failed ]; then
		# No complete kernel is left to be used in its place.
		rm -f "$dir/complete"
		mkdir -p "$dir"
		if [ "$unserved" = missing ] && grep -q '^not served: ' "$err"; then
			echo "$what lists $(sed -n 's/^not served: //p' "$err" | xargs) but does not serve it" >"$dir/missing"
			echo "kernel: $name: none: $(cat "$dir/missing")"
		else
			# The step's own line, else what its tools wrote.
			grep -v '^not served: ' "$err" | bash "$tools/why.sh" - "$dir"/*.log >"$dir/error"
			echo "kernel: $name: FAILED: $(cat "$dir/error")"
			status=1
		fi
	else
		rm -f "$dir/error" "$dir/missing"
		echo "kernel: $name: $what $(cat "$dir/release") ($state, $dir)"
	fi
	rm -f "$err"
	unlock
}

mkdir -p "$cache"
if [ "${1:-}" = root ]; then
	if bash "$tools/in-debian.sh" --native "$2"; then
		echo "root: none needed: the host is Debian $2"
		exit 0
	fi
	root "$2" || { echo "FAILED: no Debian $2 root in $(bash "$tools/in-debian.sh" --root "$2")" >&2; exit 1; }
	echo "root: Debian $2 in $(bash "$tools/in-debian.sh" --root "$2")"
	exit 0
fi
# The stock kernels first: a root takes the compilers their headers name.
gens=()
for line in "${picked[@]}"; do
	read -r name linux debian kbuild triplet image <<<"$line"
	gens+=(12)
	[ "$linux" = source ] ||
		obtain "$name" "$cache/$debian" "Debian" error \
			current "$cache/$debian" -- fetch 12 "$debian" "$linux"
done
for line in "${picked13[@]}"; do
	read -r name flavour debian _ <<<"$line"
	obtain "$name" "$cache/debian13-$debian" "Debian 13" missing \
		current "$cache/debian13-$debian" -- fetch 13 "$debian" "$flavour"
	# A root of that release only for a kernel it serves.
	[ ! -f "$cache/debian13-$debian/complete" ] || gens+=(13)
done
for gen in 12 13; do
	[[ " ${gens[*]} " == *" $gen "* ]] || continue
	root "$gen" 2>"$cache/root.why" & wait $! ||
		{ echo "kernel: FAILED: Debian $gen root: $(bash "$tools/why.sh" "$cache/root.why")"; status=1; }
	rm -f "$cache/root.why"
done
for line in "${picked[@]}"; do
	read -r name linux debian kbuild triplet image <<<"$line"
	[ "$linux" != source ] ||
		obtain "$name" "$cache/$name" "Linux" error \
			built "$cache/$name" "$name" "$triplet" -- build "$name" "$kbuild" "$triplet" "$image"
done
# Debian 13's source, with every kernel (not for a named few).
if [ ${#picked[@]} -eq ${#kernels[@]} ] && [ ${#picked13[@]} -eq ${#kernels13[@]} ]; then
	source_tree 13 "$source13_pkg" source13 2>"$cache/source13.why" &
	if wait $!; then
		echo "kernel: source: Debian 13 $source13_pkg $(cat "$cache/source13/version") ($cache/source13)"
	else
		echo "kernel: source: FAILED: Debian 13 $source13_pkg: $(bash "$tools/why.sh" "$cache/source13.why")"
		status=1
	fi
	rm -f "$cache/source13.why"
fi
exit $status
