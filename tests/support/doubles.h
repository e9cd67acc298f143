/* SPDX-License-Identifier: MIT */
// Recording stand-ins for the two kernel routines the library calls.
#ifndef KELO_TESTS_SUPPORT_DOUBLES_H
#define KELO_TESTS_SUPPORT_DOUBLES_H

#include <csetjmp>
#include <string>
#include <vector>

namespace doubles
{

struct Report {
	std::string format, qualifier, expression, file;
	int line;
};

struct StrchrCall {
	const char *s;
	int c;
};

// What the doubles saw since the last reset(); the calling thread's only.
std::vector<Report> &reports();
std::vector<StrchrCall> &strchr_calls();

// When set, strchr returns this instead of searching.
void strchr_answers(const char *result);

// When set, kern_assert records and then longjmps here, as a panic that
// unwinds would; otherwise it records and returns.
void kern_assert_unwinds_to(std::jmp_buf *target);

void reset();

} // namespace doubles

#endif
