/* SPDX-License-Identifier: MIT */
#ifndef KELO_TESTS_C_C_CALLER_H
#define KELO_TESTS_C_C_CALLER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Declares, with C linkage for C++ tests, a search and a comparison made from C code. */
const char *c_caller_search(const char *s, const char *charset);
int c_caller_agrees_with_hosted(const char *s, const char *charset);

#ifdef __cplusplus
}
#endif

#endif
