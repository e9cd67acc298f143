/* SPDX-License-Identifier: MIT */
/* The caller with its own KASSERT, as C. */
#include "own_kassert.h"
