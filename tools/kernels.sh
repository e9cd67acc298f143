#!/usr/bin/env bash
# Puts into a cache outside the tree, for every architecture of
# cmake/arches.cmake with a LINUX field, a kernel that tests/linux/ boots:
# - a Debian flavour: Debian's current image and headers of it, and the
#   host's kbuild, downloaded and unpacked; nothing is installed;
# - source: built from Debian's linux-source-6.1 with the architecture's
#   fragment (tests/linux/common.config and tests/linux/<arch>/config on top
#   of allnoconfig) and Debian's cross GCC, once: the build is keyed by the
#   source version, the fragments and the compiler, and rebuilt when any of
#   them changes.
# - a second generation, where the LINUX13 field names one: Debian 13's
#   stock image and headers of that flavour, with a Debian 13 root made by
#   mmdebstrap in the cache, in which the module is built by the kernel's
#   own compiler and kbuild (the host's C library is too old for them).
# Downloads are checked against apt's SHA-256 sums before use and fetched
# again if anything is off. Each kernel's folder ends up with the files
# release, headers (the tree kbuild runs in) and image, or with error: the
# reason it could not be had, which its tests report.
# Usage: tools/kernels.sh          (cache: $KELO_KERNEL_CACHE, else ~/.cache/kelo/linux)
#        tools/kernels.sh key ARCH  the key a built kernel of ARCH must carry
set -eu
tools=$(cd "$(dirname "$0")" && pwd)
fragments=$tools/../tests/linux
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}
source_pkg=linux-source-6.1

key() { # key ARCH TRIPLET: what a built kernel depends on, hashed
	{
		cat "$cache/source/version" 2>/dev/null || echo none
		cat "$fragments/common.config" "$fragments/$1/config"
		"$2-gcc" --version | head -n 1
	} | sha256sum | cut -c1-16
}
if [ "${1:-}" = key ]; then
	key "$2" "$(bash "$tools/arches.sh" TRIPLET | awk -v a="$2" '$1 == a {print $2}')"
	exit 0
fi

mapfile -t kernels < <(bash "$tools/arches.sh" LINUX DEBIAN KBUILD TRIPLET IMAGE | awk '$2 != "-"')
mapfile -t kernels13 < <(bash "$tools/arches.sh" LINUX13 DEBIAN TRIPLET | awk '$2 != "-"')
host=$(dpkg --print-architecture)

# A private apt state: the foreign architectures' package lists go here,
# not into the machine's dpkg or apt configuration.
apt_opts=(-o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache"
	-o "Dir::Cache::archives=$cache/apt/archives" -o Debug::NoLocking=1 -o APT::Sandbox::User=root
	-o "APT::Architectures::=$host")
for line in "${kernels[@]}"; do
	read -r _ linux debian _ <<<"$line"
	[ "$linux" = source ] || apt_opts+=(-o "APT::Architectures::=$debian")
done
updated=0
apt_update() {
	[ $updated -eq 1 ] && return
	mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache" "$cache/apt/archives/partial"
	apt-get "${apt_opts[@]}" -qq update
	updated=1
}
field() { # field PACKAGE NAME: one field of the package's record
	apt-cache "${apt_opts[@]}" show "$1" 2>/dev/null | awk -v f="$2:" '$1 == f {print $2; exit}'
}

valid() { # valid DIR: the packages are those recorded, the tree unpacked
	[ -f "$1/complete" ] && (cd "$1/debs" && sha256sum --quiet -c ../SHA256SUMS) >/dev/null 2>&1
}

download() { # download DIR PACKAGE...: into DIR/debs, checked, unpacked into DIR/root
	local dir=$1 p
	shift
	rm -rf "$dir"
	mkdir -p "$dir/debs" "$dir/root"
	apt-get "${apt_opts[@]}" --print-uris download "$@" |
		awk '$4 ~ /^SHA256:/ {print substr($4, 8) "  " $2}' >"$dir/SHA256SUMS"
	[ "$(wc -l <"$dir/SHA256SUMS")" -eq $# ] ||
		{ echo "apt gives no checksum for some of $*" >&2; return 1; }
	(cd "$dir/debs" && apt-get "${apt_opts[@]}" -qq download "$@")
	(cd "$dir/debs" && sha256sum --quiet -c ../SHA256SUMS)
	for p in "$dir"/debs/*.deb; do dpkg-deb -x "$p" "$dir/root"; done
}

fetch() { # fetch DEBIAN FLAVOUR DIR: a stock kernel
	local debian=$1 flavour=$2 dir=$3 abi image headers
	apt_update
	# The flavour's metapackage names the current ABI, so image and
	# headers always match.
	abi=$(apt-cache "${apt_opts[@]}" depends "linux-headers-$flavour:$debian" |
		sed -n "s/.*Depends: linux-headers-\(.*\)-$flavour\(:$debian\)\{0,1\}\$/\1/p" | head -n 1)
	[ -n "$abi" ] || { echo "no linux-headers-$flavour for $debian" >&2; return 1; }
	image=linux-image-$abi-$flavour-unsigned
	[ -n "$(field "$image:$debian" Version)" ] || image=linux-image-$abi-$flavour
	download "$dir" "$image:$debian" "linux-headers-$abi-$flavour:$debian" \
		"linux-headers-$abi-common" "linux-kbuild-6.1:$host"
	rm -rf "$dir/root/lib/modules" # the initramfs takes no module of theirs
	headers=$dir/root/usr/src/linux-headers-$abi-$flavour
	# The flavour's Makefile names the common tree by its installed path.
	sed -i "s|^include /usr/src/|include $dir/root/usr/src/|" "$headers/Makefile"
	echo "$abi-$flavour" >"$dir/release"
	echo "$headers" >"$dir/headers"
	echo "$dir/root/boot/vmlinuz-$abi-$flavour" >"$dir/image"
	touch "$dir/complete"
}

source_tree() { # Debian's kernel source, unpacked once for every build
	local dir=$cache/source
	valid "$dir" && return
	apt_update
	download "$dir" "$source_pkg"
	echo "unpacking $source_pkg"
	tar -xJf "$dir"/root/usr/src/linux-source-*.tar.xz -C "$dir"
	rm -rf "$dir/root"
	field "$source_pkg" Version >"$dir/version"
	touch "$dir/complete"
}

build() { # build ARCH KBUILD TRIPLET IMAGE DIR: a kernel from source
	local arch=$1 kbuild=$2 triplet=$3 image=$4 dir=$5 targets=(vmlinux modules) start pid
	local tree make_opts line missing
	source_tree
	tree=$(echo "$cache"/source/linux-source-*/)
	[ "$image" = vmlinux ] || targets+=("$(basename "$image")")
	rm -rf "$dir"
	mkdir -p "$dir/build"
	cat "$fragments/common.config" "$fragments/$arch/config" >"$dir/fragment"
	make_opts=(-C "$tree" O="$dir/build" ARCH="$kbuild" CROSS_COMPILE="$triplet-")
	make "${make_opts[@]}" KCONFIG_ALLCONFIG="$dir/fragment" allnoconfig >"$dir/build.log" 2>&1
	# An option whose dependencies the fragment missed is dropped silently.
	missing=$(grep -E '^CONFIG_' "$dir/fragment" | while read -r line; do
		grep -q -x -F "$line" "$dir/build/.config" || echo "$line"
	done)
	[ -z "$missing" ] || { echo "the configuration did not take:" $missing >&2; return 1; }
	start=$SECONDS
	make "${make_opts[@]}" -j "$(($(nproc) + 1))" "${targets[@]}" >>"$dir/build.log" 2>&1 &
	pid=$!
	while ! wait_for "$pid" 20; do
		echo "kernel: $arch: building, $(grep -c -E '^  (CC|AS|LD)' "$dir/build.log") steps, $((SECONDS - start)) s"
	done
	wait "$pid" || {
		grep -m 1 -E 'error|Error|\*\*\*' "$dir/build.log" >&2
		return 1
	}
	echo "kernel: $arch: built in $((SECONDS - start)) s"
	cat "$dir/build/include/config/kernel.release" >"$dir/release"
	echo "$dir/build" >"$dir/headers"
	echo "$dir/build/$image" >"$dir/image"
	key "$arch" "$triplet" >"$dir/key"
	touch "$dir/complete"
}
# Debian 13: the root, from the suites of the host's own Debian sources.
root13=$cache/debian13/root
root_packages() {
	local line triplet
	echo make gcc-14 libc6-dev libelf1t64 linux-kbuild-6.12
	for line in "${kernels13[@]}"; do
		read -r _ _ _ triplet <<<"$line"
		[ "$triplet" = "x86_64-linux-gnu" ] || echo "gcc-14-$triplet"
	done
}
root13() {
	local key sources=() site release arches=amd64 line debian
	key=$(root_packages | sha256sum | cut -c1-16)
	[ -f "$root13/complete" ] && [ "$(cat "$cache/debian13/root.key")" = "$key" ] && return
	while read -r site release; do
		case $release in
		bookworm) sources+=("deb $site trixie main") ;;
		bookworm-updates | bookworm-security) sources+=("deb $site trixie-${release#bookworm-} main") ;;
		esac
	done < <(apt-get indextargets --format '$(SITE) $(RELEASE)' | sort -u)
	[ ${#sources[@]} -gt 0 ] || { echo "no Debian source in the host's apt configuration" >&2; return 1; }
	for line in "${kernels13[@]}"; do
		read -r _ _ debian _ <<<"$line"
		[ "$debian" = amd64 ] || arches+=,$debian
	done
	rm -rf "$cache/debian13"
	mkdir -p "$cache/debian13"
	echo "kernel: making a Debian 13 root"
	mmdebstrap --quiet --variant=apt --architectures="$arches" \
		--include="$(root_packages | xargs | tr ' ' ,)" trixie "$root13" "${sources[@]}" >&2
	echo "$key" >"$cache/debian13/root.key"
	touch "$root13/complete"
}
fetch13() { # fetch13 DEBIAN FLAVOUR DIR: a Debian 13 kernel
	local debian=$1 flavour=$2 dir=$3 abi image pkgs p
	root13
	chroot "$root13" apt-get -qq update
	abi=$(chroot "$root13" apt-cache depends "linux-headers-$flavour:$debian" |
		sed -n "s/.*Depends: linux-headers-\(.*\)-$flavour\(:$debian\)\{0,1\}\$/\1/p" | head -n 1)
	[ -n "$abi" ] || { echo "no linux-headers-$flavour for $debian in Debian 13" >&2; return 1; }
	image=linux-image-$abi-$flavour-unsigned
	chroot "$root13" apt-cache show "$image:$debian" 2>/dev/null | grep -q '^Version:' ||
		image=linux-image-$abi-$flavour
	pkgs=("$image:$debian" "linux-headers-$abi-$flavour:$debian" "linux-headers-$abi-common")
	rm -rf "$dir" "$root13/tmp/debs"
	mkdir -p "$dir/debs" "$dir/root" "$root13/tmp/debs"
	chroot "$root13" apt-get --print-uris download "${pkgs[@]}" |
		awk '$4 ~ /^SHA256:/ {print substr($4, 8) "  " $2}' >"$dir/SHA256SUMS"
	[ "$(wc -l <"$dir/SHA256SUMS")" -eq ${#pkgs[@]} ] ||
		{ echo "apt gives no checksum for some of ${pkgs[*]}" >&2; return 1; }
	if ! chroot "$root13" sh -c "cd /tmp/debs && apt-get -qq download ${pkgs[*]}" 2>"$dir/download.log"; then
		# The archive lists a kernel it does not serve (s390x).
		grep -q -E '404 +Not Found' "$dir/download.log" &&
			echo "missing: Debian 13 lists $image:$debian but does not serve it" >&2
		grep -m 1 -E '^E: ' "$dir/download.log" >&2
		return 1
	fi
	mv "$root13"/tmp/debs/*.deb "$dir/debs/"
	(cd "$dir/debs" && sha256sum --quiet -c ../SHA256SUMS)
	# The headers go into the root, where their Makefiles look for them.
	dpkg-deb -x "$dir"/debs/linux-image-*.deb "$dir/root"
	for p in "$dir"/debs/linux-headers-*.deb; do dpkg-deb -x "$p" "$root13"; done
	rm -rf "$dir/root/lib/modules" "$dir/root/usr/lib/modules"
	echo "$abi-$flavour" >"$dir/release"
	echo "/usr/src/linux-headers-$abi-$flavour" >"$dir/headers"
	echo "$root13" >"$dir/root13"
	ls "$dir"/root/boot/vmlinu[xz]-* >"$dir/image"
	touch "$dir/complete"
}

wait_for() { # wait_for PID SECONDS: whether PID ended within SECONDS
	local i
	for ((i = 0; i < $2; i++)); do
		kill -0 "$1" 2>/dev/null || return 0
		sleep 1
	done
	! kill -0 "$1" 2>/dev/null
}

mkdir -p "$cache"
status=0
for line in "${kernels[@]}"; do
	read -r name linux debian kbuild triplet image <<<"$line"
	if [ "$linux" = source ]; then
		dir=$cache/$name
		if [ -f "$dir/complete" ] && [ "$(cat "$dir/key")" = "$(key "$name" "$triplet")" ]; then
			state=cached
		else
			state=built
			# In the background, where set -e still holds inside.
			build "$name" "$kbuild" "$triplet" "$image" "$dir" 2>"$cache/$name.error" &
			wait $! || state=failed
		fi
		what="Linux $(cat "$dir/release" 2>/dev/null), built from Debian's source"
	else
		dir=$cache/$debian
		if valid "$dir" && [ -f "$dir/headers" ]; then
			state=cached
		else
			state=fetched
			fetch "$debian" "$linux" "$dir" 2>"$cache/$name.error" &
			wait $! || state=failed
		fi
		what="Debian $(cat "$dir/release" 2>/dev/null)"
	fi
	if [ $state = failed ]; then
		# No complete kernel is left to be used in its place.
		rm -f "$dir/complete"
		mkdir -p "$dir"
		grep -m 1 . "$cache/$name.error" >"$dir/error" || echo "no reason given" >"$dir/error"
		echo "kernel: $name: FAILED: $(cat "$dir/error")"
		status=1
	else
		rm -f "$dir/error"
		echo "kernel: $name: $what ($state, $dir)"
	fi
	rm -f "$cache/$name.error"
done

for line in "${kernels13[@]}"; do
	read -r name flavour debian _ <<<"$line"
	dir=$cache/debian13-$debian
	if valid "$dir" && [ -f "$root13/complete" ] && [ -d "$root13$(cat "$dir/headers")" ]; then
		state=cached
	else
		state=fetched
		fetch13 "$debian" "$flavour" "$dir" 2>"$cache/$name.error" &
		wait $! || state=failed
	fi
	if [ $state = failed ]; then
		rm -f "$dir/complete"
		mkdir -p "$dir"
		if grep -q '^missing: ' "$cache/$name.error"; then
			grep -m 1 '^missing: ' "$cache/$name.error" | sed 's/^missing: //' >"$dir/missing"
			echo "kernel: $name: Debian 13: none: $(cat "$dir/missing")"
		else
			grep -m 1 . "$cache/$name.error" >"$dir/error" || echo "no reason given" >"$dir/error"
			echo "kernel: $name: Debian 13: FAILED: $(cat "$dir/error")"
			status=1
		fi
	else
		rm -f "$dir/error" "$dir/missing"
		echo "kernel: $name: Debian 13 $(cat "$dir/release") ($state, $dir)"
	fi
	rm -f "$cache/$name.error"
done
exit $status
