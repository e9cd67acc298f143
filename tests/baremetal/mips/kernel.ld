/* SPDX-License-Identifier: MIT */
/* The image: in kseg0, where QEMU's Malta boot code jumps. */
ENTRY(_start)

PHDRS
{
	text PT_LOAD FLAGS(5);	/* R X */
	data PT_LOAD FLAGS(6);	/* R W */
}

SECTIONS
{
	. = 0x80100000;
	.text : {
		KEEP(*(.text.start))
		/* The library's code, so an interrupted address can be told
		 * to lie inside a call. */
		. = ALIGN(16);
		kelo_text_start = .;
		*libkelo.a:*(.text .text.*)
		kelo_text_end = .;
		*(.text .text.*)
	} :text
	/* EBase takes a 4 KiB-aligned base. */
	.vectors ALIGN(0x1000) : { KEEP(*(.vectors)) } :text
	.rodata : { *(.rodata .rodata.*) } :text
	.data ALIGN(0x1000) : { *(.data .data.*) } :data
	.bss : {
		*(.sbss .sbss.* .bss .bss.* COMMON)
		. = ALIGN(16);
		. += 0x10000;
		stack_top = .;
		. += 0x1000;
		trap_stack_top = .;
	} :data
	/* A static link resolves everything: no PLT, no dynamic relocation. */
	.plt : { *(.plt .iplt) }
	.rel.dyn : { *(.rel.*) }
	/DISCARD/ : { *(.eh_frame .eh_frame_hdr .note.GNU-stack .interp .dynamic .dynsym .dynstr .hash .gnu.hash .pdr) }
}
ASSERT(SIZEOF(.plt) == 0, "the image needs a PLT")
ASSERT(SIZEOF(.rel.dyn) == 0, "the image needs dynamic relocations")
