/* SPDX-License-Identifier: MIT */
/* The image: where QEMU's virt board loads a -bios none kernel. */
ENTRY(_start)

PHDRS
{
	text PT_LOAD FLAGS(5);	/* R X */
	data PT_LOAD FLAGS(6);	/* R W */
}

SECTIONS
{
	. = 0x80000000;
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
	.rodata : { *(.rodata .rodata.* .srodata .srodata.*) } :text
	.data ALIGN(0x1000) : { *(.data .data.* .sdata .sdata.*) } :data
	.bss : {
		*(.sbss .sbss.* .bss .bss.* COMMON)
		. = ALIGN(16);
		. += 0x10000;
		stack_top = .;
		. += 0x1000;
		trap_stack_top = .;
	}
	/* A static link resolves everything: no PLT, no dynamic relocation. */
	.plt : { *(.plt .iplt) }
	.rela.dyn : { *(.rela.*) }
	/DISCARD/ : { *(.eh_frame .eh_frame_hdr .note.GNU-stack .interp .dynamic .dynsym .dynstr .hash .gnu.hash .riscv.attributes) }
}
ASSERT(SIZEOF(.plt) == 0, "the image needs a PLT")
ASSERT(SIZEOF(.rela.dyn) == 0, "the image needs dynamic relocations")
