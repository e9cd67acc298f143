// SPDX-License-Identifier: MIT
/*
 * The initramfs's init: loads the modules /order names, one a line, in that
 * order, says how each went, powers off.  Their verdicts are on the
 * kernel's console.  Its mounts take options, which the kernel parses
 * through its strsep and so its strpbrk; where the kernel's strpbrk is
 * libkelo's and checked, init asks for the count again at the end.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

int main(void)
{
	mount("devtmpfs", "/dev", "devtmpfs", 0, "mode=0755");
	int console = open("/dev/console", O_WRONLY);
	/* The runner waits for this before it gives the kernel more time. */
	dprintf(console, "init: started\n");
	FILE *order = fopen("/order", "r");
	char name[256];

	while (order != NULL && fgets(name, sizeof(name), order) != NULL) {
		char *end = strchr(name, '\n');

		if (end != NULL)
			*end = '\0';
		int fd = open(name, O_RDONLY);
		long loaded = syscall(SYS_finit_module, fd, "", 0);

		(void)close(fd);

		dprintf(console, "init: insmod %s %s\n", name,
		        loaded == 0 ? "ok" : strerror(errno));
		if (loaded != 0)
			break;
	}
	if (order != NULL)
		(void)fclose(order);
	/*
	 * Mounts whose options the kernel splits with strsep, and so strpbrk:
	 * ramfs, which every kernel has, a hundred times.
	 */
	(void)mkdir("/mnt", 0755);
	for (int i = 0; i < 100; i++)
		if (mount("ramfs", "/mnt", "ramfs", 0,
		          "mode=0700,uid=0,gid=0") == 0)
			(void)umount("/mnt");
	if (mount("sysfs", "/sys", "sysfs", 0, 0) == 0) {
		int report = open("/sys/module/kelo_strpbrk/parameters/report",
		                  O_WRONLY);

		if (report >= 0) {
			dprintf(console, "init: report\n");
			/* Sent before the kernel's line, not through it. */
			tcdrain(console);
			(void)write(report, "1", 1);
			(void)close(report);
		}
	}
	dprintf(console, "init: done\n");
	/* A small kernel powers off before its UART has sent the line. */
	tcdrain(console);
	sync();
	reboot(RB_POWER_OFF);
	return 1;
}
