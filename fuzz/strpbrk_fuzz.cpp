// SPDX-License-Identifier: MIT
// Differential fuzzing of kelons_strpbrk against the plain definition.
//
// Input: one byte n, then n % 33 bytes painted below the call (none for 0),
// then s, a NUL, and charset up to the next NUL or the end.  Each string gets
// an allocation of exactly its size, so a read past its NUL is caught.
#include <lib/libkern/libkern.h>

#include "support/reference.h"
#include "support/stack.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

char *copy_of(const std::uint8_t *p, std::size_t n)
{
	char *out = static_cast<char *>(std::malloc(n + 1));
	std::memcpy(out, p, n);
	out[n] = '\0';
	return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size)
{
	if (size == 0)
		return 0;
	const std::size_t paint = data[0] % 33u;
	if (size < 1 + paint)
		return 0;
	const std::uint8_t *pattern = data + 1;
	data += 1 + paint;
	size -= 1 + paint;

	const auto *nul =
	    static_cast<const std::uint8_t *>(std::memchr(data, 0, size));
	const std::size_t s_len =
	    nul != nullptr ? static_cast<std::size_t>(nul - data) : size;
	const std::uint8_t *rest = data + s_len + (nul != nullptr ? 1 : 0);
	const std::size_t rest_len =
	    size - static_cast<std::size_t>(rest - data);
	const auto *end =
	    static_cast<const std::uint8_t *>(std::memchr(rest, 0, rest_len));
	const std::size_t set_len =
	    end != nullptr ? static_cast<std::size_t>(end - rest) : rest_len;

	char *s = copy_of(data, s_len);
	char *charset = copy_of(rest, set_len);
	const char *got = strpbrk_on(pattern, paint, s, charset);
	const char *want = reference_strpbrk(s, charset);
	// Neither string may be written.
	if (got != want || std::memcmp(s, data, s_len) != 0 ||
	    std::memcmp(charset, rest, set_len) != 0)
		std::abort();
	std::free(s);
	std::free(charset);
	return 0;
}
