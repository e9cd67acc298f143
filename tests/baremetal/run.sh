#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Boots the image and prints its console. QEMU exits 0 however the run
# went, so the console's last line is the verdict. The image has no use
# for a board's network card, whose boot ROM is another package.
# -icount ties the clock to instructions executed (one a nanosecond), so the
# timer fires every so many instructions however loaded the host is.
# Usage: run.sh QEMU_SYSTEM MACHINE_ARGS... IMAGE
set -u
image=${*: -1}
timeout -k 10 100 "${@:1:$#-1}" -nographic -no-reboot -nic none -icount shift=0 \
	-kernel "$image" </dev/null | tr -d '\r'
