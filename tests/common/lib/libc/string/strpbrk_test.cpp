// SPDX-License-Identifier: MIT
#include <lib/libkern/libkern.h>

#include "support/doubles.h"
#include "support/guard.h"
#include "support/reference.h"
#include "support/stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

namespace
{

std::string bytes(std::initializer_list<int> v)
{
	std::string out;
	for (const int b : v)
		out += static_cast<char>(b);
	return out;
}

const char *unreadable()
{
	static const GuardedPage page;
	return page.unreadable();
}

class Strpbrk : public ::testing::Test
{
      protected:
	void SetUp() override
	{
		doubles::reset();
	}
	void TearDown() override
	{
		doubles::reset();
	}

	// Every paint gives the same answer, the reference's.
	void expect_found(const std::string &s, const std::string &charset,
	                  long at)
	{
		for (const Paint &p : paints()) {
			SCOPED_TRACE("paint " + p.name);
			const char *got =
			    strpbrk_on(p, s.c_str(), charset.c_str());
			EXPECT_EQ(got, at < 0 ? nullptr : s.c_str() + at);
			EXPECT_EQ(
			    got, reference_strpbrk(s.c_str(), charset.c_str()));
		}
	}
};

struct Case {
	const char *name;
	std::string s, charset;
	long at; // -1: no match
};

// A callee with tables where the routine keeps its own, at the top of its
// frame: it answers s when every byte of them held fill[0]. (No global:
// reaching one takes i686 a call, whose return address would land there.)
char *__KELO_CALL probe(const char *s, const char *fill)
{
	// The empty asm is what "writes" it, which cppcheck cannot see.
	// cppcheck-suppress constVariable
	unsigned char tables[512];
	__asm__ volatile("" : "=m"(tables));
	for (const unsigned char b : tables)
		if (b != static_cast<unsigned char>(fill[0]))
			return nullptr;
	return const_cast<char *>(s);
}

// The paint is what makes the other tests plant stale entries: the top of
// the tables must not hold what a caller or the painter kept there.
TEST(StackPaint, ReachesTheCalleesWholeFrame)
{
#ifdef KELO_TEST_ASAN
	GTEST_SKIP()
	    << "AddressSanitizer lays out frames of its own (redzones, "
	       "headers, a fake stack)";
#endif
	const char *s = "s";
	for (const char *name : {"zeros", "ones"}) {
		SCOPED_TRACE(name);
		const char fill[] = {
		    static_cast<char>(paint_named(name).bytes[0]), '\0'};
		EXPECT_EQ(call_painted(paint_named(name), probe, s, fill), s);
	}
}

TEST_F(Strpbrk, ExamplesUnderEveryStackPaint)
{
	const Case cases[] = {
	    {"two members", "hello world", "ow", 4},
	    {"order of set is irrelevant", "hello world", "wo", 4},
	    {"no member in s", "hello world", "xyz", -1},
	    {"one member", "hello world", "w", 6},
	    {"empty s", "", "ab", -1},
	    {"empty set", "hello world", "", -1},
	    {"first byte", "hello world", "dh", 0},
	    {"last byte", "hello world", "dz", 10},
	    {"repeats take no slot", "xxbaaa", "aaab", 2},
	    {"high bytes", bytes({'a', 'b', 'c', 0xff}), bytes({0xff, 0xfe}),
	     3},
	    {"high byte is not its signed twin", bytes({0x7f, 0x01, 0x81}),
	     bytes({0x81, 0xfe}), 2},
	    {"low bytes", bytes({'a', 0x02, 0x01}), bytes({0x01, 0x03}), 2},
	    {"same string", "hello", "hello", 0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		expect_found(c.s, c.charset, c.at);
	}
}

TEST_F(Strpbrk, EveryByteValueIsFoundAsItself)
{
	std::string all; // 1 .. 255, byte b at index b - 1
	for (int b = 1; b < 256; b++)
		all += static_cast<char>(b);
	for (int b = 1; b < 256; b++) {
		SCOPED_TRACE("byte " + std::to_string(b));
		const int next = b % 255 + 1;
		expect_found(all, bytes({b, b}), b - 1);
		expect_found(all, bytes({next, b}), std::min(b, next) - 1);
		std::string without = all;
		without.erase(static_cast<std::size_t>(b - 1), 1);
		expect_found(without, bytes({b, b}), -1);
	}
}

TEST_F(Strpbrk, FullAndNearlyFullSets)
{
	std::string all;
	for (int round = 0; round < 2; round++)
		for (int b = 255; b >= 1; b--)
			all += static_cast<char>(b);
	expect_found("hello", all, 0);
	expect_found(bytes({0xff}), all, 0);
	expect_found("", all, -1);

	for (const int missing : {1, 0x61, 0x7f, 0x80, 0xff}) {
		SCOPED_TRACE("missing " + std::to_string(missing));
		std::string set = all;
		set.erase(std::remove(set.begin(), set.end(),
		                      static_cast<char>(missing)),
		          set.end());
		const std::string m(3, static_cast<char>(missing));
		expect_found(m, set, -1);
		expect_found(m + static_cast<char>(missing % 255 + 1), set, 3);
	}
}

TEST_F(Strpbrk, SameStringAsBothArguments)
{
	for (const char *s : {"ab", "hello world", "\x80\x80", "zyxwvu"})
		EXPECT_EQ(kelons_strpbrk(s, s), s);
}

TEST_F(Strpbrk, EmptySetAnswersWithoutReadingS)
{
	EXPECT_EQ(kelons_strpbrk(unreadable(), ""), nullptr);
	EXPECT_TRUE(doubles::reports().empty());
	EXPECT_TRUE(doubles::strchr_calls().empty());
}

TEST_F(Strpbrk, OneByteSetIsHandedToStrchr)
{
	const char *const canary = "returned as is";
	for (const int b : {0x77, 0x01, 0x7f, 0x80, 0xe9, 0xff}) {
		for (const char *s : {"hello world", ""}) {
			SCOPED_TRACE("byte " + std::to_string(b));
			doubles::reset();
			doubles::strchr_answers(canary);
			const std::string set = bytes({b});
			EXPECT_EQ(kelons_strpbrk(s, set.c_str()), canary);
			ASSERT_EQ(doubles::strchr_calls().size(), 1u);
			EXPECT_EQ(doubles::strchr_calls()[0].s, s);
			EXPECT_EQ(doubles::strchr_calls()[0].c, b);
		}
	}
}

TEST_F(Strpbrk, LargerSetsNeverCallStrchr)
{
	const char *s = "hello world";
	EXPECT_EQ(kelons_strpbrk(s, "ow"), s + 4);
	EXPECT_EQ(kelons_strpbrk(s, "ww"), s + 6);
	EXPECT_TRUE(doubles::strchr_calls().empty());
}

// The line of the source that holds the text, 0 when none does.
int line_of(const std::string &file, const std::string &text)
{
	std::ifstream in(std::string(KELO_SOURCE_DIR) + "/" + file);
	std::string line;
	for (int n = 1; std::getline(in, line); n++)
		if (line.find(text) != std::string::npos)
			return n;
	return 0;
}

// kelons_strpbrk with a reporter that returns or unwinds; false when it
// unwound out of the call.
bool call_with_reporter(const char *s, const char *charset, bool unwinds,
                        char **result)
{
	std::jmp_buf panic;
	if (unwinds)
		doubles::kern_assert_unwinds_to(&panic);
	// Catches the panic that the reporter unwinds to.
	// NOLINTNEXTLINE(cert-err52-cpp)
	const bool returned = setjmp(panic) == 0;
	if (returned)
		*result = kelons_strpbrk(s, charset);
	doubles::kern_assert_unwinds_to(nullptr);
	return returned;
}

// Both reporter behaviours: one that returns, after which the call answers
// null, and one that unwinds as a panic would, which stops at the first.
TEST_F(Strpbrk, NullArgumentsAreReportedAndNeverRead)
{
	const std::string s_text = "s != ((void *)0)";
	const std::string set_text = "charset != ((void *)0)";
	struct NullCase {
		const char *name;
		const char *s, *charset;
		bool unwinds;
		std::vector<std::string> expressions;
	};
	const NullCase cases[] = {
	    {"null s", nullptr, unreadable(), false, {s_text}},
	    {"null charset", unreadable(), nullptr, false, {set_text}},
	    {"both null, s first", nullptr, nullptr, false, {s_text, set_text}},
	    {"null s, unwinding", nullptr, unreadable(), true, {s_text}},
	    {"null charset, unwinding",
	     unreadable(),
	     nullptr,
	     true,
	     {set_text}},
	    {"both null, unwinding", nullptr, nullptr, true, {s_text}},
	};
	for (const NullCase &c : cases) {
		SCOPED_TRACE(c.name);
		doubles::reset();
		char *result = nullptr;
		const bool returned =
		    call_with_reporter(c.s, c.charset, c.unwinds, &result);
		EXPECT_EQ(returned, !c.unwinds);
		EXPECT_EQ(result, nullptr);
		ASSERT_EQ(doubles::reports().size(), c.expressions.size());
		for (std::size_t i = 0; i < c.expressions.size(); i++) {
			const doubles::Report &r = doubles::reports()[i];
			EXPECT_EQ(r.format, "kernel %sassertion \"%s\" failed: "
			                    "file \"%s\", line %d ");
			EXPECT_EQ(r.qualifier, "");
			EXPECT_EQ(r.expression, c.expressions[i]);
			EXPECT_EQ(r.file, "common/lib/libc/string/strpbrk.cpp");
			EXPECT_EQ(r.line,
			          line_of(r.file,
			                  "KASSERT(" + c.expressions[i] + ")"));
			EXPECT_NE(r.line, 0);
		}
		EXPECT_TRUE(doubles::strchr_calls().empty());
	}
}

std::string random_string(std::mt19937 &rng, std::size_t max_len)
{
	// Mostly a small alphabet so that matches happen, sometimes any byte.
	static const char alphabet[] = "ab\x01\x7f\x80\xff";
	std::string out(rng() % (max_len + 1), ' ');
	for (char &c : out)
		c = rng() % 4 != 0 ? alphabet[rng() % (sizeof alphabet - 1)]
		                   : static_cast<char>(rng() % 255 + 1);
	return out;
}

TEST_F(Strpbrk, AgreesWithReferenceOnRandomStrings)
{
	std::mt19937 rng(42);
	for (int i = 0; i < 20000; i++) {
		const std::string s = random_string(rng, 40);
		const std::string set = random_string(rng, 12);
		const Paint &p = paints()[rng() % paints().size()];
		ASSERT_EQ(strpbrk_on(p, s.c_str(), set.c_str()),
		          reference_strpbrk(s.c_str(), set.c_str()))
		    << "case " << i << " paint " << p.name;
	}
}

TEST_F(Strpbrk, ConcurrentCallersShareNothing)
{
	std::vector<std::thread> threads;
	std::vector<int> wrong(8, 0);
	threads.reserve(wrong.size());
	for (unsigned t = 0; t < wrong.size(); t++)
		threads.emplace_back([t, &wrong] {
			std::mt19937 rng(t);
			for (int i = 0; i < 5000; i++) {
				const std::string s = random_string(rng, 64);
				const std::string set = random_string(rng, 16);
				if (kelons_strpbrk(s.c_str(), set.c_str()) !=
				    reference_strpbrk(s.c_str(), set.c_str()))
					wrong[t]++;
			}
		});
	for (std::thread &t : threads)
		t.join();
	EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}

} // namespace
