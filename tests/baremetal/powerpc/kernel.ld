/* SPDX-License-Identifier: MIT */
/* The image: linked at 4 MiB, the one region start.S maps. */
ENTRY(_start)

PHDRS
{
	text PT_LOAD FLAGS(5);	/* R X */
	data PT_LOAD FLAGS(6);	/* R W */
}

SECTIONS
{
	. = 0x00400000;
	.text : {
		KEEP(*(.text.start))
		/* The library's code, so an interrupted address can be told
		 * to lie inside a call. Clang's cold section is
		 * .text.unlikely. with its trailing dot. */
		. = ALIGN(16);
		kelo_text_start = .;
		*libkelo.a:*(.text .text.*)
		kelo_text_end = .;
		*(.text .text.*)
	} :text
	/* IVPR holds the upper 16 bits of the vectors' base. */
	.vectors ALIGN(0x10000) : { KEEP(*(.vectors)) }
	.rodata : { *(.rodata .rodata.*) }
	/* 32-bit: the GOT holds a blrl that -fpic code branches to. */
	.got : { *(.got .got.plt .got2) } :text
	/* powerpc64: the function descriptors, and the TOC they name. */
	.opd : { *(.opd) } :text
	.toc : { *(.toc) } :text
	.data ALIGN(0x1000) : { *(.data .data.* .sdata .sdata.*) } :data
	.bss : {
		*(.sbss .sbss.* .bss .bss.* COMMON)
		. = ALIGN(16);
		. += 0x10000;
		stack_top = .;
		. += 0x1000;
		trap_stack_top = .;
	}
	/* A static link resolves the library's GOT references and its calls
	 * directly: nothing may need a PLT or a dynamic relocation. */
	.plt : { *(.plt .iplt) }
	.rela.dyn : { *(.rela.*) }
	/DISCARD/ : { *(.eh_frame .eh_frame_hdr .note.GNU-stack .interp .dynamic .dynsym .dynstr .hash .gnu.hash) }
}
ASSERT(SIZEOF(.plt) == 0, "the image needs a PLT")
ASSERT(SIZEOF(.rela.dyn) == 0, "the image needs dynamic relocations")
ASSERT(. <= 0x00800000, "the image outgrew its 4 MiB")
