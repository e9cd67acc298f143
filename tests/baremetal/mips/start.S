/* SPDX-License-Identifier: MIT */
/*
 * Entry of the bare-metal test image for QEMU's Malta board (big-endian
 * MIPS32r2), entered in kernel mode: every TLB entry made unmatchable, so
 * that page 0 misses, the vectors moved into the image, then the runner.
 */
#define C0_INDEX $0
#define C0_ENTRYLO0 $2
#define C0_ENTRYLO1 $3
#define C0_PAGEMASK $5
#define C0_BADVADDR $8
#define C0_ENTRYHI $10
#define C0_STATUS $12
#define C0_CAUSE $13
#define C0_EPC $14
#define C0_CONFIG $16

	.section .note.GNU-stack, "", @progbits

	.section .text.start, "ax"
	.globl _start
	.ent _start
_start:
	/* Kernel mode, interrupts off, vectors at EBase (BEV clear),
	 * coprocessor 1 unusable: a kernel without floating point. */
	mtc0 $zero, C0_STATUS
	mtc0 $zero, C0_CAUSE
	la $t0, vectors
	mtc0 $t0, $15, 1
	ehb

	/* Each TLB entry maps an address of kseg0, which is never looked up,
	 * so nothing in the mapped segments matches. */
	mfc0 $t0, C0_CONFIG, 1
	srl $t0, $t0, 25
	andi $t0, $t0, 0x3f	/* entries - 1 */
	mtc0 $zero, C0_ENTRYLO0
	mtc0 $zero, C0_ENTRYLO1
	mtc0 $zero, C0_PAGEMASK
	li $t1, 0x80000000
1:	mtc0 $t0, C0_INDEX
	sll $t2, $t0, 13
	addu $t2, $t2, $t1
	mtc0 $t2, C0_ENTRYHI
	ehb
	tlbwi
	addiu $t0, $t0, -1
	bgez $t0, 1b
	mtc0 $zero, C0_ENTRYHI
	ehb

	la $sp, stack_top
	addiu $sp, $sp, -16
	jal runner_main
2:	b 2b
	.end _start

/*
 * EBase + 0: TLB refill; + 0x180: every other exception and interrupts.
 * Anything but the timer calls trap(cause, epc, badvaddr, refill) on a
 * stack of its own, which prints it and powers off.
 */
	.section .vectors, "ax"
	.set noreorder
	.balign 0x1000
vectors:
	li $a3, 1
	j fatal
	nop
	.org vectors + 0x180
	j general
	nop
	.set reorder

	.text
fatal:
	la $sp, trap_stack_top
	addiu $sp, $sp, -16
	mfc0 $a0, C0_CAUSE
	mfc0 $a1, C0_EPC
	mfc0 $a2, C0_BADVADDR
	jal trap
3:	b 3b

/*
 * The timer (Compare, interrupt line 7): on the interrupted stack, just
 * below its pointer, as a kernel's would be, saving every register the
 * C code may change (at, v0-v1, a0-a3, t0-t9, ra, hi, lo) around
 * board_tick(epc).
 */
general:
	mfc0 $k0, C0_CAUSE
	andi $k1, $k0, 0x7c	/* ExcCode: 0 is an interrupt */
	bnez $k1, 4f
	andi $k1, $k0, 0x8000	/* IP7 */
	bnez $k1, tick
4:	move $a3, $zero
	b fatal
tick:
	.set noat
	addiu $sp, $sp, -96
	slot = 16
	.irp r, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 31
	sw $\r, slot($sp)
	slot = slot + 4
	.endr
	mfhi $k0
	sw $k0, 88($sp)
	mflo $k0
	sw $k0, 92($sp)
	mfc0 $a0, C0_EPC
	jal board_tick
	lw $k0, 92($sp)
	mtlo $k0
	lw $k0, 88($sp)
	mthi $k0
	slot = 16
	.irp r, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 31
	lw $\r, slot($sp)
	slot = slot + 4
	.endr
	addiu $sp, $sp, 96
	eret
	.set at
