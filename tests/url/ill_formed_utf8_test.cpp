// The conformance data is JSON, so it holds only well-formed UTF-8; these inputs are not. Each
// ill-formed sequence becomes one U+FFFD (percent-encoded in a path as %EF%BF%BD), as the
// Encoding Standard's UTF-8 decoder reads it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "url/url.h"

namespace {

struct PathCase {
    const char* bytes;
    const char* pathname;
};

void PrintTo(const PathCase& row, std::ostream* out) {
    *out << testing::PrintToString(row.bytes) << " -> " << testing::PrintToString(row.pathname);
}

class IllFormedUtf8 : public testing::TestWithParam<PathCase> {};

TEST_P(IllFormedUtf8, BecomesReplacementCharactersInThePath) {
    auto parsed = url::parse(std::string("http://h/") + GetParam().bytes);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->pathname(), GetParam().pathname);
}

#define FFFD "%EF%BF%BD"

INSTANTIATE_TEST_SUITE_P(
    Sequences, IllFormedUtf8,
    testing::Values(PathCase{"\xE2\x82\xAC\xF0\x9F\x98\x80", "/%E2%82%AC%F0%9F%98%80"},
                    PathCase{"a\xFF"
                             "b",
                             "/a" FFFD "b"},
                    PathCase{"\x80\xBF", "/" FFFD FFFD},
                    // A lead byte that allows no valid sequence, and overlong forms: the byte that
                    // breaks off a sequence is read again, so each byte counts once.
                    PathCase{"\xC0\xAF", "/" FFFD FFFD},
                    PathCase{"\xE0\x80\xAF", "/" FFFD FFFD FFFD},
                    // Surrogates and values above U+10FFFF.
                    PathCase{"\xED\xA0\x80", "/" FFFD FFFD FFFD},
                    PathCase{"\xF4\x90\x80\x80", "/" FFFD FFFD FFFD FFFD},
                    // A sequence cut short, by another character or by the end of the input.
                    PathCase{"\xE2\x82x", "/" FFFD "x"}, PathCase{"\xF0\x9F\x98", "/" FFFD}));

#undef FFFD

}  // namespace
