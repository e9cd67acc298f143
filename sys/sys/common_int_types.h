/* SPDX-License-Identifier: MIT */
#ifndef _SYS_COMMON_INT_TYPES_H_
#define _SYS_COMMON_INT_TYPES_H_

/* Fixed-width types for code that may not include the hosted <stdint.h>. */
typedef unsigned char __uint8_t;

#endif /* !_SYS_COMMON_INT_TYPES_H_ */
