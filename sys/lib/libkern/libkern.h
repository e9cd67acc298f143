/* SPDX-License-Identifier: MIT */
#ifndef _LIB_LIBKERN_LIBKERN_H_
#define _LIB_LIBKERN_LIBKERN_H_

#include <sys/common_int_types.h>

/*
 * The release: CMake's and pkg-config's version are read from here.
 * Between releases the string is the last release's, then "+dev".
 */
#define KELO_VERSION_MAJOR 1
#define KELO_VERSION_MINOR 3
#define KELO_VERSION_PATCH 0
#define KELO_VERSION                                                           \
	(KELO_VERSION_MAJOR * 10000 + KELO_VERSION_MINOR * 100 +               \
	 KELO_VERSION_PATCH)
#define KELO_VERSION_STRING "1.3.0+dev"

/*
 * Every external symbol of the library bears the prefix kelons_, so that
 * it cannot clash with a kernel's or a hosted <string.h>'s own.
 */
#define __KELO_NAME(name) kelons_##name

/*
 * i386 kernels pass arguments in registers (-mregparm=3), and so does the
 * kernel archive: a kernel's own code shares that.  Code built without that
 * flag that calls it or supplies its strchr defines KELO_KERNEL_ABI, and
 * gives its own definitions of the two __KELO_CALL.
 */
#if defined(__i386__) && defined(KELO_KERNEL_ABI)
#define __KELO_CALL __attribute__((__regparm__(3)))
#else
#define __KELO_CALL
#endif
/*
 * The hosted stand-ins take user space's convention: beside the i386 kernel
 * flavour they would link, and misread every argument.  Each archive's build
 * flags (pkg-config, CMake) name it; a hosted caller of the flavour defines
 * the two routines itself, with KELO_KERNEL_ABI's __KELO_CALL.
 */
#if defined(__i386__) && defined(KELO_KERNEL_FLAVOUR) &&                       \
    defined(KELO_PLATFORM_STAND_INS)
#error "libkelo: i386 kernel flavour (regparm(3)) with user-space stand-ins"
#endif

#ifdef __cplusplus
extern "C" {
#endif

char *__KELO_CALL __KELO_NAME(strpbrk)(const char *, const char *);
char *__KELO_CALL __KELO_NAME(strchr)(const char *, int);
void __KELO_NAME(kern_assert)(const char *, ...)
    __attribute__((__format__(__printf__, 1, 2)));

#ifdef __cplusplus
}
#endif

#endif /* !_LIB_LIBKERN_LIBKERN_H_ */
