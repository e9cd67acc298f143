#!/usr/bin/env bash
# Downloads and unpacks, for every architecture of cmake/arches.cmake with a
# LINUX flavour, Debian's current kernel image and headers of that flavour,
# and the host's kbuild, into a cache outside the tree; installs nothing.
# Each architecture's folder is checked against the packages' checksums
# before use and fetched again if anything is off.
# Usage: tools/kernels.sh   (cache: $KELO_KERNEL_CACHE, else ~/.cache/kelo/linux)
set -eu
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}
mapfile -t kernels < <(bash "$(dirname "$0")/arches.sh" DEBIAN LINUX | awk '$3 != "-"')
host=$(dpkg --print-architecture)

# A private apt state: the foreign architectures' package lists go here,
# not into the machine's dpkg or apt configuration.
apt_opts=(-o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache"
	-o "Dir::Cache::archives=$cache/apt/archives" -o Debug::NoLocking=1 -o APT::Sandbox::User=root
	-o "APT::Architectures::=$host")
for line in "${kernels[@]}"; do
	read -r _ debian _ <<<"$line"
	apt_opts+=(-o "APT::Architectures::=$debian")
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

fetch() { # fetch DEBIAN FLAVOUR DIR
	local debian=$1 flavour=$2 dir=$3 abi image pkgs=() p
	apt_update
	# The flavour's metapackage names the current ABI, so image and
	# headers always match.
	abi=$(apt-cache "${apt_opts[@]}" depends "linux-headers-$flavour:$debian" |
		sed -n "s/.*Depends: linux-headers-\(.*\)-$flavour\(:$debian\)\{0,1\}\$/\1/p" | head -n 1)
	[ -n "$abi" ] || { echo "no linux-headers-$flavour for $debian" >&2; return 1; }
	image=linux-image-$abi-$flavour-unsigned
	[ -n "$(field "$image:$debian" Version)" ] || image=linux-image-$abi-$flavour
	pkgs=("$image:$debian" "linux-headers-$abi-$flavour:$debian"
		"linux-headers-$abi-common" "linux-kbuild-6.1:$host")
	rm -rf "$dir"
	mkdir -p "$dir/debs" "$dir/root"
	apt-get "${apt_opts[@]}" --print-uris download "${pkgs[@]}" |
		awk '$4 ~ /^SHA256:/ {print substr($4, 8) "  " $2}' >"$dir/SHA256SUMS"
	[ "$(wc -l <"$dir/SHA256SUMS")" -eq ${#pkgs[@]} ] ||
		{ echo "apt gives no checksum for some of ${pkgs[*]}" >&2; return 1; }
	(cd "$dir/debs" && apt-get "${apt_opts[@]}" -qq download "${pkgs[@]}")
	(cd "$dir/debs" && sha256sum --quiet -c ../SHA256SUMS)
	for p in "$dir"/debs/*.deb; do dpkg-deb -x "$p" "$dir/root"; done
	rm -rf "$dir/root/lib/modules" # the initramfs takes no module of theirs
	# The flavour's Makefile names the common tree by its installed path.
	sed -i "s|^include /usr/src/|include $dir/root/usr/src/|" \
		"$dir/root/usr/src/linux-headers-$abi-$flavour/Makefile"
	echo "$abi-$flavour" >"$dir/release"
	touch "$dir/complete"
}

for line in "${kernels[@]}"; do
	read -r name debian flavour <<<"$line"
	dir=$cache/$debian
	if valid "$dir"; then
		state=cached
	else
		fetch "$debian" "$flavour" "$dir"
		state=fetched
	fi
	echo "kernel: $name: Debian $(cat "$dir/release") ($state, $dir)"
done
