# SPDX-License-Identifier: MIT
# Checks that every external symbol of ARCHIVE, defined or imported, is
# named PREFIX<name> (a code symbol of the 64-bit PowerPC ELFv1 kernel ABI
# .PREFIX<name>): the sources are compiled with the exported names, and
# anything else, a call the compiler made up included, would reach past
# the library's two imports.  Names that begin with an underscore are the
# toolchain's (_GLOBAL_OFFSET_TABLE_ and the like), as is .TOC.
# Then reports the stack frames that -fstack-usage measured.
execute_process(COMMAND ${NM} --format=posix ${ARCHIVE}
	OUTPUT_VARIABLE out COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" lines "${out}")
set(stray "")
foreach(line IN LISTS lines)
	if(line MATCHES "^(\\.?[A-Za-z][A-Za-z0-9_.]*) [A-Z]( |$)"
	   AND NOT CMAKE_MATCH_1 STREQUAL ".TOC."
	   AND NOT CMAKE_MATCH_1 MATCHES "^\\.?${PREFIX}")
		list(APPEND stray ${CMAKE_MATCH_1})
	endif()
endforeach()
if(stray)
	list(JOIN stray " " stray)
	message(FATAL_ERROR "${ARCHIVE}: external symbols without the prefix ${PREFIX}: ${stray}")
endif()

file(GLOB_RECURSE su_files ${SU_DIR}/*.su)
foreach(su IN LISTS su_files)
	file(STRINGS ${su} frames)
	foreach(frame IN LISTS frames)
		message(STATUS "stack usage: ${frame}")
	endforeach()
endforeach()
