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
set(libdir lib/${KELO_INSTALL_TRIPLET})
set(includedir include/kelo)
set(cmakedir ${libdir}/cmake/kelo)

install(TARGETS kelo ARCHIVE DESTINATION ${libdir} COMPONENT libkelo)
# The kernel flavour beside it, as multilib directories are laid out.
if(TARGET kelo_kernel)
	install(TARGETS kelo_kernel ARCHIVE DESTINATION ${libdir}/kernel COMPONENT libkelo)
endif()
install(FILES sys/lib/libkern/libkern.h DESTINATION ${includedir}/lib/libkern
	COMPONENT libkelo)
install(FILES sys/sys/common_int_types.h DESTINATION ${includedir}/sys
	COMPONENT libkelo)
# Under the exported name, so that it shadows no system page of strpbrk.
install(FILES man/kelons_strpbrk.9 DESTINATION share/man/man9 COMPONENT libkelo)
install(TARGETS kelo_platform ARCHIVE DESTINATION ${libdir} COMPONENT platform)

# The stand-ins' two routines, asked for before any archive is read, so that
# they link whichever way round the two archives come.
set(undefined -Wl,-u,kelons_strchr -Wl,-u,kelons_kern_assert)
list(JOIN undefined " " KELO_PLATFORM_UNDEFINED)
# A kernel's own code shares the flavour's calling convention (i386's
# -mregparm=3): what a caller built otherwise does is in the docs.
list(JOIN KELO_ARCH_KERNEL_CALLER " " KELO_KERNEL_CALLER_FLAGS)
foreach(pc kelo kelo-kernel kelo-platform)
	configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/kelo.pc ${PROJECT_BINARY_DIR}/kelo-kernel.pc
	DESTINATION ${libdir}/pkgconfig COMPONENT libkelo)
install(FILES ${PROJECT_BINARY_DIR}/kelo-platform.pc
	DESTINATION ${libdir}/pkgconfig COMPONENT platform)

set(KELO_PLATFORM_UNDEFINED "${undefined}")
configure_file(cmake/keloConfig.cmake.in ${PROJECT_BINARY_DIR}/keloConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/keloConfigVersion.cmake
	COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/keloConfig.cmake
	${PROJECT_BINARY_DIR}/keloConfigVersion.cmake
	DESTINATION ${cmakedir} COMPONENT libkelo)
