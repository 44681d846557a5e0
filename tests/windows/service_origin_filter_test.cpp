#include "windows/service_origin_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "windows/service_address.h"

#include "url_case.h"

namespace {

TEST(ServiceAddressTest, UrlAndOriginForAPort) {
    struct Case {
        std::uint16_t port;
        const char* href;
        const char* origin;
    };
    for (Case c : {Case{47113, "http://127.0.0.1:47113/", "http://127.0.0.1:47113"},
                   Case{80, "http://127.0.0.1/", "http://127.0.0.1"},
                   Case{65535, "http://127.0.0.1:65535/", "http://127.0.0.1:65535"},
                   Case{1, "http://127.0.0.1:1/", "http://127.0.0.1:1"}}) {
        auto service = windows::service_address(c.port);
        ASSERT_TRUE(service.ok());
        EXPECT_EQ(service->url.href(), c.href);
        EXPECT_EQ(service->origin, c.origin);
    }
}

using Case = UrlCase;

bool allows(const windows::ServiceOriginFilter& filter, const char* target) {
    auto parsed = url::parse(target);
    EXPECT_TRUE(parsed.ok()) << target;
    return parsed.ok() && filter(*parsed);
}

class ServiceOriginFilterTest : public testing::TestWithParam<Case> {};

TEST_P(ServiceOriginFilterTest, AllowsExactlyTheServiceOrigin) {
    const windows::ServiceOriginFilter filter(windows::service_address(5173)->origin);
    EXPECT_EQ(allows(filter, GetParam().target), GetParam().expected) << GetParam().target;
}

INSTANTIATE_TEST_SUITE_P(
    ServiceOnPort5173, ServiceOriginFilterTest,
    testing::Values(Case{"http://127.0.0.1:5173/", true},
                    Case{"http://127.0.0.1:5173/audience.html?room=1#live", true},
                    Case{"http://user:pw@127.0.0.1:5173/", true},
                    Case{"http://2130706433:5173/", true}, Case{"http://0x7f.0.0.1:5173/x", true},
                    Case{"blob:http://127.0.0.1:5173/9f0c1e2a", true},
                    Case{"http://localhost:5173/", false}, Case{"http://[::1]:5173/", false},
                    Case{"https://127.0.0.1:5173/", false}, Case{"http://127.0.0.1:5174/", false},
                    Case{"http://127.0.0.1/", false}, Case{"ws://127.0.0.1:5173/", false},
                    Case{"about:blank", false}, Case{"data:text/html,<p>hi</p>", false},
                    Case{"file:///etc/passwd", false},
                    Case{"blob:http://127.0.0.1:5174/9f0c1e2a", false},
                    Case{"blob:not a url", false}, Case{"https://github.com/", false},
                    Case{"https://speech.orvanta.app/", false}),
    url_case_name);

TEST(ServiceOriginFilterOnPort80Test, AllowsWithAndWithoutTheDefaultPort) {
    const windows::ServiceOriginFilter filter(windows::service_address(80)->origin);
    EXPECT_TRUE(allows(filter, "http://127.0.0.1/"));
    EXPECT_TRUE(allows(filter, "http://127.0.0.1:80/"));
    EXPECT_FALSE(allows(filter, "http://127.0.0.1:8080/"));
}

}  // namespace
