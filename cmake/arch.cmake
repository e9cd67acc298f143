# SPDX-License-Identifier: MIT
# Reads cmake/arches.cmake: KELO_ARCHES lists every name, and the line for
# KELO_ARCH (when unset, the one for CMAKE_SYSTEM_PROCESSOR) sets KELO_ARCH
# and KELO_ARCH_<FIELD> for each of its fields.
set(KELO_ARCHES "")
set(KELO_ARCH_FOUND FALSE)
set(arch_one TRIPLET QEMU PROCESSOR PIC SAVE_AREA FP BELOW_SP
	KERNEL_PIC KERNEL_TEST DOTSYMS DEBIAN LINUX IMAGE KBUILD CONSOLE CPUS LINUX13)
set(arch_many FLAGS CLANG IMPORTS WRITABLE KERNEL KERNEL_GCC KERNEL_CLANG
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
	if(NOT KELO_ARCH_FOUND AND ("${name}" STREQUAL "${KELO_ARCH}" OR
	   (NOT KELO_ARCH AND "${arch_PROCESSOR}" STREQUAL "${CMAKE_SYSTEM_PROCESSOR}")))
		foreach(field IN LISTS arch_one arch_many)
			set(KELO_ARCH_${field} ${arch_${field}})
		endforeach()
		set(KELO_ARCH ${name})
		set(KELO_ARCH_FOUND TRUE)
	endif()
endmacro()
include(${CMAKE_CURRENT_LIST_DIR}/arches.cmake)
# A script that only lists the names asks for no line.
if(NOT KELO_ARCH_FOUND AND (KELO_ARCH OR CMAKE_SYSTEM_PROCESSOR))
	message(FATAL_ERROR "no line of cmake/arches.cmake is for "
		"'${KELO_ARCH}${CMAKE_SYSTEM_PROCESSOR}': ${KELO_ARCHES}")
endif()
