/* SPDX-License-Identifier: MIT */
/* The image's console, on the board's UART. */
#ifndef KELO_BAREMETAL_CONSOLE_H
#define KELO_BAREMETAL_CONSOLE_H

typedef __builtin_va_list va_list;
#define va_start(ap, last) __builtin_va_start(ap, last)
#define va_end(ap) __builtin_va_end(ap)
#define va_arg(ap, type) __builtin_va_arg(ap, type)

/* Formats %s %c %d %u %x %lu %lx (with a zero-padded width) and %p into
 * buf, which holds n bytes, NUL included; returns the length it wrote. */
unsigned kformat(char *buf, unsigned n, const char *fmt, va_list ap);
void kprintf(const char *fmt, ...)
    __attribute__((__format__(__printf__, 1, 2)));
void kputs(const char *s);

#endif
