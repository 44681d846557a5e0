#include "service/service_log.h"

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

#include "service/detached_thread.h"
#include "service/rotating_log_file.h"

namespace service {

// What the feeders and the log's thread share. The buffer is small beside a log file, but
// holds the output of a busy moment while the disk catches up.
struct LogQueue {
    static constexpr std::size_t capacity = 64 * 1024;

    std::mutex mutex;
    std::condition_variable changed;
    LogBuffer buffer{capacity};
    bool closed = false;
};

namespace {

constexpr std::string_view log_file_name = "service.log";

// Waits for bytes and takes them into the batch; false once the log is closed and every
// byte has been taken.
bool take_batch(LogQueue& queue, std::string& batch) {
    std::unique_lock lock(queue.mutex);
    queue.changed.wait(lock, [&] { return !queue.buffer.empty() || queue.closed; });
    if (queue.buffer.empty()) return false;
    queue.buffer.take(batch);
    return true;
}

void write_until_closed(LogQueue& queue, RotatingLogFile& file) {
    std::string batch;
    batch.reserve(LogQueue::capacity);
    while (take_batch(queue, batch)) file.append(batch);
}

// Makes the change under the lock. The log's thread only waits while the buffer is empty,
// so only the first bytes after that need to wake it.
template <typename Change>
void change_buffer(LogQueue& queue, Change change) {
    bool first_bytes = false;
    {
        std::lock_guard lock(queue.mutex);
        first_bytes = queue.buffer.empty();
        change(queue.buffer);
        first_bytes = first_bytes && !queue.buffer.empty();
    }
    if (first_bytes) queue.changed.notify_one();
}

std::string start_header(pid_t pid) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char time[64] = "";
    if (::localtime_r(&now, &local)) {
        std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S %z", &local);
    }
    return "--- " + std::string(time) + " caption service started, process " + std::to_string(pid) +
           " ---\n";
}

}  // namespace

base::Result<std::shared_ptr<ServiceLog>> ServiceLog::start(const std::filesystem::path& folder) {
    auto queue = std::make_shared<LogQueue>();
    RotatingLogFile file(folder / log_file_name);
    auto started = start_detached(
        [queue, file = std::move(file)]() mutable { write_until_closed(*queue, file); });
    if (!started) return std::move(started).error();
    return std::shared_ptr<ServiceLog>(new ServiceLog(std::move(queue)));
}

ServiceLog::ServiceLog(std::shared_ptr<LogQueue> queue) : queue_(std::move(queue)) {}

ServiceLog::~ServiceLog() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->closed = true;
    }
    queue_->changed.notify_one();
}

ServiceLogSink ServiceLog::begin_service(pid_t pid) {
    LineState header;
    append(header, start_header(pid));
    return ServiceLogSink(shared_from_this());
}

void ServiceLog::append(LineState& stream, std::string_view bytes) {
    change_buffer(*queue_, [&](LogBuffer& buffer) { buffer.append(stream, bytes); });
}

void ServiceLog::end_stream(LineState& stream) {
    change_buffer(*queue_, [&](LogBuffer& buffer) { buffer.end_stream(stream); });
}

ServiceLogSink::ServiceLogSink(std::shared_ptr<ServiceLog> log) : log_(std::move(log)) {}

ServiceLogSink::~ServiceLogSink() {
    if (log_) log_->end_stream(line_);
}

void ServiceLogSink::write(std::string_view bytes) {
    if (log_) log_->append(line_, bytes);
}

ServiceLogSink log_sink(const std::shared_ptr<ServiceLog>& log, pid_t pid) {
    return log ? log->begin_service(pid) : ServiceLogSink();
}

}  // namespace service
