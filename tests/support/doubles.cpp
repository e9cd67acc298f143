// SPDX-License-Identifier: MIT
#include "support/doubles.h"

#include <lib/libkern/libkern.h>

#include <cstdarg>

namespace doubles
{
namespace
{
thread_local std::vector<Report> reports_seen;
thread_local std::vector<StrchrCall> strchr_seen;
thread_local const char *strchr_answer;
// Kept apart from the pointer so that null can be a preset answer too.
thread_local bool strchr_answer_set;
thread_local std::jmp_buf *unwind_target;
} // namespace

std::vector<Report> &reports()
{
	return reports_seen;
}

std::vector<StrchrCall> &strchr_calls()
{
	return strchr_seen;
}

void strchr_answers(const char *result)
{
	strchr_answer = result;
	strchr_answer_set = true;
}

void kern_assert_unwinds_to(std::jmp_buf *target)
{
	unwind_target = target;
}

void reset()
{
	reports_seen.clear();
	strchr_seen.clear();
	// The old pointer may stay, since it is read only while this flag is set.
	strchr_answer_set = false;
	unwind_target = nullptr;
}

} // namespace doubles

extern "C" char *kelons_strchr(const char *s, int c)
{
	// Recorded before either way of answering, so a preset answer is logged too.
	doubles::strchr_seen.push_back({s, c});
	if (doubles::strchr_answer_set)
		return const_cast<char *>(doubles::strchr_answer);
	for (;; s++) {
		// Compared as unsigned, so c = 0xff finds the byte 0xff and c = -1 finds nothing; tested
		// before the NUL check, so c = 0 returns the terminator's address.
		if (static_cast<unsigned char>(*s) == c)
			return const_cast<char *>(s);
		if (*s == '\0')
			return nullptr;
	}
}

extern "C" void kelons_kern_assert(const char *fmt, ...)
{
	// Built in place: no local with a destructor may be live at longjmp.
	doubles::Report &r = doubles::reports_seen.emplace_back();
	va_list ap;
	va_start(ap, fmt);
	r.format = fmt;
	r.qualifier = va_arg(ap, const char *);
	r.expression = va_arg(ap, const char *);
	r.file = va_arg(ap, const char *);
	r.line = va_arg(ap, int);
	// Must come before the longjmp, which does not return here; the report is complete by now.
	va_end(ap);
	if (doubles::unwind_target != nullptr)
		// NOLINTNEXTLINE(cert-err52-cpp): a panic that unwinds
		std::longjmp(*doubles::unwind_target, 1);
}
