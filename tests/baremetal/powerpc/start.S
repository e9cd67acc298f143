/* SPDX-License-Identifier: MIT */
/*
 * Entry of the bare-metal test image for QEMU's ppce500 board, with an
 * e500v2 or, built for powerpc64, an e5500 in 64-bit mode: maps only the
 * image and the board's registers, installs the vectors, and runs the
 * runner in supervisor mode with machine checks on.
 */
#define SPR_DEC 22
#define SPR_SRR0 26
#define SPR_SRR1 27
#define SPR_CSRR0 58
#define SPR_CSRR1 59
#define SPR_DEAR 61
#define SPR_ESR 62
#define SPR_IVPR 63
#define SPR_IVOR(n) (400 + (n))
#define SPR_IVOR32 528
#define SPR_MCSRR0 570
#define SPR_MCSRR1 571
#define SPR_MAS0 624
#define SPR_MAS1 625
#define SPR_MAS2 626
#define SPR_MAS3 627
#define SPR_MAS7 944

#define SPR_EPCR 307

#define MSR_ME 0x1000

/* The ABIs: their word, the least frame a call needs, and, on powerpc64
 * (ELFv1), the 288 bytes below the stack pointer that leaf code may use. */
#ifdef __powerpc64__
#define LOAD ld
#define STORE std
#define STOREU stdu
#define W 8
#define MIN_FRAME 112
#define PROTECTED 288
#else
#define LOAD lwz
#define STORE stw
#define STOREU stwu
#define W 4
#define MIN_FRAME 16
#define PROTECTED 0
#endif

/* The assembler takes registers as numbers. */
#define r0 0
#define r1 1
#define r2 2
#define r3 3
#define r4 4
#define r5 5
#define r6 6
#define r7 7
#define r8 8
#define r9 9
#define r10 10
#define r11 11
#define r12 12
#define r13 13
#define r14 14
#define r15 15
#define r16 16
#define r17 17
#define r18 18
#define r19 19
#define r20 20
#define r21 21
#define r22 22
#define r23 23
#define r24 24
#define r25 25
#define r26 26
#define r27 27
#define r28 28
#define r29 29
#define r30 30
#define r31 31

	.section .note.GNU-stack, "", @progbits

	/* QEMU enters at the ELF entry as it stands: a code address here,
	 * not an ELFv1 function descriptor. */
	.section .text.start, "ax"
	.globl _start
_start:
	/* TLB1 entry 1: the CCSR block at physical 0xF_E000_0000, 1 MiB at
	 * virtual 0xE000_0000, cache-inhibited and guarded, supervisor RW. */
	lis r3, 0x1001		/* TLB1, entry 1 */
	mtspr SPR_MAS0, r3
	lis r3, 0xc000		/* valid, protected */
	ori r3, r3, 0x0500	/* 1 MiB */
	mtspr SPR_MAS1, r3
	li r3, 0		/* lis would sign-extend it in 64 bits */
	oris r3, r3, 0xe000
	ori r3, r3, 0x000a	/* I, G */
	mtspr SPR_MAS2, r3
	lis r3, 0xe000
	ori r3, r3, 0x0005	/* SR, SW */
	mtspr SPR_MAS3, r3
	li r3, 0xf
	mtspr SPR_MAS7, r3
	isync
	tlbwe
	isync

	/* TLB1 entry 0, rewritten in place: 4 MiB at 4 MiB, the image alone.
	 * Page 0 is left unmapped, so a read of a null page traps. */
	lis r3, 0x1000
	mtspr SPR_MAS0, r3
	lis r3, 0xc000
	ori r3, r3, 0x0600	/* 4 MiB */
	mtspr SPR_MAS1, r3
	lis r3, 0x0040
	mtspr SPR_MAS2, r3
	lis r3, 0x0040
	ori r3, r3, 0x0015	/* SX, SR, SW */
	mtspr SPR_MAS3, r3
	li r3, 0
	mtspr SPR_MAS7, r3
	isync
	tlbwe
	isync

	/* The vectors: IVPR takes the upper half of their base. */
	lis r3, vectors@h
	mtspr SPR_IVPR, r3
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	li r3, vector_\n - vectors
	mtspr SPR_IVOR(\n), r3
	.endr
#ifndef __powerpc64__
	.irp n, 32, 33, 34, 35
	li r3, vector_\n - vectors
	mtspr SPR_IVOR32 + \n - 32, r3
	.endr
#endif

	lis r1, stack_top@ha
	addi r1, r1, stack_top@l
	li r0, 0
	STOREU r0, -MIN_FRAME(r1)

	/* A plain mtmsr does not set ME here; rfi loads the whole MSR. */
	lis r3, runner_main@ha
	addi r3, r3, runner_main@l
#ifdef __powerpc64__
	/* Interrupts too are taken in 64-bit mode; the code's address and
	 * the TOC come from runner_main's descriptor. */
	lis r4, 0x0200		/* EPCR[ICM] */
	mtspr SPR_EPCR, r4
	ld r2, 8(r3)
	ld r3, 0(r3)
	li r4, 0
	oris r4, r4, 0x8000	/* MSR[CM] */
	ori r4, r4, MSR_ME
#else
	li r4, MSR_ME
#endif
	mtspr SPR_SRR0, r3
	mtspr SPR_SRR1, r4
	rfi

/*
 * Every exception but the decrementer is fatal: on a stack of its own,
 * trap(number, srr0, srr1, esr, dear) prints it and powers off.
 */
	.macro fatal n, srr0, srr1
	.balign 16
vector_\n:
	lis r1, trap_stack_top@ha
	addi r1, r1, trap_stack_top@l - MIN_FRAME
	li r3, \n
	mfspr r4, \srr0
	mfspr r5, \srr1
	mfspr r6, SPR_ESR
	mfspr r7, SPR_DEAR
	b trap
	.endm

	.section .vectors, "ax"
	.balign 0x10000
vectors:
	fatal 0, SPR_CSRR0, SPR_CSRR1
	fatal 1, SPR_MCSRR0, SPR_MCSRR1
	fatal 2, SPR_SRR0, SPR_SRR1
	fatal 3, SPR_SRR0, SPR_SRR1
	fatal 4, SPR_SRR0, SPR_SRR1
	fatal 5, SPR_SRR0, SPR_SRR1
	fatal 6, SPR_SRR0, SPR_SRR1
	fatal 7, SPR_SRR0, SPR_SRR1
	fatal 8, SPR_SRR0, SPR_SRR1
	fatal 9, SPR_SRR0, SPR_SRR1
	fatal 11, SPR_CSRR0, SPR_CSRR1
	fatal 12, SPR_CSRR0, SPR_CSRR1
	fatal 13, SPR_SRR0, SPR_SRR1
	fatal 14, SPR_SRR0, SPR_SRR1
	fatal 15, SPR_CSRR0, SPR_CSRR1
#ifndef __powerpc64__
	fatal 32, SPR_SRR0, SPR_SRR1
	fatal 33, SPR_SRR0, SPR_SRR1
	fatal 34, SPR_SRR0, SPR_SRR1
	fatal 35, SPR_SRR0, SPR_SRR1
#endif

/*
 * The decrementer: on the interrupted stack, below its pointer (and below
 * what the ABI protects there), as a kernel's would be, saving every
 * volatile register around the C handler on_decrementer(srr0).
 */
#define SLOT(k) (MIN_FRAME + (k) * W)
#define FRAME ((SLOT(18) + 15) & ~15)
	.balign 16
vector_10:
	STOREU r1, -(PROTECTED + FRAME)(r1)
	STORE r0, SLOT(0)(r1)
	.irp n, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
	STORE \n, SLOT(\n - 1)(r1)
	.endr
	mflr r0
	STORE r0, SLOT(12)(r1)
	mfcr r0
	STORE r0, SLOT(13)(r1)
	mfctr r0
	STORE r0, SLOT(14)(r1)
	mfxer r0
	STORE r0, SLOT(15)(r1)
	mfspr r3, SPR_SRR0
	STORE r3, SLOT(16)(r1)
	mfspr r0, SPR_SRR1
	STORE r0, SLOT(17)(r1)
	bl on_decrementer
#ifdef __powerpc64__
	nop
#endif
	LOAD r3, SLOT(16)(r1)
	mtspr SPR_SRR0, r3
	LOAD r3, SLOT(17)(r1)
	mtspr SPR_SRR1, r3
	LOAD r0, SLOT(15)(r1)
	mtxer r0
	LOAD r0, SLOT(14)(r1)
	mtctr r0
	LOAD r0, SLOT(13)(r1)
	mtcr r0
	LOAD r0, SLOT(12)(r1)
	mtlr r0
	LOAD r0, SLOT(0)(r1)
	.irp n, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
	LOAD \n, SLOT(\n - 1)(r1)
	.endr
	addi r1, r1, PROTECTED + FRAME
	rfi
