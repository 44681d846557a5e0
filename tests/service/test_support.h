#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "service/child_process.h"

namespace service_test {

// A fresh directory, removed with everything in it when dropped.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

std::filesystem::path fixture(const std::string& name);

// Starts a fixture script of tests/fixtures with /bin/sh, with pipes on its standard streams.
service::ChildProcess start_fixture(const std::string& name,
                                    const std::vector<std::string>& arguments = {});

// Reads the next line (without its LF) from the stream, or fails the test when none comes
// within the limit.
std::string read_line(int fd, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Whether the child ends within the limit; one that does not is killed.
bool ends_within(service::ChildProcess& child, std::chrono::milliseconds limit);

// True once the process has been reaped: a defunct process still counts as existing.
bool process_gone(pid_t pid);

// Whether the condition comes true within the limit; it is asked again every few
// milliseconds.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs the work and returns how long it took.
template <typename Work>
std::chrono::steady_clock::duration time_of(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - start;
}

}  // namespace service_test
