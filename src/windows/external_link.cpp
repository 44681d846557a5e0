#include "windows/external_link.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/child_signals.h"

extern char** environ;

namespace windows {
namespace {

constexpr std::array<std::string_view, 2> external_hosts{"github.com", "speech.orvanta.app"};

#ifdef __APPLE__
constexpr const char* system_opener = "/usr/bin/open";
#else
constexpr const char* system_opener = "/usr/bin/xdg-open";
#endif

bool is_external_host(const url::Url& target) {
    return target.has_host() &&
           std::ranges::find(external_hosts, target.hostname()) != external_hosts.end();
}

// Collects the opener's exit status so that it never stays defunct; the event loop is
// not kept waiting for a browser to start.
void reap_in_background(pid_t pid) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    auto reap = [](void* argument) -> void* {
        waitpid(static_cast<pid_t>(reinterpret_cast<std::intptr_t>(argument)), nullptr, 0);
        return nullptr;
    };
    pthread_create(&thread, &attributes, reap, reinterpret_cast<void*>(std::intptr_t{pid}));
    pthread_attr_destroy(&attributes);
}

// The opener inherits the shell's environment, working directory and standard streams.
void start_opener(const std::string& address) {
    char* const arguments[] = {const_cast<char*>(system_opener), const_cast<char*>(address.c_str()),
                               nullptr};
    pid_t pid;
    if (posix_spawn(&pid, system_opener, nullptr, base::ChildSignals().get(), arguments,
                    environ) == 0) {
        reap_in_background(pid);
    }
}

}  // namespace

bool opens_externally(const url::Url& target) {
    return target.scheme() == "https" && is_external_host(target) && target.username().empty() &&
           target.password().empty() && !target.port_number();
}

void open_external(const url::Url& target) {
    if (opens_externally(target)) start_opener(target.href());
}

}  // namespace windows
