// Other ways to do the same search, measured beside kelons_strpbrk.
#ifndef KELO_BENCH_PEERS_H
#define KELO_BENCH_PEERS_H

extern "C" {
char *peer_nested(const char *s, const char *charset);
char *peer_bitset(const char *s, const char *charset);
char *peer_table(const char *s, const char *charset);
char *plain_loops(const char *s, const char *charset);
}

#endif
