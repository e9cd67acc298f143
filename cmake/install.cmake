# SPDX-License-Identifier: MIT
# The install tree: the headers under one include root that stands for the
# tree's sys/, and per target triplet, as cross toolchains lay libraries out,
# the archives with their CMake package and pkg-config files.
include(CMakePackageConfigHelpers)

if(CMAKE_LIBRARY_ARCHITECTURE)
	set(KELO_INSTALL_TRIPLET ${CMAKE_LIBRARY_ARCHITECTURE})
elseif(KELO_ARCH_TRIPLET)
	set(KELO_INSTALL_TRIPLET ${KELO_ARCH_TRIPLET})
else()
	message(FATAL_ERROR "no target triplet known for the install tree's lib/<triplet>/")
endif()
set(KELO_INSTALL_LIBDIR lib/${KELO_INSTALL_TRIPLET} CACHE STRING
	"the archives', pkg-config and CMake files' folder under the prefix: lib for a tree of one target (/usr/<triplet>)")
set(libdir ${KELO_INSTALL_LIBDIR})
set(includedir include/kelo)
set(cmakedir ${libdir}/cmake/kelo)
# The .pc and CMake files find the prefix from where they lie, as many
# folders up as they are deep.
string(REGEX MATCHALL "[^/]+" depth ${libdir})
set(KELO_PC_UP ..)
foreach(part IN LISTS depth)
	string(APPEND KELO_PC_UP /..)
endforeach()
set(KELO_CMAKE_UP ${KELO_PC_UP}/..)

install(TARGETS kelo ARCHIVE DESTINATION ${libdir} COMPONENT libkelo)
# The kernel flavour under a name of its own, so that -lkelo-kernel and
# -lkelo each find theirs; kernel/libkelo.a, its path before 1.3, stays a
# link to it for the 1.x releases.
if(TARGET kelo_kernel)
	install(FILES $<TARGET_FILE:kelo_kernel> DESTINATION ${libdir} RENAME libkelo-kernel.a
		COMPONENT libkelo)
	install(CODE "set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${libdir}/kernel\")
		file(MAKE_DIRECTORY \"\${dir}\")
		file(CREATE_LINK ../libkelo-kernel.a \"\${dir}/libkelo.a\" SYMBOLIC)" COMPONENT libkelo)
endif()
install(FILES sys/lib/libkern/libkern.h DESTINATION ${includedir}/lib/libkern
	COMPONENT libkelo)
install(FILES sys/sys/common_int_types.h DESTINATION ${includedir}/sys
	COMPONENT libkelo)
# Under the exported name, so that it shadows no system page of strpbrk.
install(FILES man/kelons_strpbrk.9 DESTINATION share/man/man9 COMPONENT libkelo)
install(TARGETS kelo_platform ARCHIVE DESTINATION ${libdir} COMPONENT platform)
install(FILES LICENSE CHANGELOG.md DESTINATION share/doc/kelo COMPONENT libkelo)

# The stand-ins' two routines, asked for before any archive is read, so that
# they link whichever way round the two archives come.
set(undefined -Wl,-u,kelons_strchr -Wl,-u,kelons_kern_assert)
list(JOIN undefined " " KELO_PLATFORM_UNDEFINED)
# Where the flavour's calling convention is not user space's (i386's
# -mregparm=3), a kernel's own code has it already, and a hosted caller
# takes it for the library's routines alone (KELO_KERNEL_ABI, the docs):
# the flag itself would change every call into the C library too. Each
# archive's flags name it, so that the header refuses the flavour beside the
# stand-ins, which keep user space's.
set(KELO_KERNEL_DEFINES "")
set(KELO_PLATFORM_DEFINES "")
if(KELO_ARCH_KERNEL_CALLER)
	set(KELO_KERNEL_DEFINES KELO_KERNEL_FLAVOUR)
	set(KELO_PLATFORM_DEFINES KELO_PLATFORM_STAND_INS)
endif()
list(TRANSFORM KELO_KERNEL_DEFINES PREPEND -D OUTPUT_VARIABLE KELO_KERNEL_CFLAGS)
list(TRANSFORM KELO_PLATFORM_DEFINES PREPEND -D OUTPUT_VARIABLE KELO_PLATFORM_CFLAGS)
foreach(pc kelo kelo-kernel kelo-platform)
	configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/kelo.pc ${PROJECT_BINARY_DIR}/kelo-kernel.pc
	DESTINATION ${libdir}/pkgconfig COMPONENT libkelo)
install(FILES ${PROJECT_BINARY_DIR}/kelo-platform.pc
	DESTINATION ${libdir}/pkgconfig COMPONENT platform)

# A consumer's CMake toolchain file for this target: its compilers, Debian's
# cross root and this tree (so that find_package finds kelo under the usual
# ONLY modes), and the emulator, which finds the target's loader there.
set(toolchain ${PROJECT_BINARY_DIR}/${KELO_INSTALL_TRIPLET}.cmake)
if(KELO_ARCH_QEMU)
	configure_file(cmake/toolchain-cross.cmake.in ${toolchain} @ONLY)
else()
	configure_file(cmake/toolchain-native.cmake.in ${toolchain} @ONLY)
endif()
install(FILES ${toolchain} DESTINATION share/kelo/toolchains COMPONENT libkelo)

set(KELO_PLATFORM_UNDEFINED "${undefined}")
configure_file(cmake/keloConfig.cmake.in ${PROJECT_BINARY_DIR}/keloConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/keloConfigVersion.cmake
	COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/keloConfig.cmake
	${PROJECT_BINARY_DIR}/keloConfigVersion.cmake
	DESTINATION ${cmakedir} COMPONENT libkelo)
