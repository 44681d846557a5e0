// Resident memory and throughput of the service's output readers while a service floods
// standard error, or writes one endless line on standard output. The readers' result comes
// only once the whole flood has been read: the port, or the end of the stream. Standard
// error goes to a service log in a temporary folder, as in the shell.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "service/readiness.h"
#include "service/service_log.h"
#include "service/spawn.h"

namespace {

constexpr int mebibytes = 1024;

// A field of /proc/self/status, in KiB.
long status_kib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// Starts the peak resident size afresh from the current one.
void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void measure(const char* stream, service::ServiceLog& log) {
    service::ProcessDescription flood;
    flood.program = "/bin/sh";
    flood.arguments = {FLOOD_SCRIPT, stream, std::to_string(mebibytes)};
    flood.environment = {{"PATH", "/usr/bin:/bin"}};

    reset_peak();
    const long before = status_kib("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    auto child = service::spawn_with_pipes(flood);
    if (!child) {
        std::printf("%s: cannot start the fixture: %s\n", stream, child.error().text().c_str());
        return;
    }
    auto receiver = service::start_readiness_monitor(
        {.output = std::move(child->output), .error = std::move(child->error)},
        log.begin_service(child->pid()));
    if (!receiver) {
        std::printf("%s: cannot start the readers: %s\n", stream, receiver.error().text().c_str());
        return;
    }
    const auto port = service::wait_for_port(*receiver, std::chrono::minutes(5));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    child->wait();

    std::printf(
        "%-12s %d MiB: %s, %.2f s, %.0f MiB/s, RSS before %ld KiB, peak %ld KiB (+%ld KiB)\n",
        stream, mebibytes,
        port ? ("port " + std::to_string(*port)).c_str() : port.error().text().c_str(),
        seconds.count(), mebibytes / seconds.count(), before, status_kib("VmHWM"),
        status_kib("VmHWM") - before);
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    char folder[] = "/tmp/readers-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::perror("cannot make the log folder");
        return 1;
    }
    auto log = service::ServiceLog::start(folder);
    if (!log) {
        std::printf("cannot start the log: %s\n", log.error().text().c_str());
        return 1;
    }
    for (const char* stream : {"stderr", "stderr-lines", "stdout", "announcement"}) {
        measure(stream, **log);
    }
    std::filesystem::remove_all(folder);
}
