# SPDX-License-Identifier: MIT
# The architectures libkelo is built for, one line each, the first target
# first. Every fact about an architecture that the build, the tests, the
# bench, the proof and the tools use is a column here: CMake reads the table
# through cmake/arch.cmake, the shell and Python through tools/arches.sh. An
# unknown column, or a column given no value, fails configure with the line
# and the column named.
#   TRIPLET    Debian's cross triplet (binutils, sysroot, install lib/<triplet>/)
#   QEMU       the user-mode emulator the tests run under; none: native
#   PROCESSOR  CMAKE_SYSTEM_PROCESSOR (default: the name), then the other
#              names a toolchain file may give it (uname -m's, Debian's)
#   PIC        the position-independent flag, where it is not -fPIC
#   FLAGS      what a kernel of that architecture compiles with to keep the
#              code off its floating-point and vector registers; RISC-V's
#              -mno-relax, as its modules are built, and with Clang -gdwarf-4:
#              else newer assemblers put relocations into the debug
#              information that binutils 2.40 cannot read
#   CLANG      flags for Clang only (which Clang: tools/clang.sh, by the
#              flags it takes)
#   IMPORTS    undefined symbols the ABI itself adds
#   WRITABLE   writable sections the ABI itself requires
#   SAVE_AREA  bytes of frame beyond the two tables that the ABI and its
#              calling convention fix (linkage area, return address, saves)
#   FP         an extended regex for its FP and vector instructions, as
#              tests/object/elf.sh prints them (last: a bracket in it
#              would make CMake read the fields after it as its own)
#   BELOW_SP   one for an access below the stack pointer, where the ABI has
#              a red zone that an interrupt on a kernel stack would overwrite
# The kernel flavour, lib/libkelo/kernel/libkelo.a, built as that
# architecture's Linux builds its own code where that differs from user space:
#   KERNEL, KERNEL_GCC, KERNEL_CLANG  flags added, for both or one compiler;
#                   a|b where a compiler generation lacks a: the first taken
#   KERNEL_PIC      its position-independent flag (-fno-pic: none)
#   KERNEL_IMPORTS  its imports, where they are not IMPORTS (none: none)
#   KERNEL_WRITABLE writable sections its flags add
#   KERNEL_CALLER   what the kernel compiles its own code with that a caller
#                   of the flavour must share, its calling convention: the
#                   flags of kelo-kernel.pc and kelo::kernel
#   DOTSYMS         1 where the kernel calls functions through code symbols
#                   .<name> (64-bit PowerPC ELFv1): the flavour gets them
#   KERNEL_TEST     how the user-space suite's verdict carries over: suite
#                   (linked into it), unattributed (linked without its ELF
#                   attributes), or same-code (default: the same machine code
#                   as the tested archive)
# A Linux kernel that boots it under qemu-system (tests/linux/):
#   LINUX    Debian's kernel flavour, as in linux-image-<abi>-<flavour>, or
#            source: built from Debian's kernel source with the fragment
#            tests/linux/<arch>/config
#   DEBIAN   Debian's name of the architecture, for a stock kernel
#   IMAGE    the built kernel's image, in its build tree
#   KBUILD   kbuild's ARCH
#   BOOT     the emulator and its machine
#   CONSOLE  the kernel's console device
#   CPUS     its CPUs, where not 4
#   LINUX13  Debian 13's kernel flavour, where there is one: a second
#            generation, whose module is built in a Debian 13 root
#   BOOT13   the emulator and machine for it, where they differ
#   QEMU_SYSTEM  the Debian package of BOOT's and BOARD's emulators
#   KUNIT    kunit.py's --arch for it (make kunit), or "board" where kunit.py
#            has none: its --qemu_config is made from BOOT, CONSOLE, IMAGE,
#            KBUILD and the fragments tests/linux/common.config and
#            tests/linux/<arch>/config
# A board that boots the bare-metal image (tests/baremetal/<arch>/):
#   BOARD    the emulator and its machine
# The proof (tests/proof/, make prove) and the bench (bench/, make bench):
#   CBMC       CBMC's data model: its --arch, and --big-endian where that
#              model's byte order is not the architecture's
#   CBMC_CHECK 1 where make check proves in this model too (make prove
#              takes its longer bounds there)
#   GOTO_CC    the same model as goto-cc's options, for the proof whose
#              loops are replaced by their contracts
#   FLOOR      the scan's floor, instructions per byte of s: a load, a table
#              read, a compare and a branch, with what the instruction set
#              adds to those; FLOOR_WHY says what
#   BEFORE     the bench's instructions per byte of s before the scan was
#              taken to its floor (GCC, 0xff stack): none may get worse
kelo_arch(powerpc TRIPLET powerpc-linux-gnu PROCESSOR powerpc ppc QEMU qemu-ppc PIC -fpic CLANG -msecure-plt IMPORTS _GLOBAL_OFFSET_TABLE_ SAVE_AREA 16 KERNEL -msoft-float -fno-asynchronous-unwind-tables KERNEL_GCC -ffixed-r2 -mno-readonly-in-sdata KERNEL_PIC -fno-pic KERNEL_IMPORTS none KERNEL_TEST unattributed LINUX source IMAGE vmlinux KUNIT board KBUILD powerpc BOOT qemu-system-ppc -M ppce500 CONSOLE ttyS0 BOARD qemu-system-ppc -M ppce500 CBMC powerpc CBMC_CHECK 1 GOTO_CC -m32 --big-endian -funsigned-char FLOOR 4 FLOOR_WHY "lbzu loads and steps the pointer" BEFORE 4 QEMU_SYSTEM qemu-system-ppc FP "^(f|lf|stf|mtfs|mffs|v|lv|stv|mtvscr|mfvscr|ev|efs|efd)")
kelo_arch(x86_64 TRIPLET x86_64-linux-gnu PROCESSOR x86_64 amd64 FLAGS -mno-red-zone -mgeneral-regs-only SAVE_AREA 16 KERNEL -fcf-protection=branch -fpatchable-function-entry=16,16 -fmin-function-alignment=16|-falign-functions=16 -fno-asynchronous-unwind-tables KERNEL_GCC -mfunction-return=thunk-extern -mindirect-branch=thunk-extern -mindirect-branch-register -mindirect-branch-cs-prefix -mharden-sls=all KERNEL_CLANG -mfunction-return=thunk-extern -mretpoline-external-thunk -mharden-sls=all KERNEL_IMPORTS __x86_return_thunk KERNEL_WRITABLE __patchable_function_entries KERNEL_TEST suite DEBIAN amd64 LINUX amd64 LINUX13 amd64 KUNIT x86_64 KBUILD x86 BOOT qemu-system-x86_64 CONSOLE ttyS0 CBMC x86_64 CBMC_CHECK 1 GOTO_CC -m64 FLOOR 5 FLOOR_WHY "the pointer step is an instruction of its own" BEFORE 5 QEMU_SYSTEM qemu-system-x86 FP "%[xyz]?mm[0-9]|%st|^f[a-z0-9]*( |$)" BELOW_SP "-(0x)?[0-9a-f]+[(]%rsp[,)]")
kelo_arch(powerpc64 TRIPLET powerpc64-linux-gnu PROCESSOR powerpc64 ppc64 QEMU qemu-ppc64 FLAGS -mno-altivec -mno-vsx IMPORTS .TOC. WRITABLE .opd .toc SAVE_AREA 64 KERNEL -fno-asynchronous-unwind-tables KERNEL_GCC -mcall-aixdesc KERNEL_CLANG -mlongcall DOTSYMS 1 KERNEL_TEST suite LINUX source IMAGE vmlinux KUNIT powerpc KBUILD powerpc BOOT qemu-system-ppc64 -M ppce500 -cpu e5500 CONSOLE ttyS0 BOARD qemu-system-ppc64 -M ppce500 -cpu e5500 CBMC ppc64 GOTO_CC -m64 --big-endian -funsigned-char FLOOR 4 FLOOR_WHY "lbzu loads and steps the pointer" BEFORE 6 QEMU_SYSTEM qemu-system-ppc FP "^(f|lf|stf|mtfs|mffs|v|lv|stv|mtvscr|mfvscr|xs|xv|xx|lxv|stxv|lxs|stxs)")
kelo_arch(aarch64 TRIPLET aarch64-linux-gnu PROCESSOR aarch64 arm64 QEMU qemu-aarch64 FLAGS -mgeneral-regs-only SAVE_AREA 32 KERNEL -mbranch-protection=standard -fno-asynchronous-unwind-tables -fno-unwind-tables KERNEL_TEST suite DEBIAN arm64 LINUX arm64 LINUX13 arm64 BOOT13 qemu-system-aarch64 -M virt -cpu max KUNIT arm64 KBUILD arm64 BOOT qemu-system-aarch64 -M virt -cpu cortex-a57 CONSOLE ttyAMA0 CBMC arm64 GOTO_CC -m64 -funsigned-char FLOOR 4 FLOOR_WHY "a post-indexed ldrb loads and steps" BEFORE 4.13 QEMU_SYSTEM qemu-system-arm FP "(^| |,|[{])[bhsdqvz][0-9]+([.,} ]|$)")
kelo_arch(riscv64 TRIPLET riscv64-linux-gnu QEMU qemu-riscv64 FLAGS -mno-relax CLANG -gdwarf-4 SAVE_AREA 16 KERNEL -mabi=lp64 -fno-asynchronous-unwind-tables -fno-unwind-tables KERNEL_GCC -march=rv64imac_zicsr_zifencei KERNEL_CLANG -march=rv64imac DEBIAN riscv64 LINUX13 riscv64 LINUX source IMAGE arch/riscv/boot/Image KUNIT riscv KBUILD riscv BOOT qemu-system-riscv64 -M virt CONSOLE ttyS0 BOARD qemu-system-riscv64 -M virt -bios none CBMC riscv64 GOTO_CC -m64 -funsigned-char FLOOR 5 FLOOR_WHY "a step, and an add to index the table; bgeu compares and branches" BEFORE 6 QEMU_SYSTEM qemu-system-misc FP "(^| |,|[(])(f[tsa]?[0-9]+|v[0-9]+)([,) ]|$)|^(fl[hwdq]|fs[hwdq]|fmv|fcvt|fadd|fmul|fsub|fdiv|fsqrt|fn?madd|fn?msub|feq|flt|fle|fclass|fsgnj|fmin|fmax|frcsr|fscsr|frflags|fsflags|frrm|fsrm|v[a-z])")
kelo_arch(s390x TRIPLET s390x-linux-gnu QEMU qemu-s390x FLAGS -msoft-float SAVE_AREA 160 KERNEL -msoft-float -mpacked-stack -mbackchain -fno-asynchronous-unwind-tables KERNEL_TEST suite DEBIAN s390x LINUX s390x LINUX13 s390x KUNIT s390 KBUILD s390 BOOT qemu-system-s390x -M s390-ccw-virtio -cpu max CONSOLE ttysclp0 CBMC s390x GOTO_CC -m64 --big-endian -funsigned-char FLOOR 5 FLOOR_WHY "the pointer step is an instruction of its own" BEFORE 6 QEMU_SYSTEM qemu-system-misc FP "%[fv][0-9]+")
kelo_arch(mips TRIPLET mips-linux-gnu QEMU qemu-mips IMPORTS _gp_disp SAVE_AREA 16 KERNEL -msoft-float -mno-abicalls -G0 -fno-asynchronous-unwind-tables KERNEL_PIC -fno-pic KERNEL_IMPORTS none KERNEL_TEST unattributed LINUX source IMAGE vmlinux KUNIT board KBUILD mips BOOT qemu-system-mips -M malta CONSOLE ttyS0 CPUS 1 BOARD qemu-system-mips -M malta CBMC i386 --big-endian GOTO_CC -m32 --big-endian FLOOR 6 FLOOR_WHY "a step, an add to index the table, and sltu before the branch" BEFORE 8 QEMU_SYSTEM qemu-system-mips FP "[$]f[0-9]+|^(lwc1|swc1|ldc1|sdc1|mtc1|mfc1|cfc1|ctc1|mthc1|mfhc1)")
kelo_arch(armhf TRIPLET arm-linux-gnueabihf QEMU qemu-arm PROCESSOR arm armv7l armv7 armhf SAVE_AREA 16 KERNEL -marm -mfloat-abi=soft -fshort-wchar KERNEL_TEST unattributed DEBIAN armhf LINUX armmp LINUX13 armmp KUNIT arm KBUILD arm BOOT qemu-system-arm -M virt,highmem=off -cpu cortex-a15 CONSOLE ttyAMA0 CBMC armhf GOTO_CC -m32 -funsigned-char FLOOR 4 FLOOR_WHY "a post-indexed ldrb loads and steps" BEFORE 4 QEMU_SYSTEM qemu-system-arm FP "^v[a-z]|(^| |,|[{])[sdq][0-9]+([,} []|$)")
kelo_arch(i686 TRIPLET i686-linux-gnu PROCESSOR i686 i386 i586 QEMU qemu-i386 FLAGS -mgeneral-regs-only IMPORTS _GLOBAL_OFFSET_TABLE_ SAVE_AREA 48 KERNEL -mregparm=3 -fno-asynchronous-unwind-tables KERNEL_PIC -fno-pic KERNEL_IMPORTS none KERNEL_CALLER -mregparm=3 KERNEL_TEST suite DEBIAN i386 LINUX 686-pae KUNIT i386 KBUILD x86 BOOT qemu-system-i386 CONSOLE ttyS0 CBMC i386 GOTO_CC -m32 FLOOR 5 FLOOR_WHY "the pointer step is an instruction of its own" BEFORE 5 QEMU_SYSTEM qemu-system-x86 FP "%[xyz]?mm[0-9]|%st|^f[a-z0-9]*( |$)")
