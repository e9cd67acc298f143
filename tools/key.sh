#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A cache key that names each input and its extent: every FILE by its path
# under the DIR before it and its SHA-256 (or as missing), then every WORD
# with its length before it, so that no two different sets of inputs share
# a key and the checkout's own path is in none.
# Usage: tools/key.sh -C DIR FILE... [-C DIR FILE...] [-- WORD...]
set -eu
{
	while [ $# -gt 0 ] && [ "$1" != -- ]; do
		if [ "$1" = -C ]; then
			cd "$2"
			echo "folder"
			shift 2
			continue
		fi
		if [ -f "$1" ]; then sha256sum -- "$1"; else printf 'missing  %s\n' "$1"; fi
		shift
	done
	[ $# -eq 0 ] || shift
	for word; do printf 'word %d:%s\n' "${#word}" "$word"; done
} | sha256sum | cut -c1-16
