#include "service/spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace {

using namespace std::chrono_literals;

std::string read_to_end(int fd) {
    std::string content;
    char buffer[4096];
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, count);
    return content;
}

std::uint64_t signal_set(const std::string& status, const std::string& field) {
    const auto start = status.find(field + ":\t");
    if (start == std::string::npos) return ~0ull;
    return std::stoull(status.substr(start + field.size() + 2), nullptr, 16);
}

TEST(Spawn, TheChildStartsWithAnEmptySignalMaskAndSigpipeAtItsDefault) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, nullptr), 0);
    // grep reports on itself: a shell would change its own signal mask first.
    service::ProcessDescription description;
    description.program = "/usr/bin/grep";
    description.arguments = {"-E", "^Sig(Blk|Ign):", "/proc/self/status"};
    auto child = service::spawn_with_pipes(description);
    ::pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    ASSERT_TRUE(child.ok()) << child.error().text();

    const std::string status = read_to_end(child->output.get());

    EXPECT_EQ(signal_set(status, "SigBlk"), 0u) << status;
    EXPECT_EQ(signal_set(status, "SigIgn") & (1ull << (SIGPIPE - 1)), 0u) << status;
}

TEST(Spawn, TheChildHoldsOnlyItsStandardStreams) {
    // Left open without close-on-exec, as a careless parent of the shell might.
    base::UniqueFd inherited(::open("/dev/null", O_RDONLY));
    ASSERT_TRUE(inherited.valid());
    // ls lists the shell's descriptors from a process of its own, so its own handle on the
    // folder does not show.
    service::ProcessDescription description;
    description.program = "/bin/sh";
    description.arguments = {"-c", "exec 2>&1; /usr/bin/ls /proc/$$/fd"};
    auto child = service::spawn_with_pipes(description);
    ASSERT_TRUE(child.ok()) << child.error().text();

    EXPECT_EQ(read_to_end(child->output.get()), "0\n1\n2\n");
}

TEST(Spawn, DroppingAChildThatWasNotWaitedForEndsIt) {
    pid_t pid = 0;
    {
        service::ChildProcess child = service_test::start_fixture("silent.sh");
        pid = child.pid();
    }
    EXPECT_TRUE(service_test::process_gone(pid));
}

}  // namespace
