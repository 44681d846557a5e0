#include "app/instance_lock.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using service_test::read_file;
using service_test::write_file;

const std::string already_running = "Another Corvel preview instance is already running";

// Another copy of the program, as far as the lock can tell: another process holding it.
class OtherCopy {
public:
    explicit OtherCopy(const fs::path& lock_file) {
        const std::string path = lock_file.native();
        const char* arguments[] = {"flock", "--exclusive", "--no-fork", path.c_str(),
                                   "sleep", "30",          nullptr};
        ::posix_spawn(&pid_, "/usr/bin/flock", nullptr, nullptr, const_cast<char**>(arguments),
                      environ);
    }
    ~OtherCopy() { crash(); }

    void crash() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Asks until the other process has the lock, which it takes a moment to get.
bool refused_within(const fs::path& dir, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        auto lock = app::take_instance_lock(dir);
        if (!lock.ok()) return lock.error().text() == already_running;
        lock->reset();
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(InstanceLock, ASecondLockIsRefusedWhileTheFirstIsHeld) {
    service_test::TempDir dir;
    auto first = app::take_instance_lock(dir.path());
    ASSERT_TRUE(first.ok()) << first.error().text();
    EXPECT_TRUE(fs::exists(dir.path() / "instance.lock"));

    auto second = app::take_instance_lock(dir.path());
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().text(), already_running);

    first->reset();
    EXPECT_TRUE(app::take_instance_lock(dir.path()).ok()) << "closing the file releases the lock";
}

TEST(InstanceLock, TheLockOfACrashedCopyDiesWithItAndTheFileIsReusedUnchanged) {
    service_test::TempDir dir;
    write_file(dir.path() / "instance.lock", "left behind");
    OtherCopy other(dir.path() / "instance.lock");
    ASSERT_TRUE(refused_within(dir.path(), 10s));

    other.crash();

    auto lock = app::take_instance_lock(dir.path());
    ASSERT_TRUE(lock.ok()) << lock.error().text();
    EXPECT_EQ(read_file(dir.path() / "instance.lock"), "left behind");
}

TEST(InstanceLock, AFileThatCannotBeOpenedGivesTheOperatingSystemsError) {
    service_test::TempDir dir;
    fs::create_directory(dir.path() / "instance.lock");
    auto directory = app::take_instance_lock(dir.path());
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.error().text(), std::strerror(EISDIR));

    auto missing = app::take_instance_lock(dir.path() / "missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text(), std::strerror(ENOENT));
}

TEST(InstanceLock, AChildProcessDoesNotKeepTheLock) {
    service_test::TempDir dir;
    auto lock = app::take_instance_lock(dir.path());
    ASSERT_TRUE(lock.ok());
    service::ChildProcess child = service_test::start_fixture("silent.sh");

    lock->reset();

    EXPECT_TRUE(app::take_instance_lock(dir.path()).ok())
        << "the child, still running, holds the lock";
}

}  // namespace
