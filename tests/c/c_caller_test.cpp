// SPDX-License-Identifier: MIT
#include "c/c_caller.h"

#include <gtest/gtest.h>

namespace
{

// Checks calls made from C: the exact pointer for a hit, null for a miss, then agreement with the
// hosted strpbrk.
TEST(CCaller, CallsThePrefixedRoutine)
{
	const char *s = "hello world";
	EXPECT_EQ(c_caller_search(s, "ow"), s + 4);
	EXPECT_EQ(c_caller_search(s, "xyz"), nullptr);
	for (const char *set : {"ow", "w", "", "dlrow", "\x80\xff"})
		EXPECT_TRUE(c_caller_agrees_with_hosted(s, set)) << set;
}

} // namespace
