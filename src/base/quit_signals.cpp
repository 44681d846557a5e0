#include "base/quit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "base/main_thread_signal.h"

namespace base {

namespace {

constexpr int quit_signal_numbers[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t quit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : quit_signal_numbers) sigaddset(&set, signal);
    return set;
}

void pass_to_main_thread(int signal) {
    const int saved_errno = errno;
    signal_main_thread(signal);
    errno = saved_errno;
}

// SA_RESTART: the threads the signal lands in carry on with what they were waiting for.
void handle_quit_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : quit_signal_numbers) ::sigaction(signal, &action, nullptr);
}

void exit_with_failure(int) {
    ::_exit(1);
}

}  // namespace

void hold_quit_signals() {
    const sigset_t set = quit_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    handle_quit_signals(&pass_to_main_thread);
}

void release_quit_signals() {
    const sigset_t set = quit_signal_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool quit_signal_pending() {
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    for (int signal : quit_signal_numbers) {
        if (sigismember(&pending, signal) == 1) return true;
    }
    return false;
}

void fail_on_quit_signals() {
    handle_quit_signals(&exit_with_failure);
    release_quit_signals();
}

}  // namespace base
