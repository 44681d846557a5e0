#include "service/launch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using service_test::read_file;
using service_test::write_file;

std::vector<std::string> split_at_nul(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, '\0');) parts.push_back(part);
    return parts;
}

std::set<int> lines_as_numbers(const std::string& text) {
    std::set<int> numbers;
    std::istringstream in(text);
    for (int number = 0; in >> number;) numbers.insert(number);
    return numbers;
}

// The test process's own environment, replaced for one test and given back afterwards.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::string>& entries) {
        for (char** entry = environ; *entry != nullptr; ++entry) saved_.emplace_back(*entry);
        replace(entries);
    }
    ~ScopedEnvironment() { replace(saved_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void replace(const std::vector<std::string>& entries) {
        ::clearenv();
        for (const std::string& entry : entries) {
            const auto equals = entry.find('=');
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }

    std::vector<std::string> saved_;
};

// A runtime folder whose `node` is the recording fixture, in a path with a space and
// letters beyond ASCII.
class LaunchTest : public testing::Test {
protected:
    LaunchTest() {
        runtime_.folder = dir_.path() / "Show Disk" / "Caf\xc3\xa9 \xc3\x9c" / "runtime";
        runtime_.node = runtime_.folder / "node";
        fs::create_directories(runtime_.folder);
        fs::copy_file(service_test::fixture("record.sh"), runtime_.node);
        fs::permissions(runtime_.node, fs::perms(0755));
        data_dir_ = dir_.path() / "data";
    }

    // Launches the service, gives it the input, and waits until it has recorded everything.
    void launch(std::optional<std::uint16_t> saved_port, const std::string& input = "") {
        auto child = service::launch_service(
            service::service_command(runtime_, preload_url, data_dir_, saved_port), token);
        ASSERT_TRUE(child.ok()) << child.error().text();
        ASSERT_EQ(::write(child->input.get(), input.data(), input.size()),
                  static_cast<ssize_t>(input.size()));
        child->input.reset();
        ASSERT_TRUE(service_test::ends_within(*child, 10s));
    }

    std::string recorded(const std::string& name) const {
        return read_file(runtime_.folder / name);
    }

    std::vector<std::string> settings(const std::string& port) const {
        return {"STAGE_DATA_DIR=" + (data_dir_ / "presentations").native(),
                "STAGE_STATIC_DIR=" + (runtime_.folder / "dist").native(), "STAGE_PORT=" + port,
                "STAGE_ACCESS_TOKEN=" + std::string(token)};
    }

    static constexpr const char* token =
        "00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff";
    static constexpr const char* preload_url =
        "file:///tmp/Show%20Disk/Caf%C3%A9%20%C3%9C/runtime/desktop-runtime.mjs";

    service_test::TempDir dir_;
    service::RuntimePaths runtime_;
    fs::path data_dir_;
};

TEST_F(LaunchTest, TheServiceGetsItsCommandLineAndWorkingDirectoryAndItsInput) {
    launch(std::nullopt, "typed input");

    // A script's interpreter comes first; then the program as given and its arguments,
    // the script's path unencoded.
    EXPECT_EQ(
        split_at_nul(recorded("argv")),
        (std::vector<std::string>{"/bin/sh", runtime_.node.native(), "--import", preload_url,
                                  (runtime_.folder / "scripts/desktop-service.mjs").native()}));
    EXPECT_EQ(recorded("cwd"), fs::canonical(runtime_.folder).native() + "\n");
    EXPECT_EQ(recorded("stdin"), "typed input");
}

TEST_F(LaunchTest, TheEnvironmentHoldsOnlyTheAllowListAndTheSettings) {
    struct Case {
        std::vector<std::string> shell_environment;
        std::optional<std::uint16_t> saved_port;
        std::vector<std::string> service_environment;
    };
    const std::vector<std::string> all_nine = {"HOME=/home/a b", "TMPDIR=/t",      "LANG=C.UTF-8",
                                               "USERPROFILE=u",  "SystemRoot=s",   "TEMP=te",
                                               "TMP=tm",         "LOCALAPPDATA=l", "APPDATA=a=b"};
    const std::vector<Case> cases = {
        {{"HOME=/home/user", "LANG=de_DE.UTF-8"},
         std::nullopt,
         {"HOME=/home/user", "LANG=de_DE.UTF-8"}},
        {{"LANG=", "PATH=/usr/bin:/bin"}, 8080, {"LANG="}},
        {{"home=/x", "Home=/y", "lang=C", "TMPdir=/z", "STAGE_PORT=9", "PATH=/bin"}, 1, {}},
        {{"HOME=/caf\xe9\xff", "DISPLAY=:0"}, 65535, {"HOME=/caf\xe9\xff"}},
        {{"APPDATA=a=b", "TMP=tm", "TEMP=te", "SystemRoot=s", "USERPROFILE=u", "LANG=C.UTF-8",
          "TMPDIR=/t", "HOME=/home/a b", "LOCALAPPDATA=l"},
         std::nullopt,
         all_nine},
    };
    for (const Case& each : cases) {
        std::vector<std::string> expected = each.service_environment;
        const auto port = std::to_string(each.saved_port.value_or(0));
        for (const std::string& setting : settings(port)) expected.push_back(setting);
        {
            ScopedEnvironment shell(each.shell_environment);
            launch(each.saved_port);
        }
        EXPECT_EQ(split_at_nul(recorded("environ")), expected) << "STAGE_PORT " << port;
    }
}

TEST_F(LaunchTest, TheServiceInheritsOnlyItsStandardStreams) {
    fs::create_directories(data_dir_);
    auto lock = app::take_instance_lock(data_dir_);
    ASSERT_TRUE(lock.ok());

    launch(std::nullopt);

    EXPECT_EQ(lines_as_numbers(recorded("descriptors")), (std::set<int>{0, 1, 2}));
}

TEST_F(LaunchTest, ANodeThatCannotBeRunFailsWithTheOperatingSystemsError) {
    fs::permissions(runtime_.node, fs::perms(0644));
    auto not_executable = service::launch_service(
        service::service_command(runtime_, preload_url, data_dir_, std::nullopt), token);
    ASSERT_FALSE(not_executable.ok());
    EXPECT_EQ(not_executable.error().text(), std::strerror(EACCES));

    fs::permissions(runtime_.node, fs::perms(0755));
    const service::RuntimePaths gone{.folder = runtime_.folder / "gone", .node = runtime_.node};
    auto no_folder = service::launch_service(
        service::service_command(gone, preload_url, data_dir_, std::nullopt), token);
    ASSERT_FALSE(no_folder.ok());
    EXPECT_EQ(no_folder.error().text(), std::strerror(ENOENT));
}

TEST(NodeCommand, RunsTheGivenPathWithOnlyTheAllowListedVariables) {
    ScopedEnvironment shell({"PATH=/bin", "TMP=", "HOME=/h", "Tmp=x"});
    const service::ProcessDescription command = service::node_command("/opt/rt/node");
    EXPECT_EQ(command.program, "/opt/rt/node");
    EXPECT_TRUE(command.arguments.empty());
    EXPECT_TRUE(command.working_directory.empty());
    EXPECT_EQ(command.environment,
              (std::vector<service::EnvironmentVariable>{{"HOME", "/h"}, {"TMP", ""}}));
}

}  // namespace
