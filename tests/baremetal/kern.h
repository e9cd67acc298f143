/* SPDX-License-Identifier: MIT */
/* The image's own kernel routines, with what the runner checks of them. */
#ifndef KELO_BAREMETAL_KERN_H
#define KELO_BAREMETAL_KERN_H

#include <lib/libkern/libkern.h>

struct strchr_calls {
	unsigned count;
	const char *s;
	int c;
	char *forced; /* when set, returned instead of the answer */
};
extern struct strchr_calls strchr_calls;

#define REPORT_MAX 4
struct reports {
	unsigned count;
	char text[REPORT_MAX][160];
};
extern struct reports reports;

#endif
