// SPDX-License-Identifier: MIT
// The same caller, as C++.
#include "own_kassert.c"
