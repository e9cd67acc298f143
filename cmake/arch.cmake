# SPDX-License-Identifier: MIT
# Reads cmake/arches.cmake: KELO_ARCHES lists every name, and the line for
# KELO_ARCH (when unset, the one that names CMAKE_SYSTEM_PROCESSOR among its
# PROCESSOR names) sets KELO_ARCH and KELO_ARCH_<FIELD> for each of its
# fields, KELO_ARCH_PROCESSOR the first of those names.
set(KELO_ARCHES "")
set(KELO_CBMC_CHECK_ARCHES "") # the lines make check proves in
set(KELO_ARCH_FOUND FALSE)
set(arch_one TRIPLET QEMU PIC SAVE_AREA FP BELOW_SP
	KERNEL_PIC KERNEL_TEST DOTSYMS DEBIAN LINUX IMAGE KBUILD CONSOLE CPUS LINUX13
	QEMU_SYSTEM CBMC_CHECK FLOOR FLOOR_WHY BEFORE KUNIT)
set(arch_many PROCESSOR FLAGS CLANG IMPORTS WRITABLE KERNEL KERNEL_GCC KERNEL_CLANG
	KERNEL_IMPORTS KERNEL_WRITABLE KERNEL_CALLER BOOT BOOT13 BOARD CBMC GOTO_CC)
# What every line must give: what the build, the boots, the proof and the
# bench cannot do without.
set(arch_needed TRIPLET SAVE_AREA FP LINUX KBUILD BOOT CONSOLE QEMU_SYSTEM CBMC GOTO_CC FLOOR FLOOR_WHY BEFORE)
macro(kelo_arch name)
	list(APPEND KELO_ARCHES ${name})
	# A word in capitals that is no column would be taken as the value of
	# the column before it.
	foreach(arch_word IN ITEMS ${ARGN})
		if(arch_word MATCHES "^[A-Z][A-Z0-9_]*$" AND NOT arch_word IN_LIST arch_one
		   AND NOT arch_word IN_LIST arch_many)
			message(FATAL_ERROR "cmake/arches.cmake: the line of ${name} has an unknown column ${arch_word}")
		endif()
	endforeach()
	cmake_parse_arguments(arch "" "${arch_one}" "${arch_many}" ${ARGN})
	foreach(arch_field IN LISTS arch_KEYWORDS_MISSING_VALUES arch_needed)
		if(NOT DEFINED arch_${arch_field} OR "${arch_${arch_field}}" STREQUAL "")
			message(FATAL_ERROR "cmake/arches.cmake: the line of ${name} gives no ${arch_field}")
		endif()
	endforeach()
	if(arch_CBMC_CHECK)
		list(APPEND KELO_CBMC_CHECK_ARCHES ${name})
	endif()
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
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW) # IN_LIST, in a script too
include(${CMAKE_CURRENT_LIST_DIR}/arches.cmake)
cmake_policy(POP)
# A script that only lists the names asks for no line.
if(NOT KELO_ARCH_FOUND AND KELO_ARCH)
	list(JOIN KELO_ARCHES " " arch_names)
	message(FATAL_ERROR "no line of cmake/arches.cmake is for '${KELO_ARCH}': KELO_ARCH is one of ${arch_names}")
elseif(NOT KELO_ARCH_FOUND AND CMAKE_SYSTEM_PROCESSOR)
	list(JOIN KELO_ARCHES " " arch_names)
	message(FATAL_ERROR "no line of cmake/arches.cmake names the processor '${CMAKE_SYSTEM_PROCESSOR}': "
		"give -DKELO_ARCH=<one of ${arch_names}>")
endif()
