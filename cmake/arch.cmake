# SPDX-License-Identifier: MIT
# Reads cmake/arches.cmake: KELO_ARCHES lists every name, and the line for
# KELO_ARCH (when unset, the one that names CMAKE_SYSTEM_PROCESSOR among its
# PROCESSOR names) sets KELO_ARCH and KELO_ARCH_<FIELD> for each of its
# fields, KELO_ARCH_PROCESSOR the first of those names.
set(KELO_ARCHES "")
set(KELO_ARCH_FOUND FALSE)
set(arch_one TRIPLET QEMU PIC SAVE_AREA FP BELOW_SP
	KERNEL_PIC KERNEL_TEST DOTSYMS DEBIAN LINUX IMAGE KBUILD CONSOLE CPUS LINUX13)
set(arch_many PROCESSOR FLAGS CLANG IMPORTS WRITABLE KERNEL KERNEL_GCC KERNEL_CLANG
	KERNEL_IMPORTS KERNEL_WRITABLE KERNEL_CALLER BOOT BOOT13 BOARD)
macro(kelo_arch name)
	list(APPEND KELO_ARCHES ${name})
	cmake_parse_arguments(arch "" "${arch_one}" "${arch_many}" ${ARGN})
	if(NOT arch_PROCESSOR)
		set(arch_PROCESSOR ${name})
	endif()
	if(NOT arch_KERNEL_TEST)
		set(arch_KERNEL_TEST same-code)
	endif()
	if(NOT arch_KERNEL_IMPORTS)
		set(arch_KERNEL_IMPORTS ${arch_IMPORTS})
	elseif(arch_KERNEL_IMPORTS STREQUAL "none")
		set(arch_KERNEL_IMPORTS "")
	endif()
	string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" arch_asked)
	list(FIND arch_PROCESSOR "${arch_asked}" arch_named)
	if(NOT KELO_ARCH_FOUND AND ("${name}" STREQUAL "${KELO_ARCH}" OR
	   (NOT KELO_ARCH AND arch_named GREATER -1)))
		foreach(field IN LISTS arch_one arch_many)
			set(KELO_ARCH_${field} ${arch_${field}})
		endforeach()
		list(GET arch_PROCESSOR 0 KELO_ARCH_PROCESSOR)
		set(KELO_ARCH ${name})
		set(KELO_ARCH_FOUND TRUE)
	endif()
endmacro()
include(${CMAKE_CURRENT_LIST_DIR}/arches.cmake)
# A script that only lists the names asks for no line.
if(NOT KELO_ARCH_FOUND AND KELO_ARCH)
	list(JOIN KELO_ARCHES " " arch_names)
	message(FATAL_ERROR "no line of cmake/arches.cmake is for '${KELO_ARCH}': KELO_ARCH is one of ${arch_names}")
elseif(NOT KELO_ARCH_FOUND AND CMAKE_SYSTEM_PROCESSOR)
	list(JOIN KELO_ARCHES " " arch_names)
	message(FATAL_ERROR "no line of cmake/arches.cmake names the processor '${CMAKE_SYSTEM_PROCESSOR}': "
		"give -DKELO_ARCH=<one of ${arch_names}>")
endif()
