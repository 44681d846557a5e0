#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "base/result.h"
#include "service/log_buffer.h"

namespace service {

class ServiceLogSink;
struct LogQueue;

// The caption service's standard error, kept for support in "service.log" in its folder,
// with one older file, "service.log.1" (see `RotatingLogFile`). One log serves every start
// of the service: each start writes a header line, then its standard error follows.
//
// Nothing that feeds the log waits for the disk: the bytes go into a buffer of fixed size,
// and a thread of the log's own writes them out. What does not fit is dropped, so a slow,
// full or unwritable disk costs lines of the log, never the pace of the service's output.
class ServiceLog : public std::enable_shared_from_this<ServiceLog> {
public:
    // The file is opened by the log's thread, when the first bytes come. Failure: the thread
    // could not be created (the operating system's error).
    static base::Result<std::shared_ptr<ServiceLog>> start(const std::filesystem::path& folder);

    // The log's thread writes out what is buffered and ends; nobody waits for it, since a
    // stalled disk may hold it up for good.
    ~ServiceLog();
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    // Writes the header of a start of the service (local time and process id) and returns
    // the sink for the standard error of that start.
    ServiceLogSink begin_service(pid_t pid);

private:
    friend class ServiceLogSink;

    explicit ServiceLog(std::shared_ptr<LogQueue> queue);
    void append(LineState& stream, std::string_view bytes);
    void end_stream(LineState& stream);

    std::shared_ptr<LogQueue> queue_;
};

// Where the reader of one start's standard error puts what it reads. The log stays open as
// long as a sink does; the end of the sink ends the stream's last line.
class ServiceLogSink {
public:
    // A sink that keeps nothing, for a service without a log.
    ServiceLogSink() = default;
    explicit ServiceLogSink(std::shared_ptr<ServiceLog> log);
    ServiceLogSink(ServiceLogSink&& other) noexcept = default;
    ServiceLogSink& operator=(ServiceLogSink&&) = delete;
    ServiceLogSink(const ServiceLogSink&) = delete;
    ServiceLogSink& operator=(const ServiceLogSink&) = delete;
    ~ServiceLogSink();

    void write(std::string_view bytes);

private:
    std::shared_ptr<ServiceLog> log_;
    LineState line_;
};

// The sink for the standard error of a start of the service: into the log, or nowhere when
// there is none.
ServiceLogSink log_sink(const std::shared_ptr<ServiceLog>& log, pid_t pid);

}  // namespace service
