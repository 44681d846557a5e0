#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "url/url.h"

namespace {

struct OriginCase {
    const char* input;
    const char* origin;
};

// Shows the row as text rather than the raw bytes of its two pointers.
void PrintTo(const OriginCase& row, std::ostream* out) {
    *out << testing::PrintToString(row.input) << " -> " << testing::PrintToString(row.origin);
}

class OriginOf : public testing::TestWithParam<OriginCase> {};

TEST_P(OriginOf, SerializesAsAscii) {
    auto parsed = url::parse(GetParam().input);
    ASSERT_TRUE(parsed.ok()) << GetParam().input;
    EXPECT_EQ(url::origin_of(*parsed), GetParam().origin) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    TupleOrigins, OriginOf,
    testing::Values(
        // Path, query, fragment and user information are no part of an origin.
        OriginCase{"http://127.0.0.1:47113/a/b?c=d#e", "http://127.0.0.1:47113"},
        OriginCase{"http://user:pw@127.0.0.1:47113/", "http://127.0.0.1:47113"},
        // Every written form of the loopback address reads as dotted decimal.
        OriginCase{"http://2130706433:47113/", "http://127.0.0.1:47113"},
        OriginCase{"http://0x7f.0.0.1:47113/", "http://127.0.0.1:47113"},
        OriginCase{"http://0177.1:47113/", "http://127.0.0.1:47113"},
        OriginCase{"http://localhost:47113/", "http://localhost:47113"},
        OriginCase{"http://[0:0::1]:47113/", "http://[::1]:47113"},
        OriginCase{"HTTPS://127.0.0.1:47113/", "https://127.0.0.1:47113"},
        OriginCase{"ws://127.0.0.1:47113/", "ws://127.0.0.1:47113"},
        // A default port is left out, written or not; another port is kept.
        OriginCase{"http://127.0.0.1/", "http://127.0.0.1"},
        OriginCase{"http://127.0.0.1:80/", "http://127.0.0.1"},
        OriginCase{"https://Example.org:443/", "https://example.org"},
        OriginCase{"ws://example.org:80/", "ws://example.org"},
        OriginCase{"wss://example.org:443/", "wss://example.org"},
        OriginCase{"ftp://example.org:21/", "ftp://example.org"},
        OriginCase{"ftp://example.org:2121/", "ftp://example.org:2121"},
        OriginCase{"https://example.org:8443/", "https://example.org:8443"},
        // Internationalised names in their ASCII form.
        OriginCase{"https://B\xC3\xBC"
                   "cher.example/",
                   "https://xn--bcher-kva.example"}));

INSTANTIATE_TEST_SUITE_P(OpaqueOrigins, OriginOf,
                         testing::Values(OriginCase{"about:blank", "null"},
                                         OriginCase{"data:text/html,hi", "null"},
                                         OriginCase{"file:///tmp/page.html", "null"},
                                         OriginCase{"web+app://host/", "null"},
                                         OriginCase{"mailto:someone@example.org", "null"}));

INSTANTIATE_TEST_SUITE_P(
    BlobOrigins, OriginOf,
    testing::Values(
        OriginCase{"blob:http://127.0.0.1:47113/0b7d5e2c", "http://127.0.0.1:47113"},
        OriginCase{"blob:https://example.org:443/0b7d5e2c", "https://example.org"},
        // The inner URL's origin, whatever its scheme, and through nested blob URLs.
        OriginCase{"blob:ws://example.org/", "ws://example.org"},
        OriginCase{"blob:blob:http://127.0.0.1:47113/x", "http://127.0.0.1:47113"},
        // A path that is no URL, or a URL with an opaque origin, gives an opaque origin.
        OriginCase{"blob:0b7d5e2c-5b6a", "null"}, OriginCase{"blob:", "null"},
        OriginCase{"blob:file:///tmp/x", "null"},
        OriginCase{"blob:http%3a//example.org/", "null"}));

}  // namespace
