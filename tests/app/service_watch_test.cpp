#include "app/service_watch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "service/launch.h"
#include "shell/scripted/scripted_app.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A socket bound to a free loopback port: while held, no one else takes the port.
class PortHolder {
public:
    PortHolder() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const int reuse = 1;
        ::setsockopt(socket_.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        EXPECT_EQ(::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
    }
    std::uint16_t port() const { return port_; }
    void release() { socket_.reset(); }

private:
    base::UniqueFd socket_;
    std::uint16_t port_ = 0;
};

// The watch over a service of watched-service.mjs that the test started itself, on the
// scripted backend, whose clock and event sources the test moves on.
class ServiceWatchTest : public testing::Test {
protected:
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }

    void start(const std::string& restarted = "listen") {
        service_test::write_file(dir_.path() / "restarted.txt", restarted);
        PortHolder free_port;
        port_ = free_port.port();
        free_port.release();
        command_.program = NODE_EXECUTABLE;
        command_.arguments = {WATCHED_SERVICE};
        command_.working_directory = dir_.path();
        command_.environment = {{"STAGE_PORT", std::to_string(port_)}};
        auto child = service::launch_service(command_, "first");
        ASSERT_TRUE(child.ok()) << child.error().text();
        backend_.emplace(std::move(child).value());
        watch_.emplace(app_, *backend_, command_, port_, nullptr, [this] { return app_.now(); });
        watch_->watch();
        ASSERT_TRUE(app_.run_until([this] { return starts().size() == 1; }));
    }

    std::vector<nlohmann::json> starts() const {
        std::vector<nlohmann::json> records;
        std::ifstream in(dir_.path() / "starts.jsonl");
        for (std::string line; std::getline(in, line);)
            records.push_back(nlohmann::json::parse(line));
        return records;
    }

    void kill_latest() { ::kill(starts().back()["pid"].get<pid_t>(), SIGKILL); }

    // Whether the latest start has ended and been reaped: a failed one has been dealt with.
    bool latest_gone() const {
        const auto all = starts();
        return !all.empty() && ::kill(all.back()["pid"].get<pid_t>(), 0) != 0 && errno == ESRCH;
    }

    bool run_until(const std::function<bool()>& done) { return app_.run_until(done); }

    // Nothing more is started within a while of real time, the scripted clock standing still.
    bool nothing_started_beyond(std::size_t count) {
        app_.run_until([] { return false; }, 300ms);
        return starts().size() == count;
    }

    bool back_after_start(std::size_t count) {
        return run_until([&] { return starts().size() == count && !app_.requests_held(); });
    }
    bool failed_at_start(std::size_t count) {
        return run_until([&] { return starts().size() == count && latest_gone(); });
    }

    service_test::TempDir dir_;
    shell::scripted::App app_{[](shell::App&) {}, {dir_.path(), dir_.path()}};
    service::ProcessDescription command_;
    std::uint16_t port_ = 0;
    std::optional<service::Backend> backend_;
    std::optional<app::ServiceWatch> watch_;
};

TEST_F(ServiceWatchTest, AnEndedServiceIsStartedAgainAtOnceWithANewTokenWhileTheWindowsWait) {
    start();
    testing::internal::CaptureStderr();
    kill_latest();
    ASSERT_TRUE(back_after_start(2));

    const std::string token = starts()[1]["token"];
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(app_.calls(), (std::vector<std::string>{"hold requests", "cookie " + token,
                                                      "release requests", "reload failed pages"}));
    EXPECT_EQ(app_.cookies().back().name, "stage_access");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Corvel preview: caption service ended (signal KILL); restarting\n");
    EXPECT_FALSE(app_.exit_requested());
}

// A service that ends within 5 s of coming back has not come back: its end is a failed
// restart, tried again after half a second, not at once.
TEST_F(ServiceWatchTest, AnEndWithinFiveSecondsOfComingBackIsAFailedRestart) {
    start();
    kill_latest();
    ASSERT_TRUE(back_after_start(2));
    app_.advance(4999ms);
    kill_latest();
    ASSERT_TRUE(run_until([&] { return latest_gone() && app_.requests_held(); }));
    EXPECT_TRUE(nothing_started_beyond(2));
    app_.advance(500ms);
    EXPECT_TRUE(back_after_start(3));

    app_.advance(5s);
    kill_latest();
    EXPECT_TRUE(back_after_start(4)) << "after 5 s it had come back: started again at once";
}

// A failed service that ignores the shutdown line is killed once its grace period is over,
// without the loop waiting for it meanwhile, and only then is the next one started.
TEST_F(ServiceWatchTest, TheNextTryWaitsForAFailedServiceToEndWithoutHoldingUpTheLoop) {
    start("stubborn");
    kill_latest();
    ASSERT_TRUE(run_until([&] { return starts().size() == 2; }));
    const pid_t stubborn = starts().back()["pid"];
    const fs::path input = dir_.path() / ("input-" + std::to_string(stubborn) + ".txt");
    ASSERT_TRUE(run_until([&] { return service_test::read_file(input) == "OV_SHUTDOWN\n"; }));
    app_.advance(500ms);
    EXPECT_TRUE(nothing_started_beyond(2));
    EXPECT_EQ(::kill(stubborn, 0), 0) << "still in its grace period";
    app_.advance(2500ms);
    ASSERT_TRUE(run_until([&] { return starts().size() == 3; }));
    EXPECT_TRUE(run_until([&] { return ::kill(stubborn, 0) != 0; }));
}

TEST_F(ServiceWatchTest, AQuitDuringARestartStartsNothingMore) {
    start("exit");
    kill_latest();
    ASSERT_TRUE(failed_at_start(2));
    app_.request_exit(0);
    watch_->stop();
    app_.advance(60s);
    EXPECT_TRUE(nothing_started_beyond(2));
    EXPECT_TRUE(app_.dialogs().empty());
}

struct FailedRestart {
    const char* restarted;  // what watched-service.mjs does when restarted
    const char* error;
};

void PrintTo(const FailedRestart& each, std::ostream* out) {
    *out << each.restarted;
}

class FailedRestartTest : public ServiceWatchTest,
                          public testing::WithParamInterface<FailedRestart> {};

TEST_P(FailedRestartTest, IsTriedAfterHalfASecondThenASecondThenGivenUpWithTheDialog) {
    start(GetParam().restarted);
    testing::internal::CaptureStderr();
    kill_latest();
    ASSERT_TRUE(failed_at_start(2));
    EXPECT_TRUE(nothing_started_beyond(2));
    app_.advance(499ms);
    EXPECT_TRUE(nothing_started_beyond(2));
    app_.advance(1ms);
    ASSERT_TRUE(failed_at_start(3));
    app_.advance(999ms);
    EXPECT_TRUE(nothing_started_beyond(3));
    app_.advance(1ms);
    ASSERT_TRUE(failed_at_start(4));
    ASSERT_TRUE(run_until([&] { return app_.exit_requested(); }));

    EXPECT_EQ(app_.exit_code(), 1);
    EXPECT_EQ(app_.dialogs().size(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Corvel preview: caption service ended (signal KILL); restarting\n"
              "Corvel preview: caption service could not be restarted: " +
                  std::string(GetParam().error) + "\n");
    EXPECT_EQ(app_.calls(), std::vector<std::string>{"hold requests"})
        << "no window's request went out to a service that failed";
    app_.advance(60s);
    EXPECT_TRUE(nothing_started_beyond(4));
}

INSTANTIATE_TEST_SUITE_P(
    ServiceWatch, FailedRestartTest,
    testing::Values(FailedRestart{"exit", "Local caption service did not start"},
                    FailedRestart{
                        "other port",
                        "Saved caption port is occupied. Close the other Corvel preview instance "
                        "and try again."},
                    FailedRestart{"no listener", "the caption port is held by another program"}),
    [](const testing::TestParamInfo<FailedRestart>& each) {
        std::string name = each.param.restarted;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
