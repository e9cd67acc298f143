/* SPDX-License-Identifier: MIT */
/*
 * Entry of the bare-metal test image for QEMU's riscv64 virt board, entered
 * in M-mode with no firmware: page 0 out of reach through PMP, traps and
 * the supervisor timer delegated, then the runner in S-mode.
 */
#define CSR_STIMECMP 0x14d
#define CSR_MENVCFG 0x30a

	.section .note.GNU-stack, "", @progbits

	.section .text.start, "ax"
	.globl _start
_start:
	/* PMP entry 0: page 0, no access; entry 1: everything, RWX. */
	li t0, 0x1ff
	csrw pmpaddr0, t0
	li t0, -1
	csrw pmpaddr1, t0
	li t0, 0x1f18
	csrw pmpcfg0, t0
	/* Exceptions and the supervisor interrupts go to S-mode; S-mode
	 * reads the time and arms its own timer (Sstc). */
	li t0, 0xb1ff
	csrw medeleg, t0
	li t0, 0x222
	csrw mideleg, t0
	li t0, 2
	csrw mcounteren, t0
	li t0, 1
	slli t0, t0, 63
	csrs CSR_MENVCFG, t0
	li t0, -1
	csrw CSR_STIMECMP, t0

	la sp, stack_top
	la t0, vector
	csrw stvec, t0
	/* mret into runner_main in S-mode. */
	li t0, 0x1800
	csrc mstatus, t0
	li t0, 0x0800
	csrs mstatus, t0
	la t0, runner_main
	csrw mepc, t0
	mret

/*
 * Every trap of S-mode. The timer: on the interrupted stack, just below
 * its pointer, as a kernel's would be, saving every caller-saved register
 * around board_tick(sepc). Anything else: trap(scause, sepc, stval) on a
 * stack of its own, which prints it and powers off.
 */
	.text
	.balign 4
vector:
	addi sp, sp, -128
	slot = 0
	.irp r, ra, t0, t1, t2, a0, a1, a2, a3, a4, a5, a6, a7, t3, t4, t5, t6
	sd \r, slot(sp)
	slot = slot + 8
	.endr
	csrr t0, scause
	li t1, 1
	slli t1, t1, 63
	addi t1, t1, 5		/* supervisor timer interrupt */
	bne t0, t1, fatal
	csrr a0, sepc
	call board_tick
	slot = 0
	.irp r, ra, t0, t1, t2, a0, a1, a2, a3, a4, a5, a6, a7, t3, t4, t5, t6
	ld \r, slot(sp)
	slot = slot + 8
	.endr
	addi sp, sp, 128
	sret
fatal:
	la sp, trap_stack_top
	mv a0, t0
	csrr a1, sepc
	csrr a2, stval
	call trap
1:	j 1b
