# SPDX-License-Identifier: MIT
# The toolchain for one architecture of cmake/arches.cmake and one compiler,
# named by KELO_ARCH and KELO_COMPILER (gcc or clang). An architecture with
# an emulator is cross-compiled against Debian's cross binutils and sysroot,
# links its test programs statically and runs them under the emulator.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELO_ARCH KELO_COMPILER KELO_CLANG_SUFFIX)
include(${CMAKE_CURRENT_LIST_DIR}/../arch.cmake)
set(triplet ${KELO_ARCH_TRIPLET})

if(KELO_ARCH_QEMU)
	set(CMAKE_SYSTEM_NAME Linux)
	set(CMAKE_SYSTEM_PROCESSOR ${KELO_ARCH_PROCESSOR})
	foreach(tool ar nm objcopy objdump readelf ranlib strip)
		string(TOUPPER ${tool} var)
		set(CMAKE_${var} /usr/bin/${triplet}-${tool} CACHE FILEPATH "")
	endforeach()
	set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
	set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
	set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
	set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
	set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
	set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
	set(CMAKE_CROSSCOMPILING_EMULATOR ${KELO_ARCH_QEMU})
	set(prefix ${triplet}-)
else()
	set(prefix "")
endif()

if(KELO_COMPILER STREQUAL "gcc")
	set(CMAKE_C_COMPILER ${prefix}gcc)
	set(CMAKE_CXX_COMPILER ${prefix}g++)
elseif(KELO_COMPILER STREQUAL "clang")
	# The Clang that takes the architecture's flags, unless the preset
	# names one; chosen once, when the build first configures.
	if(NOT DEFINED KELO_CLANG_SUFFIX)
		execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../../tools/clang.sh ${KELO_ARCH}
			OUTPUT_VARIABLE suffix ERROR_VARIABLE why RESULT_VARIABLE failed
			OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
		if(failed)
			message(FATAL_ERROR "${why}")
		endif()
		set(KELO_CLANG_SUFFIX "${suffix}" CACHE STRING "the Clang's name after clang")
	endif()
	set(CMAKE_C_COMPILER clang${KELO_CLANG_SUFFIX})
	set(CMAKE_CXX_COMPILER clang++${KELO_CLANG_SUFFIX})
	if(KELO_ARCH_QEMU)
		set(CMAKE_C_COMPILER_TARGET ${triplet})
		set(CMAKE_CXX_COMPILER_TARGET ${triplet})
		set(CMAKE_ASM_COMPILER_TARGET ${triplet})
	endif()
	list(JOIN KELO_ARCH_CLANG " " clang_flags)
	set(CMAKE_C_FLAGS_INIT "${clang_flags}")
	set(CMAKE_CXX_FLAGS_INIT "${clang_flags}")
else()
	message(FATAL_ERROR "KELO_COMPILER must be gcc or clang, not '${KELO_COMPILER}'")
endif()
