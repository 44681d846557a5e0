#include "service/port_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "base/utf8_decoder.h"
#include "service/contract.h"
#include "service/start_errors.h"

namespace service {
namespace {

constexpr std::string_view invalid_connection = "Invalid saved connection";

// A connection file is a few bytes; anything larger was not written by us.
constexpr std::size_t largest_connection_file = 64 * 1024;

// Reads at most `limit` bytes, fewer at the end of the file.
base::Result<std::string> read_at_most(int fd, std::size_t limit) {
    std::string content(limit, '\0');
    std::size_t length = 0;
    while (length < limit) {
        const ssize_t count = ::read(fd, content.data() + length, limit - length);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return base::os_error(errno);
        if (count == 0) break;
        length += static_cast<std::size_t>(count);
    }
    content.resize(length);
    return content;
}

// The whole file, or nothing when it does not exist. Only a regular file is read (through
// symbolic links): opening never waits for a FIFO's writer, and the size limit holds
// whatever the file claims, so a device such as /dev/zero is refused as well. A directory
// goes on to the read, which fails with the operating system's own error.
base::Result<std::optional<std::string>> read_file(const std::filesystem::path& path) {
    base::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        if (errno == ENOENT) return std::optional<std::string>();
        // Sockets and devices without a driver cannot be opened at all.
        if (errno == ENXIO) return base::Error(std::string(invalid_connection));
        return base::os_error(errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return base::os_error(errno);
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        return base::Error(std::string(invalid_connection));
    }
    auto content = read_at_most(file.get(), largest_connection_file + 1);
    if (!content) return std::move(content).error();
    if (content->size() > largest_connection_file) {
        return base::Error(std::string(invalid_connection));
    }
    return std::optional(std::move(content).value());
}

bool is_utf8(std::string_view text) {
    base::Utf8Decoder decoder;
    return decoder.feed_text(text) && decoder.between_code_points();
}

// The reader takes a NUL byte outside a string for the end of the text, so a value followed
// by one would pass. No JSON text holds a NUL: that case fails in the reader's own terms.
base::Result<nlohmann::json> parse_json(const std::string& text) {
    try {
        nlohmann::json document = nlohmann::json::parse(text);
        const std::size_t nul = text.find('\0');
        if (nul == std::string::npos) return document;
        return base::Error(nlohmann::json::parse_error::create(
                               101, nul + 1,
                               "syntax error while parsing value - unexpected NUL byte; "
                               "expected end of input",
                               nullptr)
                               .what());
    } catch (const nlohmann::json::parse_error& failure) {
        return base::Error(failure.what());
    }
}

// Written, flushed to disk and closed, so that a rename over the target never leaves
// a connection file without its content.
base::Status write_durably(const std::filesystem::path& path, std::string_view content) {
    base::UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.valid()) return base::os_error(errno);
    while (!content.empty()) {
        const ssize_t count = ::write(file.get(), content.data(), content.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return base::os_error(errno);
        content.remove_prefix(static_cast<std::size_t>(count));
    }
    if (::fsync(file.get()) != 0) return base::os_error(errno);
    if (::close(file.release()) != 0) return base::os_error(errno);
    return base::Ok{};
}

// Written beside the connection file and renamed over it, so the file is never seen half
// written. A twin left by a failed rename is overwritten by the next save.
base::Status save_port(std::uint16_t port, const std::filesystem::path& app_data_dir) {
    const std::filesystem::path twin = app_data_dir / connection_twin_name;
    if (auto written = write_durably(twin, nlohmann::json{{"port", port}}.dump()); !written) {
        return written;
    }
    const std::filesystem::path target = app_data_dir / connection_file_name;
    if (::rename(twin.c_str(), target.c_str()) != 0) return base::os_error(errno);
    return base::Ok{};
}

}  // namespace

base::Result<std::optional<std::uint16_t>> saved_port(
    const std::filesystem::path& connection_file) {
    auto content = read_file(connection_file);
    if (!content) return std::move(content).error();
    if (!*content) return std::optional<std::uint16_t>();
    if (!is_utf8(**content)) return base::Error("file content is not valid UTF-8");
    auto document = parse_json(**content);
    if (!document) return std::move(document).error();
    const auto member = document->is_object() ? document->find("port") : document->end();
    if (member != document->end() && member->is_number_unsigned()) {
        const auto port = member->get<std::uint64_t>();
        if (port >= 1 && port <= 65535) return std::optional(static_cast<std::uint16_t>(port));
    }
    return base::Error(std::string(invalid_connection));
}

base::Status check_or_save_port(std::optional<std::uint16_t> saved, std::uint16_t announced,
                                const std::filesystem::path& app_data_dir) {
    if (!saved) return save_port(announced, app_data_dir);
    if (*saved != announced) {
        return base::Error(std::string(saved_port_occupied));
    }
    return base::Ok{};
}

}  // namespace service
