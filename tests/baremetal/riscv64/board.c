// SPDX-License-Identifier: MIT
/* QEMU's riscv64 virt board in S-mode: its 16550, the test device's
 * power-off, the supervisor timer (Sstc) and the exception names. */
#include "../board.h"
#include "../console.h"
#include "../ns16550.h"

const char board_name[] = "riscv64 virt, S-mode";

#define UART 0x10000000ul
#define TEST_DEVICE 0x100000ul
#define TEST_POWEROFF 0x5555

void board_putc(char c)
{
	ns16550_putc(UART, c);
}

void poweroff(void)
{
	*(volatile unsigned *)TEST_DEVICE = TEST_POWEROFF;
	for (;;)
		;
}

/* The timer counts at 10 MHz, a tick every 100 instructions under
 * -icount: an interrupt every 5,000 instructions. */
#define PERIOD 50
#define SIE_STIE 0x20ul
#define SSTATUS_SIE 0x2ul

static void arm(unsigned long when)
{
	__asm__ volatile("csrw 0x14d, %0" : : "r"(when));
}

static unsigned long now(void)
{
	unsigned long t;

	__asm__ volatile("rdtime %0" : "=r"(t));
	return t;
}

void board_timer_start(void)
{
	arm(now() + PERIOD);
	__asm__ volatile("csrs sie, %0" : : "r"(SIE_STIE));
	__asm__ volatile("csrs sstatus, %0" : : "r"(SSTATUS_SIE) : "memory");
}

void board_timer_stop(void)
{
	__asm__ volatile("csrc sstatus, %0" : : "r"(SSTATUS_SIE) : "memory");
	__asm__ volatile("csrc sie, %0" : : "r"(SIE_STIE));
	arm(~0ul);
}

/* From start.S's vector; re-armed here, so the interrupted code always
 * gets on. */
void board_tick(unsigned long sepc)
{
	on_timer(sepc);
	arm(now() + PERIOD);
}

static const char *const exception_names[16] = {
    [0] = "instruction address misaligned",
    [1] = "instruction access fault",
    [2] = "illegal instruction",
    [3] = "breakpoint",
    [4] = "load address misaligned",
    [5] = "load access fault",
    [6] = "store address misaligned",
    [7] = "store access fault",
    [8] = "environment call from U-mode",
    [9] = "environment call from S-mode",
    [12] = "instruction page fault",
    [13] = "load page fault",
    [15] = "store page fault"};

/* From every trap but the timer's, on a stack of its own. */
void trap(unsigned long scause, unsigned long sepc, unsigned long stval)
{
	const char *name = scause >> 63 ? "interrupt"
	                   : scause < 16 && exception_names[scause]
	                       ? exception_names[scause]
	                       : "unknown";

	kprintf("exception: %s (%lu): sepc %016lx scause %016lx stval %016lx\n",
	        name, scause & ~(1ul << 63), sepc, scause, stval);
	trap_is_fatal();
}
