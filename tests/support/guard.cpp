// SPDX-License-Identifier: MIT
#include "support/guard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

GuardedPage::GuardedPage()
    : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))
{
	void *m = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE,
	               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (m == MAP_FAILED)
		std::abort();
	base_ = static_cast<char *>(m);
	guard_ = base_ + page_;
	if (mprotect(guard_, page_, PROT_NONE) != 0)
		std::abort();
}

GuardedPage::~GuardedPage()
{
	munmap(base_, 2 * page_);
}

// Each call writes up to the same end, so it overwrites the tail of any string placed earlier.
const char *GuardedPage::place(const std::string &str)
{
	if (str.size() + 1 > page_)
		std::abort();
	// For "abc", four bytes with its NUL, start is guard_ - 4 and the NUL lands at guard_ - 1.
	char *start = guard_ - str.size() - 1;
	std::memcpy(start, str.c_str(), str.size() + 1);
	return start;
}
