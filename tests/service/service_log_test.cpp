#include "service/service_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "service/output_readers.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using service_test::read_file;
using service_test::write_file;

std::shared_ptr<service::ServiceLog> start_log(const fs::path& folder) {
    auto log = service::ServiceLog::start(folder);
    if (!log) ADD_FAILURE() << log.error().text();
    return log ? std::move(log).value() : nullptr;
}

// Runs the drain of a fixture service's standard error into the log on a thread of its own,
// so that a drain held up by the log fails the test instead of hanging it; `unblock` lets a
// held-up drain go on before the failure is reported.
bool drains_to_the_end(service::ChildProcess& child, service::ServiceLog& log,
                       const std::function<void()>& unblock) {
    auto drain = [error = std::move(child.error), sink = log.begin_service(child.pid())]() mutable {
        service::drain(std::move(error), std::move(sink));
    };
    auto draining = std::async(std::launch::async, std::move(drain));
    child.input.reset();
    const bool drained = draining.wait_for(60s) == std::future_status::ready;
    if (!drained) unblock();
    draining.get();
    return drained && service_test::ends_within(child, 10s);
}

// A header line: local date and time with the zone's offset, and the process id. In the
// shape, '#' stands for a digit and '~' for a sign.
std::string header_shape(int pid) {
    return "--- ####-##-## ##:##:## ~#### caption service started, process " + std::to_string(pid) +
           " ---\n";
}

bool has_shape(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const bool fits = shape[at] == '#'   ? c >= '0' && c <= '9'
                          : shape[at] == '~' ? c == '+' || c == '-'
                                             : c == shape[at];
        if (!fits) return false;
    }
    return true;
}

TEST(ServiceLog, EachStartWritesAHeaderWithItsProcessIdThenItsStandardError) {
    service_test::TempDir dir;
    const fs::path file = dir.path() / "service.log";
    write_file(file, "an earlier run\n");
    auto log = start_log(dir.path());
    ASSERT_TRUE(log);

    {
        service::ServiceLogSink first = log->begin_service(4242);
        first.write("first line\nsecond ");
        first.write("line\nunfinished");
    }
    log->begin_service(4343).write("after a restart\n");

    ASSERT_TRUE(service_test::eventually([&] { return read_file(file).ends_with("restart\n"); }))
        << read_file(file);
    const std::string expected = "an earlier run\n" + header_shape(4242) +
                                 "first line\nsecond line\nunfinished\n" + header_shape(4343) +
                                 "after a restart\n";
    EXPECT_TRUE(has_shape(read_file(file), expected)) << read_file(file);
}

TEST(ServiceLog, WhenTheFileCannotBeOpenedNothingIsWrittenAndTheDrainGoesToTheEnd) {
    service_test::TempDir dir;
    fs::create_directory(dir.path() / "service.log");
    auto log = start_log(dir.path());
    ASSERT_TRUE(log);
    service::ChildProcess child = service_test::start_fixture("flood-stderr.sh", {"8", "4321"});

    EXPECT_TRUE(drains_to_the_end(child, *log, [] {}));

    EXPECT_TRUE(fs::is_empty(dir.path() / "service.log"));
    EXPECT_FALSE(fs::exists(dir.path() / "service.log.1"));
}

TEST(ServiceLog, AWriteThatNeverReturnsDoesNotHoldTheDrainUp) {
    // A FIFO that nobody reads stands in for a disk that has stopped: once the pipe is full,
    // the log's writes block.
    service_test::TempDir dir;
    const fs::path file = dir.path() / "service.log";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    base::UniqueFd reader(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader.valid());
    auto log = start_log(dir.path());
    ASSERT_TRUE(log);
    service::ChildProcess child = service_test::start_fixture("flood-stderr.sh", {"8", "4321"});
    const pid_t pid = child.pid();
    auto read_fifo = [&](std::size_t limit) {
        std::string content(limit, '\0');
        const ssize_t count = ::read(reader.get(), content.data(), content.size());
        content.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        return content;
    };

    EXPECT_TRUE(drains_to_the_end(child, *log, [&] { reader.reset(); }));

    // The writer got no further than the pipe's room, and the header came first.
    const std::string written = read_fifo(8 * 1024 * 1024);
    EXPECT_LT(written.size(), 1024u * 1024u);
    const std::string header = header_shape(pid);
    EXPECT_TRUE(has_shape(written.substr(0, header.size()), header)) << written.substr(0, 200);
}

}  // namespace
