#include "shell/webkitgtk/page_processes_linux.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child of the test under a name WebKit's processes have, in a process group of its own;
// it says when it is named (and has its own child, if asked) on `ready`, then ends or waits.
enum class Then { end, wait, wait_with_a_child };

pid_t start_named_child(const char* name, Then then) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (then == Then::wait_with_a_child && fork() == 0) pause();
        prctl(PR_SET_NAME, name);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        if (then == Then::end) _exit(0);
        pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool named = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return named ? pid : -1;
}

void end_group(pid_t pid) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST(PageProcessEnding, AnExitedWebProcessIsEndingUntilReaped) {
    const pid_t pid = start_named_child("WebKitWebProces", Then::end);
    ASSERT_GT(pid, 0);
    siginfo_t info{};
    // Exited, not yet reaped.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
    EXPECT_TRUE(shell::webkitgtk::page_process_ending());
    ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
    EXPECT_FALSE(shell::webkitgtk::page_process_ending());
}

TEST(PageProcessEnding, ARunningWebProcessIsNot) {
    const pid_t pid = start_named_child("WebKitWebProces", Then::wait);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(shell::webkitgtk::page_process_ending());
    end_group(pid);
}

TEST(PageProcessEnding, ASandboxIsEndingOnceItsProcessIsGone) {
    const pid_t holding = start_named_child("bwrap", Then::wait_with_a_child);
    ASSERT_GT(holding, 0);
    EXPECT_FALSE(shell::webkitgtk::page_process_ending());
    end_group(holding);

    const pid_t empty = start_named_child("bwrap", Then::wait);
    ASSERT_GT(empty, 0);
    EXPECT_TRUE(shell::webkitgtk::page_process_ending());
    end_group(empty);
    EXPECT_FALSE(shell::webkitgtk::page_process_ending());
}

}  // namespace
