#include "console.h"

/* The CCSR block, as start.S maps it. */
#define CCSR 0xe0000000u
#define UART (CCSR + 0x4500u)
#define UART_LSR 5
#define LSR_THRE 0x20
#define GPIO (CCSR + 0xff000u)
#define GPDIR 0x0
#define GPDAT 0x8

static void putc_raw(char c)
{
	volatile unsigned char *uart = (volatile unsigned char *)UART;

	while (!(uart[UART_LSR] & LSR_THRE))
		;
	uart[0] = (unsigned char)c;
}

void kputs(const char *s)
{
	for (; *s; s++) {
		if (*s == '\n')
			putc_raw('\r');
		putc_raw(*s);
	}
}

static unsigned put_number(char *buf, unsigned n, unsigned at, unsigned v,
                           unsigned base, unsigned width)
{
	char digits[12];
	unsigned k = 0;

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
		unsigned width = 0;
		while (*++fmt >= '0' && *fmt <= '9')
			width = width * 10 + (unsigned)(*fmt - '0');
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
			at = put_number(buf, n, at,
			                v < 0 ? 0u - (unsigned)v : (unsigned)v,
			                10, width);
			break;
		}
		case 'u':
			at = put_number(buf, n, at, va_arg(ap, unsigned), 10,
			                width);
			break;
		case 'x':
			at = put_number(buf, n, at, va_arg(ap, unsigned), 16,
			                width);
			break;
		case 'p':
			at = put_number(
			    buf, n, at,
			    (unsigned)(__UINTPTR_TYPE__)va_arg(ap, void *), 16,
			    8);
			break;
		case '%':
			if (at + 1 < n)
				buf[at++] = '%';
			break;
		default: /* unknown, or the format ended after its % */
			break;
		}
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

/* The board's gpio-poweroff is pin 0; QEMU exits when it is driven high. */
void poweroff(void)
{
	volatile unsigned *gpio = (volatile unsigned *)GPIO;

	gpio[GPDIR / 4] = 0x80000000u;
	gpio[GPDAT / 4] = 0x80000000u;
	for (;;)
		;
}
