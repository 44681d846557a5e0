#include "service/readiness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "service/backend.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using service_test::start_fixture;

// Runs a fixture service as the shell does: its output to the readers, the rest to
// `Backend`, which stops it when the test ends.
struct Outcome {
    base::Result<std::uint16_t> port;
    std::chrono::steady_clock::duration waited;  // since the launch
};

Outcome wait_for_fixture(const std::string& name, const std::vector<std::string>& arguments,
                         std::chrono::steady_clock::duration limit) {
    const auto launched = std::chrono::steady_clock::now();
    service::Backend backend(start_fixture(name, arguments));
    auto receiver = service::start_readiness_monitor(backend.take_output_pipes(), {});
    if (!receiver) return {receiver.error(), {}};
    auto port = service::wait_for_port(*receiver, limit);
    return {std::move(port), std::chrono::steady_clock::now() - launched};
}

void expect_did_not_start(const Outcome& outcome) {
    ASSERT_FALSE(outcome.port.ok()) << "port " << *outcome.port;
    EXPECT_EQ(outcome.port.error().text(), "Local caption service did not start");
}

struct AnnouncingService {
    const char* name;
    const char* fixture;
    std::vector<std::string> arguments;
    std::uint16_t port;
};

void PrintTo(const AnnouncingService& service, std::ostream* out) {
    *out << service.fixture;
    for (const std::string& argument : service.arguments) *out << ' ' << argument;
}

class ReadinessOfAnAnnouncingService : public testing::TestWithParam<AnnouncingService> {};

TEST_P(ReadinessOfAnAnnouncingService, TheAnnouncedPortArrives) {
    const Outcome outcome = wait_for_fixture(GetParam().fixture, GetParam().arguments, 10s);
    ASSERT_TRUE(outcome.port.ok()) << outcome.port.error().text();
    EXPECT_EQ(*outcome.port, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    Readiness, ReadinessOfAnAnnouncingService,
    testing::Values(
        AnnouncingService{"AtOnce", "announce.sh", {"4321"}, 4321},
        // A second's silence first: the wait goes on.
        AnnouncingService{"Late", "announce.sh", {"4321", "1"}, 4321},
        AnnouncingService{"ThenEndsAtOnce", "announce-and-exit.sh", {"4321"}, 4321},
        // Megabytes on standard error do not hold the service up.
        AnnouncingService{"AfterFloodingStandardError", "flood-stderr.sh", {"8", "4321"}, 4321},
        // The announcement line is a hundred kilobytes long, and read whole.
        AnnouncingService{"OnAHundredKilobyteLine", "long-line.sh", {}, 5173}),
    [](const testing::TestParamInfo<AnnouncingService>& row) {
        return std::string(row.param.name);
    });

TEST(Readiness, WithoutAnAnnouncementTheWaitLastsItsLimit) {
    for (const char* name : {"silent.sh", "announce-on-stderr.sh"}) {
        const Outcome outcome = wait_for_fixture(name, {}, 700ms);
        expect_did_not_start(outcome);
        EXPECT_GE(outcome.waited, 700ms) << name;
    }
}

TEST(Readiness, AStandardOutputHandedToAnotherProcessKeepsTheWaitGoingToItsLimit) {
    const Outcome outcome = wait_for_fixture("hand-off.sh", {"4"}, 1s);
    expect_did_not_start(outcome);
    EXPECT_GE(outcome.waited, 1s);
}

TEST(Readiness, AnEndedStreamOrTextThatIsNotUtf8EndsTheWaitAtOnce) {
    for (const char* name : {"exit-early.sh", "bad-utf8-before.sh"}) {
        const Outcome outcome = wait_for_fixture(name, {}, 20s);
        expect_did_not_start(outcome);
        EXPECT_LT(outcome.waited, 10s) << name;
    }
}

TEST(Readiness, AfterTheAnnouncementTheOutputIsReadToItsEndWhateverItHolds) {
    service::ChildProcess child = start_fixture("bad-utf8-after.sh");
    auto receiver = service::start_readiness_monitor(
        {.output = std::move(child.output), .error = std::move(child.error)}, {});
    ASSERT_TRUE(receiver.ok());

    const auto port = service::wait_for_port(*receiver, 10s);
    const bool ended = service_test::ends_within(child, 10s);

    ASSERT_TRUE(port.ok()) << port.error().text();
    EXPECT_EQ(*port, 4321);
    ASSERT_TRUE(ended) << "the service's writes after the bad line blocked";
    EXPECT_TRUE(WIFEXITED(*child.exit_status()) && WEXITSTATUS(*child.exit_status()) == 0)
        << "the service's writes after the bad line failed; wait status " << *child.exit_status();
}

}  // namespace
