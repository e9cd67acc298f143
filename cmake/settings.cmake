# SPDX-License-Identifier: MIT
# Settings every target of the project shares.

if(NOT CMAKE_BUILD_TYPE)
	set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g")

# The architecture's line of cmake/arches.cmake; a tree configured without
# the presets takes the one it is compiling for.
include(cmake/arch.cmake)
set(KELO_ARCH ${KELO_ARCH} CACHE STRING "architecture, a name of cmake/arches.cmake")

# 32-bit PowerPC's -fPIC keeps a writable .got2 table in every object; -fpic
# is as position-independent and uses the linker's GOT instead.
if(KELO_ARCH_PIC)
	set(CMAKE_C_COMPILE_OPTIONS_PIC ${KELO_ARCH_PIC})
	set(CMAKE_CXX_COMPILE_OPTIONS_PIC ${KELO_ARCH_PIC})
endif()

function(kelo_strict target)
	target_compile_options(${target} PRIVATE
		-Wall -Wextra -Wconversion -Wshadow -Werror)
endfunction()

# No path of the build machine in what is installed (file names, the
# debug information's compilation directory). The build dir may lie inside
# the source dir; GCC takes the last map that matches, so the more specific
# one goes last.
function(kelo_no_paths target)
	target_compile_options(${target} PRIVATE
		-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
		-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endfunction()

# Sanitized builds instrument everything, the library included, and stop at
# the first report.
set(KELO_SANITIZE "" CACHE STRING "sanitizers for a test build, e.g. address,undefined")
if(KELO_SANITIZE)
	add_compile_options(-fsanitize=${KELO_SANITIZE} -fno-sanitize-recover=all
		-fno-omit-frame-pointer)
	add_link_options(-fsanitize=${KELO_SANITIZE})
endif()

# Coverage for the fuzzer, in everything it links.
option(KELO_FUZZ "build the libFuzzer target (Clang)" OFF)
if(KELO_FUZZ)
	add_compile_options(-fsanitize=fuzzer-no-link)
endif()
