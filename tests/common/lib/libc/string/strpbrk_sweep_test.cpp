// SPDX-License-Identifier: MIT
// Sweeps: every small case over a mixed alphabet, every byte and pair of
// bytes as the set, and strings that end at an unreadable page.
#include <lib/libkern/libkern.h>

#include "support/doubles.h"
#include "support/guard.h"
#include "support/reference.h"
#include "support/stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <set>

namespace
{

// Every string of length 0 to hi over the alphabet.
std::vector<std::string> all_strings(const std::string &alphabet,
                                     std::size_t hi)
{
	// Each length is built by extending the strings of the length before, which lie from begin to
	// end. Four letters up to length 5 give 1 + 4 + 16 + 64 + 256 + 1024 = 1365 strings.
	std::vector<std::string> out{""};
	for (std::size_t begin = 0, len = 1; len <= hi; len++) {
		// Taken before the loop appends, or the new strings would be extended in the same pass.
		const std::size_t end = out.size();
		for (std::size_t i = begin; i < end; i++)
			for (const char c : alphabet)
				out.push_back(out[i] + c);
		begin = end;
	}
	return out;
}

TEST(StrpbrkSweep, EverySmallCaseOverAMixedAlphabet)
{
	// A low byte, two letters and a high byte.
	const std::string alphabet = "\x01"
	                             "ab\x80";
	const auto strings = all_strings(alphabet, 5);
	// 341 sets, so the two paints make 930,930 calls.
	const auto sets = all_strings(alphabet, 4);
	long calls = 0;
	for (const char *name : {"zeros", "ramp0"}) {
		const Paint &p = paint_named(name);
		for (const std::string &set : sets)
			for (const std::string &s : strings) {
				ASSERT_EQ(
				    strpbrk_on(p, s.c_str(), set.c_str()),
				    reference_strpbrk(s.c_str(), set.c_str()))
				    << "paint " << name;
				calls++;
			}
	}
	std::cout << "covered: " << strings.size() << " strings x "
	          << sets.size() << " sets x 2 paints = " << calls
	          << " calls\n";
}

TEST(StrpbrkSweep, EveryByteAndPairOfBytesAsTheSet)
{
	std::string s; // the 255 non-zero bytes, shuffled
	for (int b = 1; b < 256; b++)
		s += static_cast<char>(b);
	// The fixed seed repeats the same order on every run.
	std::shuffle(s.begin(), s.end(), std::mt19937(7));
	const Paint &zeros = paint_named("zeros");
	long singles = 0, pairs = 0;
	for (int a = 1; a < 256; a++) {
		// One-byte sets go to the strchr double, which records its calls; each round starts with
		// an empty record.
		doubles::reset();
		const std::string one(1, static_cast<char>(a));
		ASSERT_EQ(kelons_strpbrk(s.c_str(), one.c_str()),
		          reference_strpbrk(s.c_str(), one.c_str()));
		singles++;
		for (int b = 1; b < 256; b++) {
			// Both orders of a pair are tried, 255 x 254 = 64,770 in all.
			if (b == a)
				continue;
			const std::string two{static_cast<char>(a),
			                      static_cast<char>(b)};
			ASSERT_EQ(strpbrk_on(zeros, s.c_str(), two.c_str()),
			          reference_strpbrk(s.c_str(), two.c_str()))
			    << a << " " << b;
			pairs++;
		}
	}
	std::cout << "covered: " << singles << " one-byte sets, " << pairs
	          << " two-byte sets\n";
}

std::string cycle(const char *letters, std::size_t len)
{
	std::string out;
	for (std::size_t i = 0; i < len; i++)
		out += letters[i % std::char_traits<char>::length(letters)];
	return out;
}

// Each string is placed against an unreadable page, so a read past its NUL faults instead of
// passing unnoticed.
TEST(StrpbrkSweep, NeverReadsPastEitherNul)
{
	GuardedPage s_page, set_page;
	std::set<unsigned long> alignments;
	long calls = 0;
	for (std::size_t n = 0; n <= 64; n++) {
		for (std::size_t m = 0; m <= 64; m++) {
			// The two alphabets share no byte, so the first pass finds nothing and has to reach
			// the NUL of s.
			std::string s = cycle("abcdefghijklmnop", n);
			const std::string set = cycle("ABCDEFGHIJKLM\x80", m);
			for (const bool last_matches : {false, true}) {
				// back() needs a non-empty string. The match then sits at s + n - 1, the last byte
				// before the NUL.
				if (last_matches && n > 0 && m > 0)
					s.back() = set.back();
				const char *gs = s_page.place(s);
				const char *gset = set_page.place(set);
				// Strings that end at a fixed place start at an address that shifts with their
				// length; the set only counts the alignments covered.
				alignments.insert(
				    reinterpret_cast<unsigned long>(gs) % 16);
				ASSERT_EQ(kelons_strpbrk(gs, gset),
				          reference_strpbrk(gs, gset))
				    << n << " " << m;
				calls++;
			}
		}
	}
	std::cout << "covered: s and set lengths 0-64 ending at a guard page, "
	          << alignments.size() << " start alignments mod 16, " << calls
	          << " calls\n";
}

} // namespace
