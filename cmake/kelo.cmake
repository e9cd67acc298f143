# Settings every target of the project shares.

if(NOT CMAKE_BUILD_TYPE)
	set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g")

# 32-bit PowerPC's -fPIC keeps a writable .got2 table in every object; -fpic
# is as position-independent and uses the linker's GOT instead.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "powerpc")
	set(CMAKE_C_COMPILE_OPTIONS_PIC -fpic)
	set(CMAKE_CXX_COMPILE_OPTIONS_PIC -fpic)
endif()

function(kelo_strict target)
	target_compile_options(${target} PRIVATE
		-Wall -Wextra -Wconversion -Wshadow -Werror)
endfunction()
