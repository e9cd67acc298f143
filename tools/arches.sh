#!/usr/bin/env bash
# Prints cmake/arches.cmake for the shell, a line an architecture:
# "name triplet emulator", the emulator "-" where the tests run natively.
sed -n 's/^kelo_arch(\([a-z0-9_]*\) TRIPLET \([^ ]*\)\( QEMU \([^ ]*\)\)\{0,1\}.*/\1 \2 \4/p' \
	"$(dirname "$0")/../cmake/arches.cmake" | awk '{print $1, $2, (NF > 2 ? $3 : "-")}'
