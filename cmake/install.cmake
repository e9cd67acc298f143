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

target_include_directories(kelo INTERFACE $<INSTALL_INTERFACE:${includedir}>)
target_include_directories(kelo_platform INTERFACE $<INSTALL_INTERFACE:${includedir}>)
set_target_properties(kelo_platform PROPERTIES EXPORT_NAME platform)

install(TARGETS kelo EXPORT kelo ARCHIVE DESTINATION ${libdir} COMPONENT libkelo)
# The kernel flavour beside it, as multilib directories are laid out.
if(TARGET kelo_kernel)
	install(TARGETS kelo_kernel ARCHIVE DESTINATION ${libdir}/kernel COMPONENT libkelo)
endif()
install(FILES sys/lib/libkern/libkern.h DESTINATION ${includedir}/lib/libkern
	COMPONENT libkelo)
install(FILES sys/sys/common_int_types.h DESTINATION ${includedir}/sys
	COMPONENT libkelo)
install(FILES man/strpbrk.9 DESTINATION share/man/man9 COMPONENT libkelo)
install(EXPORT kelo NAMESPACE kelo:: FILE keloTargets.cmake
	DESTINATION ${cmakedir} COMPONENT libkelo)

install(TARGETS kelo_platform EXPORT kelo_platform
	ARCHIVE DESTINATION ${libdir} COMPONENT platform)
install(EXPORT kelo_platform NAMESPACE kelo:: FILE keloPlatformTargets.cmake
	DESTINATION ${cmakedir} COMPONENT platform)

configure_package_config_file(cmake/keloConfig.cmake.in
	${PROJECT_BINARY_DIR}/keloConfig.cmake INSTALL_DESTINATION ${cmakedir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/keloConfigVersion.cmake
	COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/keloConfig.cmake
	${PROJECT_BINARY_DIR}/keloConfigVersion.cmake
	DESTINATION ${cmakedir} COMPONENT libkelo)

configure_file(cmake/kelo.pc.in ${PROJECT_BINARY_DIR}/kelo.pc @ONLY)
configure_file(cmake/kelo-platform.pc.in ${PROJECT_BINARY_DIR}/kelo-platform.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kelo.pc DESTINATION ${libdir}/pkgconfig
	COMPONENT libkelo)
install(FILES ${PROJECT_BINARY_DIR}/kelo-platform.pc
	DESTINATION ${libdir}/pkgconfig COMPONENT platform)
