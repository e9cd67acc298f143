# Reads cmake/arches.cmake: KELO_ARCHES lists every name, and for the
# architecture KELO_ARCH sets KELO_ARCH_<FIELD> for each of its fields.
set(KELO_ARCHES "")
macro(kelo_arch name)
	list(APPEND KELO_ARCHES ${name})
	if("${name}" STREQUAL "${KELO_ARCH}")
		cmake_parse_arguments(KELO_ARCH "" "TRIPLET;QEMU;PROCESSOR;PIC;SAVE_AREA;FP;BELOW_SP"
			"FLAGS;CLANG;IMPORTS;WRITABLE" ${ARGN})
		if(NOT KELO_ARCH_PROCESSOR)
			set(KELO_ARCH_PROCESSOR ${name})
		endif()
		set(KELO_ARCH_FOUND TRUE)
	endif()
endmacro()
include(${CMAKE_CURRENT_LIST_DIR}/arches.cmake)
if(DEFINED KELO_ARCH AND NOT KELO_ARCH_FOUND)
	message(FATAL_ERROR "KELO_ARCH=${KELO_ARCH} is not in cmake/arches.cmake: ${KELO_ARCHES}")
endif()
