// SPDX-License-Identifier: MIT
/* Faults the code check must catch, compiled as ordinary user code:
 * floating point, and a leaf whose locals may sit below the stack pointer. */
double planted_float(double a, double b)
{
	return a * b + 0.5;
}

int planted_below_sp(int i)
{
	volatile int t[16];

	for (int k = 0; k < 16; k++)
		t[k] = k;
	return t[i & 15];
}
