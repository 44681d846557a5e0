#include "test_support.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "service/spawn.h"

namespace service_test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvel-service-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(FIXTURE_DIR) / name;
}

service::ChildProcess start_fixture(const std::string& name,
                                    const std::vector<std::string>& arguments) {
    service::ProcessDescription description;
    description.program = "/bin/sh";
    description.arguments = {fixture(name).native()};
    description.arguments.insert(description.arguments.end(), arguments.begin(), arguments.end());
    description.environment = {{"PATH", "/usr/bin:/bin"}};
    auto child = service::spawn_with_pipes(description);
    if (!child) throw std::runtime_error("cannot start " + name + ": " + child.error().text());
    return std::move(child).value();
}

std::string read_line(int fd, std::chrono::milliseconds limit) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&readable, 1, 50) <= 0) continue;
        char byte = 0;
        if (::read(fd, &byte, 1) != 1) break;
        if (byte == '\n') return line;
        line += byte;
    }
    ADD_FAILURE() << "no whole line within the limit; got \"" << line << "\"";
    return line;
}

bool ends_within(service::ChildProcess& child, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!child.try_wait()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            child.kill();
            child.wait();
            return false;
        }
        child.await_end(std::chrono::milliseconds(50));
    }
    return true;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool process_gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace service_test
