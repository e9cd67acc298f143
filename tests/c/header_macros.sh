#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed header defines only the macros a caller needs, and says the
# release that CMake and pkg-config say.
# Usage: header_macros.sh CC INCLUDE_ROOT VERSION
set -eu
cc=$1 include=$2 version=$3
want="_LIB_LIBKERN_LIBKERN_H_ _SYS_COMMON_INT_TYPES_H_ __KELO_CALL __KELO_NAME
KELO_VERSION KELO_VERSION_MAJOR KELO_VERSION_MINOR KELO_VERSION_PATCH KELO_VERSION_STRING"
names() { sed -n 's/^#define \([A-Za-z0-9_]*\).*/\1/p' | sort; }
got=$(comm -13 <(echo | "$cc" -dM -E -x c - | names) \
	<(echo '#include <lib/libkern/libkern.h>' | "$cc" -dM -E -x c -I "$include" - | names) | xargs)
want=$(tr ' ' '\n' <<<"$want" | grep . | sort | xargs)
[ "$got" = "$want" ] || { echo "FAILED: the header defines: $got"; echo "  want: $want"; exit 1; }
said=$(printf '@ KELO_VERSION_STRING KELO_VERSION_MAJOR.KELO_VERSION_MINOR.KELO_VERSION_PATCH KELO_VERSION\n' |
	"$cc" -E -P -x c -include lib/libkern/libkern.h -I "$include" - | sed -n 's/^@ //p' | tr -d ' ' |
	sed -E 's/^("[^"]*")([0-9.]+)(.*)$/\1 \2 \3/')
read -r string dotted number <<<"$said"
# The numbers are the release's, less a "+dev" between releases.
IFS=. read -r major minor patch <<<"${version%+dev}"
[ "$string $dotted $((number))" = "\"$version\" ${version%+dev} $((major * 10000 + minor * 100 + patch))" ] ||
	{ echo "FAILED: the header says $said, the build $version"; exit 1; }
echo "covered: header: macros $got; version $version"
