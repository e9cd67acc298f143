#!/usr/bin/env bash
# Boots the image and prints its console. QEMU exits 0 however the run
# went, so the console's last line is the verdict. The image has no use
# for the board's default network card, whose boot ROM is another package.
# Usage: run.sh QEMU_SYSTEM_PPC IMAGE
set -u
"$1" -M ppce500 -nographic -no-reboot -nic none -kernel "$2" </dev/null | tr -d '\r'
