// SPDX-License-Identifier: MIT
/* Carries the whole of libkelo.a into a shared object linked -z text. */
int kelo_text_probe;
