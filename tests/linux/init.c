// SPDX-License-Identifier: MIT
/*
 * The initramfs's init: loads /kelo.ko, says how that went, powers off.
 * The module's own verdict is on the kernel's console.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

int main(void)
{
	mount("devtmpfs", "/dev", "devtmpfs", 0, 0);
	int console = open("/dev/console", O_WRONLY);
	/* The runner waits for this before it gives the kernel more time. */
	dprintf(console, "init: started\n");
	int fd = open("/kelo.ko", O_RDONLY);
	long loaded = syscall(SYS_finit_module, fd, "", 0);

	dprintf(console, "init: insmod %s\n",
	        loaded == 0 ? "ok" : strerror(errno));
	/* A small kernel powers off before its UART has sent the line. */
	tcdrain(console);
	sync();
	reboot(RB_POWER_OFF);
	return 1;
}
