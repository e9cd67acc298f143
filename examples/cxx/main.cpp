// SPDX-License-Identifier: MIT
// A C++ caller beside a hosted <cstring>, linking the platform stand-ins.
#include <cstdio>
#include <cstring>

#include <lib/libkern/libkern.h>

int main()
{
	const char path[] = "/usr/lib/kelo";
	const char *ours = kelons_strpbrk(path + 1, "/");
	const char *hosted = std::strpbrk(path + 1, "/");
	std::printf("next slash at %d\n", static_cast<int>(ours - path));
	return ours == hosted && ours == path + 4 ? 0 : 1;
}
