/* SPDX-License-Identifier: MIT */
// Other ways to do the same search, measured beside kelons_strpbrk.
#ifndef KELO_BENCH_PEERS_H
#define KELO_BENCH_PEERS_H

// Built with the kernel archive's flags: on i386, -mregparm=3.
#ifdef __i386__
#define KERNEL_CALL __attribute__((__regparm__(3)))
#else
#define KERNEL_CALL
#endif

extern "C" {
char *KERNEL_CALL peer_nested(const char *s, const char *charset);
char *KERNEL_CALL peer_bitset(const char *s, const char *charset);
char *KERNEL_CALL peer_table(const char *s, const char *charset);
char *KERNEL_CALL plain_loops(const char *s, const char *charset);
// kelo's kernel archive, renamed so that it sits beside the user-space one,
// and the strchr it calls.
char *KERNEL_CALL kelo_kernel_strpbrk(const char *s, const char *charset);
char *KERNEL_CALL kernel_strchr(const char *s, int c);
}

#endif
