# What both PowerPC compilers share: Debian's cross binutils and sysroot,
# static test programs, run under the user-mode emulator.
foreach(tool ar nm objcopy objdump readelf ranlib strip)
	string(TOUPPER ${tool} var)
	set(CMAKE_${var} /usr/bin/${KELO_TRIPLET}-${tool} CACHE FILEPATH "")
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${KELO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc)
