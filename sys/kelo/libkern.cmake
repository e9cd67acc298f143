# SPDX-License-Identifier: MIT
# How kelo compiles the kernel library: freestanding, with the plain names,
# and with no path of the build machine left in the object.
include(${CMAKE_CURRENT_LIST_DIR}/../lib/libkern/libkern.cmake)

list(TRANSFORM LIBKERN_SRCS PREPEND ${PROJECT_SOURCE_DIR}/)
list(TRANSFORM LIBKERN_HDRS PREPEND ${PROJECT_SOURCE_DIR}/)

function(kelo_libkern_target target)
	target_sources(${target} PRIVATE ${LIBKERN_SRCS})
	# Their plain names and their assertion, which callers never see.
	target_compile_options(${target} PRIVATE
		"SHELL:-include \"${PROJECT_SOURCE_DIR}/sys/kelo/prelude.h\"")
	kelo_kernel_flags(${target})
endfunction()

# Kernel code's flags, for the library and for code measured beside it.
function(kelo_kernel_flags target)
	target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/sys)
	target_compile_options(${target} PRIVATE
		-nostdinc -ffreestanding -fno-builtin -fno-exceptions -fno-rtti
		-fno-stack-protector -fstack-usage ${KELO_ARCH_FLAGS})
	kelo_no_paths(${target})
	kelo_strict(${target})
endfunction()

# The kernel flavour: the flags with which this architecture's Linux builds
# its own code where they differ from user space (float ABI, calling
# convention, instruction set state, hardening).
function(kelo_kernel_flavour target)
	if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
		kelo_accepted(flags ${KELO_ARCH_KERNEL} ${KELO_ARCH_KERNEL_GCC})
	else()
		kelo_accepted(flags ${KELO_ARCH_KERNEL} ${KELO_ARCH_KERNEL_CLANG})
	endif()
	target_compile_options(${target} PRIVATE ${flags} ${KELO_ARCH_KERNEL_PIC})
	if(KELO_ARCH_KERNEL_PIC)
		set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
	endif()
	get_target_property(type ${target} TYPE)
	# The marker a kernel build tells it by (examples/linux/Kbuild).
	if(type STREQUAL "STATIC_LIBRARY")
		math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
		set(marker ${PROJECT_BINARY_DIR}/kelo.flavour)
		file(WRITE ${marker} "libkelo kernel flavour: ${KELO_ARCH_KBUILD} ${bits}-bit")
		add_custom_command(TARGET ${target} POST_BUILD
			COMMAND ${CMAKE_OBJCOPY} --add-section .kelo.flavour=${marker}
				--set-section-flags .kelo.flavour=readonly $<TARGET_FILE:${target}>
			VERBATIM)
	endif()
	if(KELO_ARCH_DOTSYMS AND type STREQUAL "STATIC_LIBRARY")
		add_custom_command(TARGET ${target} POST_BUILD
			COMMAND ${CMAKE_COMMAND} -DARCHIVE=$<TARGET_FILE:${target}>
				-DAR=${CMAKE_AR} -DREADELF=${CMAKE_READELF} -DOBJCOPY=${CMAKE_OBJCOPY}
				-P ${PROJECT_SOURCE_DIR}/lib/libkelo/dotsyms.cmake
			VERBATIM)
	endif()
endfunction()

# A flag that one compiler generation lacks is given as alternatives, a|b:
# the first that this compiler takes, as a kernel's build picks it.
function(kelo_accepted out)
	include(CheckCXXCompilerFlag)
	set(flags "")
	foreach(flag IN LISTS ARGN)
		if(flag MATCHES "[|]")
			string(REPLACE "|" ";" alternatives "${flag}")
			set(flag "")
			foreach(alternative IN LISTS alternatives)
				string(MAKE_C_IDENTIFIER "kelo_takes${alternative}" takes)
				check_cxx_compiler_flag(${alternative} ${takes})
				if(${takes})
					set(flag ${alternative})
					break()
				endif()
			endforeach()
			if(NOT flag)
				message(FATAL_ERROR "${CMAKE_CXX_COMPILER} takes none of: ${alternatives}")
			endif()
		endif()
		list(APPEND flags ${flag})
	endforeach()
	set(${out} ${flags} PARENT_SCOPE)
endfunction()
