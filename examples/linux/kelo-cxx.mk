# SPDX-License-Identifier: MIT
# The one C++ compile of libkelo's routine in kbuild, for the module
# (examples/linux/Kbuild) and for a kernel's own tree (lib/kelo/Kbuild):
# $(obj)/kelons.o from $(KELO_SRC)/common/lib/libc/string/strpbrk.cpp,
# compiled by this kernel's compiler's C++ driver with the flags kbuild
# gives a C file there, less those of kelo-cxx-drop below.
# gcc-12 -> g++-12, powerpc-linux-gnu-gcc -> powerpc-linux-gnu-g++,
# clang -> clang++: the same compiler, and so the same code generation.
kelo-cxx := $(shell printf '%s\n' '$(CC)' | sed -E \
	-e 's/(^|[-/ ])gcc(-[0-9.]+)?$$/\1g++\2/;t' -e 's/(^|[-/ ])clang(-[0-9.]+)?$$/\1clang++\2/;t' -e 's/.*//')
# Debian's package: g++-14-x86-64-linux-gnu for x86_64-linux-gnu-g++-14,
# its triplet's _ a - as package names have it.
kelo-cxx-package := $(shell printf '%s\n' '$(notdir $(lastword $(kelo-cxx)))' | sed -E \
	-e 's/^(.*)-(g\+\+)(-[0-9.]+)?$$/\2\3-\1/;t' -e 's/^clang\+\+(-[0-9.]+)?$$/clang\1/' | tr _ -)
ifeq ($(kelo-cxx),)
$(error kelo: $(strip $(CC)) has no C++ driver that kelo knows)
endif
ifeq ($(shell command -v $(lastword $(kelo-cxx))),)
$(error kelo: $(strip $(CC)) compiles this kernel, and its C++ driver $(lastword $(kelo-cxx)) is not installed: install $(kelo-cxx-package))
endif
kelo-cc-version := $(shell $(CC) -dumpfullversion -dumpversion 2>/dev/null)
kelo-cxx-version := $(shell $(kelo-cxx) -dumpfullversion -dumpversion 2>/dev/null)
ifneq ($(kelo-cc-version),$(kelo-cxx-version))
$(error kelo: $(strip $(CC)) is $(kelo-cc-version), and $(lastword $(kelo-cxx)) $(kelo-cxx-version): give CC the versioned name of the compiler the kernel was built with)
endif

# What of a C object's flags a C++ compile must not take, each with why.
# The kernel's C headers: the routine includes only its own.
kelo-cxx-drop := -include=% -I% -isystem=%
# C's dialect: the routine is C++ (-std=c++17 below, as the library builds).
kelo-cxx-drop += -std=%
# C-only warnings, which g++ rejects with -Werror.
kelo-cxx-drop += -Wstrict-prototypes -Werror=strict-prototypes
kelo-cxx-drop += -Wmissing-prototypes -Wold-style-definition
kelo-cxx-drop += -Wdeclaration-after-statement -Werror=implicit-function-declaration
kelo-cxx-drop += -Werror=implicit-int -Werror=incompatible-pointer-types
kelo-cxx-drop += -Werror=designated-init -Wno-pointer-sign
kelo-cxx-drop += -Wno-override-init
# C-only warnings of kbuild's W= levels.
kelo-cxx-drop += -Wbad-function-cast -Wnested-externs -Wenum-conversion
# What the library itself needs: C++ without its run-time, its prelude,
# warnings fatal; -O2 only where the kernel says no -O of its own.
kelo-cxx-own = -std=c++17 -ffreestanding -fno-exceptions -fno-rtti \
	-I$(KELO_SRC)/sys -include $(KELO_SRC)/sys/kelo/prelude.h \
	-ffile-prefix-map=$(KELO_SRC)/= -Wall -Wextra -Werror \
	$(if $(filter -O%,$(c_flags)),,-O2)
kelo-cxx-flags = $(filter-out $(kelo-cxx-drop), \
	$(subst -include ,-include=,$(subst -isystem ,-isystem=,$(subst -I ,-I,$(c_flags))))) $(kelo-cxx-own)
# A flag the C++ driver rejects that the list lacks is named, never dropped
# (g++ only warns of a C-only one when -Werror comes before it).
kelo-cxx-name = $(notdir $(lastword $(kelo-cxx)))
kelo-cxx-compile = rc=0; out=$$($(kelo-cxx) $(kelo-cxx-flags) -c -o $@ $< 2>&1) || rc=$$?; \
	[ -z "$$out" ] || printf '%s\n' "$$out" >&2; \
	bad=$$(printf '%s\n' "$$out" | LC_ALL=C sed -n -E \
		-e 's/.*option [^-]*(-[-A-Za-z0-9_=,.+]*).* is valid for C.* but not for C[+][+].*/\1/p' \
		-e 's/.*-Werror=. argument [^-]*(-[-A-Za-z0-9_=,.+]*).* is not valid for C[+][+].*/-Werror=\1/p' \
		-e 's/.*unrecognized command-line option [^-]*(-[-A-Za-z0-9_=,.+]*).*/\1/p' | sort -u | xargs); \
	[ -z "$$bad" ] || { rm -f $@; echo "kelo: $(kelo-cxx-name) rejects $$bad, which kelo-cxx-drop in kelo-cxx.mk does not list" >&2; false; }; \
	[ $$rc -eq 0 ]
# kbuild's own rule for a C object (dependencies, objtool, mcount records,
# symbol versions), with the C++ compile in place of the C one.
$(obj)/kelons.o: quiet_cmd_cc_o_c = CXX $(quiet_modtag) $@
$(obj)/kelons.o: cmd_cc_o_c = $(kelo-cxx-compile) $(cmd_ld_single_m) $(cmd_objtool)
# sparse (C=1) reads C only.
$(obj)/kelons.o: cmd_checksrc =
$(obj)/kelons.o: cmd_force_checksrc =
# A static pattern, so that kbuild names the module it is part of ($*).
$(obj)/kelons.o: $(obj)/%.o: $(KELO_SRC)/common/lib/libc/string/strpbrk.cpp FORCE
	$(call if_changed_rule,cc_o_c)
