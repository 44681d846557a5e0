#include "service/access_token.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(AccessToken, IsSixtyFourLowercaseHexDigitsAndNewEachTime) {
    std::set<std::string> seen;
    for (int round = 0; round < 8; ++round) {
        auto token = service::new_access_token();
        ASSERT_TRUE(token.ok()) << token.error().text();
        ASSERT_EQ(token->size(), 64u);
        EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
        seen.insert(*token);
    }
    EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
