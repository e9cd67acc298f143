# Gives every external symbol of ARCHIVE, defined or imported, the name
# PREFIX<name>, and a code symbol of the 64-bit PowerPC ELFv1 kernel ABI the
# name .PREFIX<name>.  Names that begin with an underscore are the
# toolchain's (_GLOBAL_OFFSET_TABLE_ and the like), as is .TOC., and keep
# their names.
# Then reports the stack frames that -fstack-usage measured.

# A local part of a renamed function (GCC's strpbrk.cold) is renamed with
# it, so that tools which pair such parts with their parent still can.
execute_process(COMMAND ${NM} --format=posix ${ARCHIVE}
	OUTPUT_VARIABLE out COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" lines "${out}")
set(globals "")
set(locals "")
foreach(line IN LISTS lines)
	if(line MATCHES "^(\\.?[A-Za-z][A-Za-z0-9_.]*) ([A-Z])( |$)"
	   AND NOT CMAKE_MATCH_1 STREQUAL ".TOC.")
		list(APPEND globals ${CMAKE_MATCH_1})
	elseif(line MATCHES "^(\\.?[A-Za-z][A-Za-z0-9_.]*) [a-z]( |$)")
		list(APPEND locals ${CMAKE_MATCH_1})
	endif()
endforeach()
set(map "")
foreach(name IN LISTS globals)
	set(dot "")
	set(plain ${name})
	if(name MATCHES "^[.](.*)")
		set(dot .)
		set(plain ${CMAKE_MATCH_1})
	endif()
	if(plain MATCHES "^${PREFIX}(.*)")
		set(plain ${CMAKE_MATCH_1})
	else()
		string(APPEND map "${name} ${dot}${PREFIX}${plain}\n")
	endif()
	string(LENGTH "${dot}" dot_length)
	foreach(local IN LISTS locals)
		string(FIND "${local}" "${dot}${plain}." at)
		if(at EQUAL 0)
			string(SUBSTRING "${local}" ${dot_length} -1 bare)
			string(APPEND map "${local} ${dot}${PREFIX}${bare}\n")
		endif()
	endforeach()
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
