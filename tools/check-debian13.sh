#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the README's two commands as a Debian 13 user would: a fresh Debian
# 13 root (tools/mkroot.sh, with git and make), this tree's HEAD cloned into it,
# then make and make check there from nothing. Shared with the host are
# only the kernel cache, at its own path (kernel trees built from source
# name theirs), the Debian packages downloaded, so that a package is
# fetched once whatever the host, and the root's own compiler cache. The proofs' verdicts are given again
# where the host's make check reached them with the same inputs and CBMC
# (tests/proof/prove.sh): the checker is the same Debian 13 package in both.
# Usage: tools/check-debian13.sh   (the root: build/debian13, made anew,
# removed once passed)
set -eu
cd "$(dirname "$0")/.."
cache=${KELO_KERNEL_CACHE:-${XDG_CACHE_HOME:-~/.cache}/kelo/linux}
dir=$PWD/build/debian13
root=$dir/root
start=$SECONDS
# The root's mounts live in the namespace of the run that made them, so
# none should show here; if one does, removing the root would reach into
# what it mounts (the kernel cache).
remove() {
	if findmnt -rn -o TARGET | grep -qF "$dir/"; then
		echo "debian13: FAILED: $dir still has mounts; not removing it"
		exit 1
	fi
	rm -rf "$1"
}
remove "$dir"
# Debian 13's compiles, kept from one run to the next as a user's own are.
compiled=${XDG_CACHE_HOME:-~/.cache}/kelo/ccache-debian13
mkdir -p "$dir" "$cache/debs13/partial" "$compiled"
echo "debian13: making a fresh Debian 13 root"
if ! why=$(bash tools/mkroot.sh 13 "$root" "$dir/mmdebstrap.log" git,make,ca-certificates 2>&1); then
	echo "$why" | sed '$!s/^/debian13: /; $s/^/debian13: FAILED: /'
	exit 1
fi
[ -z "$why" ] || echo "$why" | sed 's/^/debian13: /'
git clone --quiet "$PWD" "$root/root/kelo"
made=$((SECONDS - start))
cp /etc/resolv.conf "$root/etc/resolv.conf"
# As a fresh container: apt's lists never fetched, nothing else installed.
cat >"$root/root/run" <<'RUN'
set -e
cd /root/kelo
t=$SECONDS
make
echo "debian13: make: $((SECONDS - t)) s"
t=$SECONDS
make check
echo "debian13: make check: $((SECONDS - t)) s"
RUN
set +e
# The root a mount point of its own, as / is on a machine: unshare and
# mmdebstrap inside change its propagation.
bash tools/mountns.sh "$root" bash -c '
	root=$1 cache=$2 compiled=$3
	mount --rbind /dev "$root/dev" && mount -t proc proc "$root/proc" &&
		mount --rbind /sys "$root/sys" &&
		mkdir -p "$root$cache" && mount --bind "$cache" "$root$cache" &&
		mount --bind "$cache/debs13" "$root/var/cache/apt/archives" &&
		mkdir -p "$root/root/.cache/ccache" && mount --bind "$compiled" "$root/root/.cache/ccache" || exit 1
	exec chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
		CI="${CI:-}" TERM=dumb KELO_KERNEL_CACHE="$cache" CCACHE_DIR=/root/.cache/ccache \
		bash /root/run' - "$root" "$cache" "$compiled" 2>&1 | tee "$dir/log" |
	grep -E '^(debian13|check|failed: |kernel|installing|== [a-z]+: .*FAILED|FAILED|[0-9]+% tests passed)' 
rc=${PIPESTATUS[0]}
set -e
echo "debian13: root made in $made s; all in $((SECONDS - start)) s; log: $dir/log"
if [ "$rc" -ne 0 ]; then
	# A CI clone may be gone before anyone reads the log.
	tail -n 5 "$dir/log" | sed 's/^/debian13: | /'
	echo "debian13: FAILED (see $dir/log)"
	exit 1
fi
# Made anew by every run: its gigabytes are not kept.
remove "$root"
echo "debian13: passed"
