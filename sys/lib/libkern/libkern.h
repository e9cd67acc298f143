#ifndef _LIB_LIBKERN_LIBKERN_H_
#define _LIB_LIBKERN_LIBKERN_H_

#include <sys/common_int_types.h>

/*
 * The library's own sources use the plain names; its build prefixes every
 * external symbol with kelons_.  Everybody else calls the prefixed names,
 * which cannot clash with a hosted <string.h>.
 */
#ifdef _KELO_LIBKERN
#define __KELO_NAME(name) name
#else
#define __KELO_NAME(name) kelons_##name
#endif

/*
 * i386 kernels pass arguments in registers (-mregparm=3), and so does the
 * kernel archive; code built without that flag that calls it or supplies
 * its strchr defines KELO_KERNEL_ABI.
 */
#if defined(__i386__) && defined(KELO_KERNEL_ABI)
#define __KELO_CALL __attribute__((__regparm__(3)))
#else
#define __KELO_CALL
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

/* Always on: a broken precondition is reported, never optimised away. */
#define KASSERT(e)                                                             \
	((e) ? (void)0                                                         \
	     : __KELO_NAME(kern_assert)(                                       \
	           "kernel %sassertion \"%s\" failed: file \"%s\", line %d ",  \
	           "", #e, __FILE__, __LINE__))

#endif /* !_LIB_LIBKERN_LIBKERN_H_ */
