// SPDX-License-Identifier: MIT
/* QEMU's Malta board in kernel mode: the Super I/O 16550, the board's
 * software reset, the CP0 Count/Compare timer and the exception names. */
#include "../board.h"
#include "../console.h"
#include "../ns16550.h"

const char board_name[] = "mips malta, kernel mode";

#define UART 0xb80003f8u
#define SOFTRES 0xbf000500u
#define SOFTRES_RESET 0x42

void board_putc(char c)
{
	ns16550_putc(UART, c);
}

/* A reset, which -no-reboot turns into QEMU's exit. */
void poweroff(void)
{
	*(volatile unsigned *)SOFTRES = SOFTRES_RESET;
	for (;;)
		;
}

/* Count advances once every 6 instructions under -icount: an interrupt
 * every 5,000 or so. */
#define PERIOD 833
#define STATUS_IE 0x1u
#define STATUS_IM7 0x8000u

#define mfc0(reg)                                                              \
	__extension__({                                                        \
		unsigned v_;                                                   \
		__asm__ volatile("mfc0 %0, $" #reg : "=r"(v_));                \
		v_;                                                            \
	})
#define mtc0(reg, v)                                                           \
	__asm__ volatile("mtc0 %0, $" #reg "\n\tehb" : : "r"(v) : "memory")

static void arm(void)
{
	mtc0(11, mfc0(9) + PERIOD); /* Compare, from Count; clears IP7 */
}

void board_timer_start(void)
{
	arm();
	mtc0(12, mfc0(12) | STATUS_IM7 | STATUS_IE);
}

void board_timer_stop(void)
{
	mtc0(12, mfc0(12) & ~(STATUS_IM7 | STATUS_IE));
}

/* From start.S's vector; re-armed here, so the interrupted code always
 * gets on. */
void board_tick(unsigned epc)
{
	on_timer(epc);
	arm();
}

static const char *const exception_names[32] = {[0] = "interrupt",
                                                [1] = "TLB modified",
                                                [2] = "TLB load",
                                                [3] = "TLB store",
                                                [4] = "address load",
                                                [5] = "address store",
                                                [6] = "bus error, instruction",
                                                [7] = "bus error, data",
                                                [8] = "system call",
                                                [9] = "breakpoint",
                                                [10] = "reserved instruction",
                                                [11] = "coprocessor unusable",
                                                [12] = "overflow",
                                                [13] = "trap",
                                                [15] = "floating point",
                                                [23] = "watch",
                                                [24] = "machine check"};

/* From every vector but the timer's, on a stack of its own. */
void trap(unsigned cause, unsigned epc, unsigned badvaddr, unsigned refill)
{
	const unsigned code = (cause >> 2) & 0x1f;

	kprintf("exception: %s%s (%u): EPC %08x Cause %08x BadVAddr %08x\n",
	        exception_names[code] ? exception_names[code] : "unknown",
	        refill ? ", refill" : "", code, epc, cause, badvaddr);
	trap_is_fatal();
}
