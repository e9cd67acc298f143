# SPDX-License-Identifier: MIT
# The DKMS source tree of kelo.ko: the module's Kbuild and glue, and the
# library's sources and headers at the paths they have here, so that kbuild
# compiles the routine for each kernel with that kernel's flags. Laid out in
# the build tree (the kernel tests build from it) and installed as it is.
set(KELO_DKMS_TREE ${PROJECT_BINARY_DIR}/dkms/kelo-${KELO_VERSION_STRING})
foreach(file Kbuild kelo-cxx.mk Makefile export.c libkern.c)
	configure_file(examples/linux/${file} ${KELO_DKMS_TREE}/${file} COPYONLY)
endforeach()
foreach(file ${LIBKERN_SRCS} ${LIBKERN_HDRS})
	file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${file})
	configure_file(${file} ${KELO_DKMS_TREE}/${path} COPYONLY)
endforeach()
configure_file(examples/linux/dkms.conf.in ${KELO_DKMS_TREE}/dkms.conf @ONLY)
install(DIRECTORY ${KELO_DKMS_TREE}/ DESTINATION src/kelo-${KELO_VERSION_STRING}
	COMPONENT dkms)
