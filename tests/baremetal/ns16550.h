/* SPDX-License-Identifier: MIT */
/* The 16550 UART that every board here has, its registers a byte apart. */
#ifndef KELO_BAREMETAL_NS16550_H
#define KELO_BAREMETAL_NS16550_H

#define NS16550_LSR 5
#define NS16550_LSR_THRE 0x20

static inline void ns16550_putc(unsigned long base, char c)
{
	volatile unsigned char *uart = (volatile unsigned char *)base;

	while (!(uart[NS16550_LSR] & NS16550_LSR_THRE))
		;
	uart[0] = (unsigned char)c;
}

#endif
