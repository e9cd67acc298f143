// SPDX-License-Identifier: MIT
#include "console.h"
#include "board.h"

// Formats text into a fixed buffer and sends it to the board one character at a time. kprintf()
// has kformat() fill a 256-byte line, with put_number() for the numbers, and kputs() sends it,
// adding a carriage return before each newline. Text that does not fit is dropped.
void kputs(const char *s)
{
	for (; *s; s++) {
		if (*s == '\n')
			board_putc('\r');
		board_putc(*s);
	}
}

static unsigned put_number(char *buf, unsigned n, unsigned at, unsigned long v,
                           unsigned base, unsigned width)
{
	char digits[24];
	unsigned k = 0;

	// Digits come out lowest first and are copied back in reverse: 255 in base 16 with width 4 is
	// stored as f, f, 0, 0 and written as 00ff.
	do {
		digits[k++] = "0123456789abcdef"[v % base];
		v /= base;
	} while (v);
	while (k < width && k < sizeof(digits))
		digits[k++] = '0';
	while (k)
		if (at + 1 < n)
			buf[at++] = digits[--k];
		else
			k--;
	return at;
}

unsigned kformat(char *buf, unsigned n, const char *fmt, va_list ap)
{
	unsigned at = 0;

	for (; *fmt; fmt++) {
		if (*fmt != '%') {
			if (at + 1 < n)
				buf[at++] = *fmt;
			continue;
		}
		unsigned width = 0, wide = 0;
		while (*++fmt >= '0' && *fmt <= '9')
			width = width * 10 + (unsigned)(*fmt - '0');
		if (*fmt == 'l')
			wide = 1, fmt++;
		switch (*fmt) {
		case 's': {
			const char *s = va_arg(ap, const char *);
			for (; *s; s++)
				if (at + 1 < n)
					buf[at++] = *s;
			break;
		}
		case 'c':
			if (at + 1 < n)
				buf[at++] = (char)va_arg(ap, int);
			break;
		case 'd': {
			int v = va_arg(ap, int);
			if (v < 0 && at + 1 < n)
				buf[at++] = '-';
			// Negating as unsigned also works for the smallest int, whose positive value an int
			// cannot hold.
			at = put_number(buf, n, at,
			                v < 0 ? 0u - (unsigned)v : (unsigned)v,
			                10, width);
			break;
		}
		case 'u':
		case 'x':
			at = put_number(buf, n, at,
			                wide ? va_arg(ap, unsigned long)
			                     : va_arg(ap, unsigned),
			                *fmt == 'u' ? 10 : 16, width);
			break;
		case 'p':
			at = put_number(buf, n, at,
			                (unsigned long)va_arg(ap, void *), 16,
			                2 * sizeof(void *));
			break;
		case '%':
			if (at + 1 < n)
				buf[at++] = '%';
			break;
		default: /* unknown, or the format ended after its % */
			break;
		}
		// When the format ends after a %, the loop's fmt++ would step past the NUL.
		if (!*fmt)
			break;
	}
	if (n)
		buf[at] = '\0';
	return at;
}

void kprintf(const char *fmt, ...)
{
	char line[256];
	va_list ap;

	va_start(ap, fmt);
	kformat(line, sizeof(line), fmt, ap);
	va_end(ap);
	kputs(line);
}
