/* SPDX-License-Identifier: MIT */
// Strings placed so that their NUL is the last byte before a page that
// faults on any access: a read past the NUL crashes the test.
#ifndef KELO_TESTS_SUPPORT_GUARD_H
#define KELO_TESTS_SUPPORT_GUARD_H

#include <cstddef>
#include <string>

class GuardedPage
{
      public:
	GuardedPage();
	~GuardedPage();
	GuardedPage(const GuardedPage &) = delete;
	GuardedPage &operator=(const GuardedPage &) = delete;

	// A copy of str, NUL included, ending at the guard.
	const char *place(const std::string &str);
	// The first byte of the guard itself.
	const char *unreadable() const
	{
		return guard_;
	}

      private:
	char *base_;
	char *guard_;
	std::size_t page_;
};

#endif
