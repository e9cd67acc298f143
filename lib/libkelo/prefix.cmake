# Gives every external symbol of ARCHIVE, defined or imported, the name
# PREFIX<name>.  Names that begin with an underscore are the toolchain's
# (_GLOBAL_OFFSET_TABLE_ and the like) and keep their names.
# Then reports the stack frames that -fstack-usage measured.

execute_process(COMMAND ${NM} -g --format=posix ${ARCHIVE}
	OUTPUT_VARIABLE out COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" lines "${out}")
set(map "")
foreach(line IN LISTS lines)
	if(line MATCHES "^([A-Za-z][A-Za-z0-9_.]*) [A-Za-z]( |$)")
		set(name ${CMAKE_MATCH_1})
		if(NOT name MATCHES "^${PREFIX}")
			string(APPEND map "${name} ${PREFIX}${name}\n")
		endif()
	endif()
endforeach()
file(WRITE ${ARCHIVE}.prefix ${map})
execute_process(COMMAND ${OBJCOPY} --redefine-syms=${ARCHIVE}.prefix ${ARCHIVE}
	COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE su_files ${SU_DIR}/*.su)
foreach(su IN LISTS su_files)
	file(STRINGS ${su} frames)
	foreach(frame IN LISTS frames)
		message(STATUS "stack usage: ${frame}")
	endforeach()
endforeach()
