#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/mkroot.sh against an archive of its own on the loopback, one signed
# suite with one package, that answers 503 for every package during its
# first tries: one failed try is made again and the root is made; when
# every try fails, the one line names the package and the archive's reason
# in apt's words; a cause that does not pass (a package not there) is not
# tried again. It runs as from a deep checkout and a parent that holds
# files open: WORK may be long (gpg's agent keeps its socket in a short
# folder of its own), and descriptors 3 to 20 are open throughout.
# Usage: retry.sh SRC WORK
set -u
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/pkg/DEBIAN" "$work/archive/pool/main"
for fd in {3..20}; do [ -e "/proc/self/fd/$fd" ] || eval "exec $fd</dev/null"; done
failures=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; failures=$((failures + 1)); }
cd "$work" || exit 1

printf '%s\n' 'Package: kelo-probe' 'Version: 1' 'Architecture: all' 'Maintainer: kelo <kelo@localhost>' \
	'Description: a package for the retry test' >pkg/DEBIAN/control
dpkg-deb --root-owner-group --build pkg archive/pool/main/kelo-probe_1_all.deb >/dev/null || exit 1
# A Unix socket's path has at most 107 bytes: the agent's lies in a short
# private folder, not under WORK.
export GNUPGHOME
GNUPGHOME=$(mktemp -d /tmp/kelo-gpg.XXXXXX) || exit 1
# The agent started for the key would be left running otherwise.
trap 'gpgconf --kill gpg-agent 2>/dev/null; rm -rf "$GNUPGHOME"' EXIT
if ! gpg --batch --quiet --passphrase '' --quick-gen-key 'kelo retry test' ed25519 sign never 2>gpg.log ||
	! gpg --batch --export >key.gpg 2>>gpg.log; then
	echo "FAILED: gpg made no key: $(bash "$src/tools/why.sh" gpg.log)"
	exit 1
fi
# bookworm and bookworm-updates, as tools/sources.sh names them.
for suite in bookworm bookworm-updates; do
	d=archive/dists/$suite
	mkdir -p "$d/main/binary-amd64"
	if [ "$suite" = bookworm ]; then
		(cd archive && dpkg-scanpackages pool /dev/null 2>/dev/null) >"$d/main/binary-amd64/Packages"
	else
		: >"$d/main/binary-amd64/Packages"
	fi
	{
		printf '%s\n' "Suite: $suite" "Codename: $suite" "Date: $(date -R -u)" 'Architectures: amd64' \
			'Components: main' 'SHA256:'
		echo " $(sha256sum <"$d/main/binary-amd64/Packages" | cut -d' ' -f1) $(stat -c %s "$d/main/binary-amd64/Packages") main/binary-amd64/Packages"
	} >"$d/Release"
	gpg --batch --quiet --clearsign -o "$d/InRelease" "$d/Release" || exit 1
done

# attempt FAIL PACKAGE: mkroot.sh while the archive fails FAIL tries; its
# status, its stderr in $out.
attempt() {
	rm -f port
	python3 "$src/tests/deb/flaky_archive.py" archive port "$1" 120 2>archive.log &
	server=$!
	for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
	out=$(KELO_DEBIAN_MIRROR=http://127.0.0.1:$(cat port) KELO_FETCH_PAUSE=1 KELO_APT_RETRIES=0 \
		bash "$src/tools/mkroot.sh" 12 root root.log "$2" --variant=extract --keyring="$work/key.gpg" 2>&1)
	rc=$?
	kill "$server" 2>/dev/null
	wait "$server" 2>/dev/null
	echo "$out" | sed 's/^/  mkroot.sh: /'
	return $rc
}

if attempt 1 kelo-probe && [ -d root ] &&
	grep -q -E '^Debian 12 root: try 1 of 3 failed, again in 1 s: .*kelo-probe.* 503 ' <<<"$out"; then
	ok "the first try's 503 is tried again, and the root made"
else
	bad "one failed try was not made good by the next"
fi
if ! attempt 9 kelo-probe &&
	grep -q -x -E 'no Debian 12 root after 3 tries: E: Failed to fetch http://127\.0\.0\.1:[0-9]+/pool/main/kelo-probe_1_all\.deb +503 +Service Unavailable.*' <<<"$out"; then
	ok "every try failed: the line names the package and the archive's reason"
else
	bad "every try failed, but not in one line with apt's words"
fi
if ! attempt 0 kelo-absent && [ "$(grep -c 'try [0-9] of' <<<"$out")" -eq 0 ] &&
	grep -q -E '^no Debian 12 root: .*kelo-absent' <<<"$out"; then
	ok "a package not there fails at once, not tried again"
else
	bad "a cause that does not pass was tried again, or not named"
fi
cd / && [ $failures -eq 0 ] && rm -rf "$work"
echo "covered: mkroot.sh against a failing archive: a retried try, every try failed, a fault not retried"
[ $failures -eq 0 ]
