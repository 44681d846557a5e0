#include "app/restart_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = app::RestartPolicy::Clock;
using Delay = std::optional<std::chrono::milliseconds>;

struct Case {
    const char* name;
    std::vector<std::chrono::milliseconds> failures;  // times after the first failure
    std::vector<Delay> delays;                        // the answer to each
};

// Shows the row by its failure times, not by the raw bytes of its vectors' buffers.
void PrintTo(const Case& row, std::ostream* out) {
    *out << "failures at";
    for (auto at : row.failures) *out << ' ' << at.count() << "ms";
}

class RestartPolicyTest : public testing::TestWithParam<Case> {};

TEST_P(RestartPolicyTest, RetriesSoonThenLaterAndGivesUpOnTheThirdFailureWithinAMinute) {
    app::RestartPolicy policy;
    const Clock::time_point start{};
    std::vector<Delay> delays;
    for (auto at : GetParam().failures) delays.push_back(policy.after_failure(start + at));
    EXPECT_EQ(delays, GetParam().delays);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RestartPolicyTest,
    testing::Values(
        Case{"ThreeInARow", {0ms, 600ms, 1700ms}, {500ms, 1000ms, std::nullopt}},
        Case{"ThirdJustInsideTheMinute", {0ms, 30s, 59999ms}, {500ms, 1000ms, std::nullopt}},
        Case{"OldFailuresAreForgotten", {0ms, 30s, 60s, 95s}, {500ms, 1000ms, 1000ms, 1000ms}},
        Case{"AQuietMinuteStartsAfresh", {0ms, 10s, 80s}, {500ms, 1000ms, 500ms}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
