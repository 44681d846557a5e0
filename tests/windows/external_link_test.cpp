#include "windows/external_link.h"

#include <gtest/gtest.h>

#include <string>

#include "url_case.h"

namespace {

using Case = UrlCase;

class ExternalLinkTest : public testing::TestWithParam<Case> {};

TEST_P(ExternalLinkTest, OnlyHttpsOnAnAllowedHostWithoutCredentialsOrPortOpens) {
    auto target = url::parse(GetParam().target);
    ASSERT_TRUE(target.ok()) << GetParam().target;
    EXPECT_EQ(windows::opens_externally(*target), GetParam().expected) << GetParam().target;
}

INSTANTIATE_TEST_SUITE_P(
    Allowlist, ExternalLinkTest,
    testing::Values(Case{"https://github.com/orvanta/captions?tab=readme#install", true},
                    Case{"https://speech.orvanta.app/", true},
                    Case{"HTTPS://GITHUB.COM/Orvanta", true}, Case{"https://github.com:443/", true},
                    Case{"https://github.com:8443/", false}, Case{"http://github.com/", false},
                    Case{"https://www.github.com/", false}, Case{"https://gist.github.com/", false},
                    Case{"https://github.com./", false}, Case{"https://user@github.com/", false},
                    Case{"https://:secret@github.com/", false}, Case{"https://orvanta.app/", false},
                    Case{"mailto:team@github.com", false}, Case{"ftp://github.com/", false},
                    Case{"https://140.82.112.3/", false}, Case{"https://[::1]/", false},
                    Case{"about:blank", false}),
    url_case_name);

}  // namespace
