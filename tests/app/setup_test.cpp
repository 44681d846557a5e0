#include "app/setup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/instance_lock.h"
#include "app/program.h"
#include "service/backend.h"
#include "shell/scripted/scripted_app.h"
#include "test_support.h"
#include "thread_refusal.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using service_test::process_gone;
using service_test::read_file;
using service_test::write_file;

// The program on the scripted backend, as main runs it on a real one.
[[noreturn]] void run_program(shell::scripted::Script script) {
    app::Program program;
    shell::scripted::App app([&program](shell::App& each) { program.start(each); },
                             std::move(script));
    app.run([&program](shell::App& each, const shell::RunEvent& event) {
        program.on_event(each, event);
    });
}

// A resource directory with a complete runtime whose service follows fixture.json, and an
// app data directory beside it.
class SetupTest : public testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        runtime_ = root() / "resources" / "runtime";
        fs::create_directories(runtime_ / "scripts");
        fs::create_symlink(NODE_EXECUTABLE, runtime_ / "node");
        fs::copy_file(STARTUP_SERVICE, runtime_ / "scripts" / "desktop-service.mjs");
        write_file(runtime_ / "desktop-runtime.mjs", "");
        write_file(runtime_ / "dist" / "index.html", "<!doctype html>");
        plan(R"({"port": "stage"})");
    }

    void plan(const std::string& json) { write_file(runtime_ / "fixture.json", json); }

    shell::scripted::Script script() { return {data_dir(), root() / "resources"}; }

    fs::path data_dir() const { return root() / "data"; }
    fs::path connection_file() const { return data_dir() / "connection.json"; }
    nlohmann::json started() const {
        return nlohmann::json::parse(read_file(runtime_ / "started.json"));
    }
    bool launched() const { return fs::exists(runtime_ / "started.json"); }

    const fs::path& root() const { return root_.path(); }

    service_test::TempDir root_;
    fs::path runtime_;
};

TEST_F(SetupTest, FirstStartSavesTheAnnouncedPortAndOpensTheMainWindowOnIt) {
    shell::scripted::App app([](shell::App&) {}, script());

    auto running = app::setup(app);
    ASSERT_TRUE(running.ok());

    EXPECT_EQ(started()["env"]["STAGE_PORT"], "0");
    EXPECT_EQ(read_file(connection_file()), R"({"port":53124})");
    ASSERT_EQ(app.windows().size(), 1u);
    EXPECT_EQ(app.windows()[0].label, "main");
    EXPECT_EQ(app.windows()[0].url.href(), "http://127.0.0.1:53124/");
    EXPECT_FALSE(app::take_instance_lock(data_dir()).ok()) << "the lock stays held";

    running->backend->stop();
    EXPECT_EQ(read_file(runtime_ / "stdin.txt"), "OV_SHUTDOWN\n");
}

TEST_F(SetupTest, TheWindowsCarryTheTokenTheServiceWasStartedWithAsItsCookie) {
    shell::scripted::App app([](shell::App&) {}, script());

    auto running = app::setup(app);
    ASSERT_TRUE(running.ok());

    const std::string token = started()["env"]["STAGE_ACCESS_TOKEN"];
    EXPECT_EQ(token.size(), 64u);
    ASSERT_EQ(app.cookies().size(), 1u);
    EXPECT_EQ(app.cookies()[0].name, "stage_access");
    EXPECT_EQ(app.cookies()[0].value, token);
    EXPECT_EQ(app.cookies()[0].host, "127.0.0.1");
    const nlohmann::json record = started();
    for (const auto& argument : record["argv"]) {
        EXPECT_EQ(argument.get<std::string>().find(token), std::string::npos);
    }
    EXPECT_FALSE(app.requests_held());
    running->backend->stop();
}

TEST_F(SetupTest, ALaterStartAsksForTheSavedPortAndLeavesTheFileAlone) {
    write_file(connection_file(), "{ \"port\": 8080, \"note\": \"kept\" }\n");
    shell::scripted::App app([](shell::App&) {}, script());

    auto running = app::setup(app);
    ASSERT_TRUE(running.ok());

    EXPECT_EQ(started()["env"]["STAGE_PORT"], "8080");
    EXPECT_EQ(read_file(connection_file()), "{ \"port\": 8080, \"note\": \"kept\" }\n");
    EXPECT_EQ(app.windows().at(0).url.href(), "http://127.0.0.1:8080/");
}

TEST_F(SetupTest, AnotherPortThanTheSavedOneStopsTheServiceBeforeReporting) {
    write_file(connection_file(), R"({"port":8080})");
    plan(R"({"port": 8081})");
    shell::scripted::App app([](shell::App&) {}, script());

    auto status = app::setup(app);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(),
              "Saved caption port is occupied. Close the other Corvel preview instance and try "
              "again.");
    EXPECT_EQ(read_file(runtime_ / "stdin.txt"), "OV_SHUTDOWN\n");
    EXPECT_TRUE(process_gone(started()["pid"]));
    EXPECT_EQ(read_file(connection_file()), R"({"port":8080})");
    EXPECT_TRUE(app.windows().empty());
    EXPECT_TRUE(app::take_instance_lock(data_dir()).ok()) << "the lock was released";
}

TEST_F(SetupTest, FailuresBeforeTheLaunchStartNothingAndReleaseTheLock) {
    fs::remove(runtime_ / "dist" / "index.html");
    shell::scripted::App app([](shell::App&) {}, script());

    auto status = app::setup(app);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(), "Bundled runtime is incomplete");
    EXPECT_FALSE(launched());
    EXPECT_TRUE(app::take_instance_lock(data_dir()).ok());
}

TEST_F(SetupTest, ASecondCopyIsRefusedBeforeLookingAtTheRuntime) {
    fs::create_directories(data_dir());
    auto first_copy = app::take_instance_lock(data_dir());
    ASSERT_TRUE(first_copy.ok());
    shell::scripted::App app([](shell::App&) {}, script());

    auto status = app::setup(app);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(), "Another Corvel preview instance is already running");
    EXPECT_FALSE(launched());
}

TEST_F(SetupTest, AServiceThatEndsWithoutAnnouncingFailsAtOnce) {
    plan(R"({"exitBeforeAnnouncing": true})");
    shell::scripted::App app([](shell::App&) {}, script());

    const auto start = std::chrono::steady_clock::now();
    auto status = app::setup(app);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(), "Local caption service did not start");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(fs::exists(connection_file()));
}

TEST_F(SetupTest, AMainWindowThatCannotBeBuiltStopsTheServiceAfterThePortWasSaved) {
    auto broken = script();
    broken.window_error = base::Error("web view could not be created");
    shell::scripted::App app([](shell::App&) {}, std::move(broken));

    auto status = app::setup(app);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(), "web view could not be created");
    EXPECT_EQ(read_file(connection_file()), R"({"port":53124})");
    EXPECT_TRUE(process_gone(started()["pid"]));
}

TEST_F(SetupTest, ThePlatformsPathErrorsPassThroughUnchanged) {
    auto no_home = script();
    no_home.app_data_dir = base::Error("cannot determine the app data directory");
    shell::scripted::App app([](shell::App&) {}, std::move(no_home));

    auto status = app::setup(app);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(), "cannot determine the app data directory");
}

TEST_F(SetupTest, TheServicesStandardErrorGoesToTheLogInTheStateFolderItMakes) {
    plan(R"({"port": "stage", "stderr": "starting\nwarming up\n"})");
    auto with_state = script();
    with_state.app_state_dir = root() / "state" / "app.orvanta.captions.corvel";
    shell::scripted::App app([](shell::App&) {}, std::move(with_state));

    auto running = app::setup(app);
    ASSERT_TRUE(running.ok());

    const fs::path log = root() / "state" / "app.orvanta.captions.corvel" / "service.log";
    ASSERT_TRUE(service_test::eventually([&] { return read_file(log).ends_with("warming up\n"); }))
        << read_file(log);
    const int pid = started()["pid"];
    const std::string header_end =
        " caption service started, process " + std::to_string(pid) + " ---\n";
    EXPECT_TRUE(read_file(log).ends_with(header_end + "starting\nwarming up\n")) << read_file(log);
}

TEST_F(SetupTest, WithoutAStateFolderTheStartGoesOnWithoutALog) {
    write_file(root() / "a file", "");
    const base::Result<fs::path> state_dirs[] = {
        base::Error("cannot determine the app state directory"),
        root() / "a file" / "app.orvanta.captions.corvel",
    };
    for (const auto& state_dir : state_dirs) {
        auto without_log = script();
        without_log.app_state_dir = state_dir;
        shell::scripted::App app([](shell::App&) {}, std::move(without_log));

        auto running = app::setup(app);
        ASSERT_TRUE(running.ok());

        EXPECT_EQ(app.windows().size(), 1u);
        running->backend->stop();
    }
}

TEST_F(SetupTest, TheHookReportsOnStandardErrorAndInTheDialogThenAsksToExitWithOne) {
    fs::remove(runtime_ / "node");
    shell::scripted::App app([](shell::App&) {}, script());

    testing::internal::CaptureStderr();
    app::Program().start(app);
    const std::string standard_error = testing::internal::GetCapturedStderr();

    EXPECT_EQ(standard_error, "Corvel preview startup failed: Bundled runtime is incomplete\n");
    ASSERT_EQ(app.dialogs().size(), 1u);
    EXPECT_EQ(app.dialogs()[0].title, "Orvanta Captions Corvel Preview");
    EXPECT_EQ(app.dialogs()[0].text.find("Bundled"), std::string::npos);
    EXPECT_EQ(app.exit_code(), 1);
}

// The stderr drain starts; the stdout reader cannot.
TEST_F(SetupTest, AReaderThatCannotStartStopsTheServiceAndEndsWithOneWithoutADialog) {
    shell::scripted::App app([](shell::App&) {}, script());

    testing::internal::CaptureStderr();
    app_test::refuse_threads_after(1);
    app::Program().start(app);
    app_test::allow_threads();
    const std::string standard_error = testing::internal::GetCapturedStderr();

    EXPECT_EQ(standard_error,
              "Corvel preview could not start: " + std::string(std::strerror(EAGAIN)) + "\n");
    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_EQ(app.exit_code(), 1);
    EXPECT_TRUE(app.windows().empty());
    // The service was stopped and reaped: this test program has no child left, running or not.
    siginfo_t child{};
    const int waited = ::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT);
    const int error = errno;
    EXPECT_EQ(waited, -1);
    EXPECT_EQ(error, ECHILD);
    EXPECT_TRUE(app::take_instance_lock(data_dir()).ok()) << "the lock was released";
}

TEST_F(SetupTest, ClosingTheMainWindowQuitsWithZeroAndStopsTheServiceOnce) {
    shell::scripted::Script run = script();
    run.events = {shell::WindowEvent{"audience-1", shell::WindowEventKind::close_requested},
                  shell::WindowEvent{"mainx", shell::WindowEventKind::close_requested},
                  shell::WindowEvent{"main", shell::WindowEventKind::close_requested}};

    EXPECT_EXIT(run_program(std::move(run)), testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(runtime_ / "stdin.txt"), "OV_SHUTDOWN\n");
}

TEST_F(SetupTest, AFailedStartEndsWithOne) {
    plan(R"({"exitBeforeAnnouncing": true})");
    EXPECT_EXIT(run_program(script()), testing::ExitedWithCode(1),
                "Corvel preview startup failed: Local caption service did not start");
}

}  // namespace
