#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with no descriptor above 2: what a parent left open (a
# lock, a CI agent's pipe) must not reach tools that pick their own next
# free descriptor and hand it to a shell that reads one digit of it.
# Usage: tools/closefds.sh COMMAND...
# One compound command, read whole before the script's own descriptor goes.
{
	for fd in /proc/self/fd/*; do
		fd=${fd##*/}
		[ "$fd" -le 2 ] || eval "exec $fd>&-" 2>/dev/null
	done
	exec "$@"
}
