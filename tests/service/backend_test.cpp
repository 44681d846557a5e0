#include "service/backend.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>

#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using service_test::process_gone;
using service_test::read_file;
using service_test::read_line;
using service_test::start_fixture;
using service_test::time_of;

// A fixture service that has said "ready", owned by a `Backend`.
struct RunningService {
    explicit RunningService(service::ChildProcess child)
        : pid(child.pid()), backend(std::move(child)) {
        pipes = backend.take_output_pipes();
        EXPECT_EQ(read_line(pipes.output.get()), "ready");
    }

    pid_t pid;
    service::Backend backend;
    service::OutputPipes pipes;
};

TEST(Backend, AServiceThatObeysIsReapedAsSoonAsItEndsAndASecondStopDoesNothing) {
    service_test::TempDir dir;
    const auto input_copy = dir.path() / "stdin";
    RunningService service(start_fixture("obey-shutdown.sh", {input_copy.native()}));

    const auto first = time_of([&] { service.backend.stop(); });
    const auto second = time_of([&] { service.backend.stop(); });

    EXPECT_EQ(read_file(input_copy), "OV_SHUTDOWN\n");
    EXPECT_TRUE(process_gone(service.pid));
    // Found ended before the grace period ran out, so it was not killed; the second call
    // finds nothing to stop, where waiting on the reaped process would last the whole period.
    EXPECT_LT(first, 3s);
    EXPECT_LT(second, 3s);
}

TEST(Backend, AServiceThatIgnoresTheLineIsKilledWhenTheGracePeriodEnds) {
    RunningService service(start_fixture("ignore-shutdown.sh"));

    const auto stopping = time_of([&] { service.backend.stop(); });

    EXPECT_GE(stopping, 3s);
    EXPECT_TRUE(process_gone(service.pid));
}

TEST(Backend, AServiceThatHasAlreadyEndedIsReapedAtOnce) {
    service::ChildProcess child = start_fixture("exit-early.sh");
    const pid_t pid = child.pid();
    siginfo_t ended{};
    // Waits for the end without reaping, so the process is left defunct for `stop` to find.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT), 0);
    service::Backend backend(std::move(child));

    const auto stopping = time_of([&] { backend.stop(); });

    EXPECT_LT(stopping, 3s) << "found ended, not waited out";
    EXPECT_TRUE(process_gone(pid));
}

TEST(Backend, AServiceThatSomethingElseReapedEndsTheWaitAtOnce) {
    service::ChildProcess child = start_fixture("exit-early.sh");
    const pid_t pid = child.pid();
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    service::Backend backend(std::move(child));

    // Neither a spin on the failing exit check until the grace period ends, nor a kill.
    const auto stopping = time_of([&] { backend.stop(); });

    EXPECT_LT(stopping, 3s);
}

TEST(Backend, AnEndedServiceIsTakenWithItsStatusAndANewOneAdopted) {
    service::Backend backend(start_fixture("exit-early.sh"));
    const service::OutputPipes first_pipes = backend.take_output_pipes();
    pollfd ended{.fd = backend.end_fd(), .events = POLLIN, .revents = 0};
    ASSERT_EQ(::poll(&ended, 1, 10'000), 1) << "the end descriptor turns readable";

    const auto status = backend.take_ended();

    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(status->has_value());
    EXPECT_TRUE(WIFEXITED(**status));
    EXPECT_EQ(WEXITSTATUS(**status), 3);
    EXPECT_EQ(backend.end_fd(), -1);
    EXPECT_FALSE(backend.take_ended().has_value()) << "nothing is owned any more";

    service_test::TempDir dir;
    const auto input_copy = dir.path() / "stdin";
    service::ChildProcess next = start_fixture("obey-shutdown.sh", {input_copy.native()});
    const pid_t next_pid = next.pid();
    backend.adopt(std::move(next));
    EXPECT_FALSE(backend.take_ended().has_value()) << "the new one runs";
    auto pipes = backend.take_output_pipes();
    EXPECT_EQ(read_line(pipes.output.get()), "ready");
    backend.stop();
    EXPECT_EQ(read_file(input_copy), "OV_SHUTDOWN\n");
    EXPECT_TRUE(process_gone(next_pid));
}

TEST(Backend, DroppingItStopsTheService) {
    service_test::TempDir dir;
    const auto input_copy = dir.path() / "stdin";
    pid_t pid = 0;
    {
        RunningService service(start_fixture("obey-shutdown.sh", {input_copy.native()}));
        pid = service.pid;
    }
    EXPECT_EQ(read_file(input_copy), "OV_SHUTDOWN\n");
    EXPECT_TRUE(process_gone(pid));
}

}  // namespace
