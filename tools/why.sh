#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Why a step failed, in one line, from what it wrote: where the cause is the
# machine (a root that is not a mount point, no mount namespaces, a full
# disk), that cause and what to do; else the tool's own error line (the
# first of kelo's, "error:", "E:" or "ERROR:"; else the first of ld's or
# that names a missing file; else the last that says it failed); else its
# last line; never nothing.
# Usage: tools/why.sh FILE...   (missing or empty files are passed over)
set -u
text=$(cat "$@" 2>/dev/null | tr -d '\r' | sed 's/[[:space:]]*$//' | grep -v '^$')
if grep -q -F 'cannot change root filesystem propagation' <<<"$text"; then
	echo "this root is not a mount point, so no mount namespace can be made here: bind it on itself first (mount --bind / / from outside the chroot, or enter it as make check-debian13 does)"
elif grep -q -E 'unshare: (unshare failed|cannot).*(Operation not permitted|Permission denied)' <<<"$text"; then
	echo "mount namespaces are refused here ($(grep -m 1 -o -E 'unshare: .*' <<<"$text")): run as root where namespaces are allowed (a container needs CAP_SYS_ADMIN)"
elif grep -q -F 'No space left on device' <<<"$text"; then
	echo "the disk is full ($(grep -m 1 -F 'No space left on device' <<<"$text" | cut -c1-160)): free space there (df -h) and run again"
elif line=$(grep -m 1 -E '(^|\*\*\* )kelo: |(^|: )(fatal )?error: |^E: |ERROR: ' <<<"$text") ||
	line=$(grep -m 1 -E '^FAILED|(^| )ld: |No such file|[Cc]annot ' <<<"$text") ||
	line=$(grep -E '\*\*\*|[Ff]ailed|[Ee]rror' <<<"$text" | tail -n 1) && [ -n "$line" ]; then
	echo "$line"
elif [ -n "$text" ]; then
	tail -n 1 <<<"$text"
else
	echo "it stopped without a word (killed, or out of memory?): run it again, and see dmesg"
fi
