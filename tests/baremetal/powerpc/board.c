// SPDX-License-Identifier: MIT
/* QEMU's ppce500 board with an e500v2 or an e5500: its 16550, GPIO
 * power-off, decrementer and exception names. */
#include "../board.h"
#include "../console.h"
#include "../ns16550.h"

#ifdef __powerpc64__
const char board_name[] = "e5500, 64-bit supervisor mode";
#else
const char board_name[] = "e500v2, supervisor mode";
#endif

/* The CCSR block, as start.S maps it. */
#define CCSR 0xe0000000ul
#define UART (CCSR + 0x4500u)
#define GPIO (CCSR + 0xff000u)
#define GPDIR 0x0
#define GPDAT 0x8

void board_putc(char c)
{
	ns16550_putc(UART, c);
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

/* The decrementer fires every DEC_PERIOD time-base ticks, 5,000
 * instructions at the 400 MHz time base with the clock run by -icount. */
#define SPR_DEC 22
#define SPR_TSR 336
#define SPR_TCR 340
#define TCR_DIE 0x04000000u
#define TSR_DIS 0x08000000u
#define DEC_PERIOD 2000

#define mtspr(n, v) __asm__ volatile("mtspr %0, %1" : : "i"(n), "r"(v))

void board_timer_start(void)
{
	mtspr(SPR_DEC, DEC_PERIOD);
	mtspr(SPR_TCR, TCR_DIE);
	__asm__ volatile("wrteei 1" ::: "memory");
}

void board_timer_stop(void)
{
	__asm__ volatile("wrteei 0" ::: "memory");
	mtspr(SPR_TCR, 0u);
}

/* From start.S's decrementer vector; re-armed here, so the interrupted
 * code always gets on. */
void on_decrementer(unsigned long srr0)
{
	on_timer(srr0);
	mtspr(SPR_TSR, TSR_DIS);
	mtspr(SPR_DEC, DEC_PERIOD);
}

static const char *const exception_names[36] = {
    [0] = "critical input",
    [1] = "machine check",
    [2] = "data storage",
    [3] = "instruction storage",
    [4] = "external input",
    [5] = "alignment",
    [6] = "program",
    [7] = "floating-point unavailable",
    [8] = "system call",
    [9] = "auxiliary processor unavailable",
    [10] = "decrementer",
    [11] = "fixed-interval timer",
    [12] = "watchdog",
    [13] = "data TLB miss",
    [14] = "instruction TLB miss",
    [15] = "debug",
    [32] = "SPE unavailable",
    [33] = "embedded FP data",
    [34] = "embedded FP round",
    [35] = "performance monitor"};

/* A register's width in hex digits. */
#ifdef __powerpc64__
#define X "016"
#else
#define X "08"
#endif

/* From every vector but the decrementer's, on a stack of its own. */
void trap(unsigned n, unsigned long srr0, unsigned long srr1, unsigned long esr,
          unsigned long dear)
{
	kprintf("exception: %s (%u): SRR0 %" X "lx SRR1 %" X "lx ESR %08lx "
	        "DEAR %" X "lx\n",
	        n < 36 && exception_names[n] ? exception_names[n] : "unknown",
	        n, srr0, srr1, esr, dear);
	trap_is_fatal();
}
