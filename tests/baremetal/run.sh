#!/usr/bin/env bash
# Boots the image and prints its console. QEMU exits 0 however the run
# went, so the console's last line is the verdict. The image has no use
# for the board's default network card, whose boot ROM is another package.
# -icount ties the clock to instructions executed (one a nanosecond), so the
# decrementer fires every so many instructions however loaded the host is.
# Usage: run.sh QEMU_SYSTEM_PPC IMAGE
set -u
"$1" -M ppce500 -nographic -no-reboot -nic none -icount shift=0 -kernel "$2" </dev/null | tr -d '\r'
