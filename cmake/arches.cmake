# The architectures libkelo is built for, one line each; the presets, the
# toolchain and the object checks all read this table.
#   TRIPLET    Debian's cross triplet (binutils, sysroot, install lib/<triplet>/)
#   QEMU       the user-mode emulator the tests run under; none: native
#   PROCESSOR  CMAKE_SYSTEM_PROCESSOR, where it is not the name
#   PIC        the position-independent flag, where it is not -fPIC
#   FLAGS      what a kernel of that architecture compiles with to keep the
#              code off its floating-point and vector registers
#   CLANG      flags for Clang only
#   IMPORTS    undefined symbols the ABI itself adds
#   WRITABLE   writable sections the ABI itself requires
#   SAVE_AREA  bytes of frame beyond the two tables that the ABI and its
#              calling convention fix (linkage area, return address, saves)
#   FP         an extended regex for its FP and vector instructions, as
#              tests/object/elf.sh prints them
#   BELOW_SP   one for an access below the stack pointer, where the ABI has
#              a red zone that an interrupt on a kernel stack would overwrite
kelo_arch(x86_64 TRIPLET x86_64-linux-gnu FLAGS -mno-red-zone -mgeneral-regs-only SAVE_AREA 16 FP "%[xyz]?mm[0-9]|%st|^f[a-z0-9]*( |$)" BELOW_SP "-(0x)?[0-9a-f]+[(]%rsp[,)]")
kelo_arch(i686 TRIPLET i686-linux-gnu QEMU qemu-i386 FLAGS -mgeneral-regs-only IMPORTS _GLOBAL_OFFSET_TABLE_ SAVE_AREA 48 FP "%[xyz]?mm[0-9]|%st|^f[a-z0-9]*( |$)")
kelo_arch(powerpc TRIPLET powerpc-linux-gnu QEMU qemu-ppc PIC -fpic CLANG -msecure-plt IMPORTS _GLOBAL_OFFSET_TABLE_ SAVE_AREA 16 FP "^(f|lf|stf|mtfs|mffs|v|lv|stv|mtvscr|mfvscr|ev|efs|efd)")
kelo_arch(powerpc64 TRIPLET powerpc64-linux-gnu QEMU qemu-ppc64 IMPORTS .TOC. WRITABLE .opd SAVE_AREA 64 FP "^(f|lf|stf|mtfs|mffs|v|lv|stv|mtvscr|mfvscr|xs|xv|xx|lxv|stxv|lxs|stxs)")
kelo_arch(aarch64 TRIPLET aarch64-linux-gnu QEMU qemu-aarch64 FLAGS -mgeneral-regs-only SAVE_AREA 32 FP "(^| |,|[{])[bhsdqvz][0-9]+([.,} ]|$)")
kelo_arch(armhf TRIPLET arm-linux-gnueabihf QEMU qemu-arm PROCESSOR arm SAVE_AREA 16 FP "^v[a-z]|(^| |,|[{])[sdq][0-9]+([,} []|$)")
kelo_arch(riscv64 TRIPLET riscv64-linux-gnu QEMU qemu-riscv64 SAVE_AREA 16 FP "(^| |,|[(])(f[tsa]?[0-9]+|v[0-9]+)([,) ]|$)|^(fl[hwdq]|fs[hwdq]|fmv|fcvt|fadd|fmul|fsub|fdiv|fsqrt|fn?madd|fn?msub|feq|flt|fle|fclass|fsgnj|fmin|fmax|frcsr|fscsr|frflags|fsflags|frrm|fsrm|v[a-z])")
kelo_arch(s390x TRIPLET s390x-linux-gnu QEMU qemu-s390x FLAGS -msoft-float SAVE_AREA 160 FP "%[fv][0-9]+")
kelo_arch(mips TRIPLET mips-linux-gnu QEMU qemu-mips IMPORTS _gp_disp SAVE_AREA 16 FP "[$]f[0-9]+|^(lwc1|swc1|ldc1|sdc1|mtc1|mfc1|cfc1|ctc1|mthc1|mfhc1)")
