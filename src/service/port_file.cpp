#include "service/port_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "service/contract.h"
#include "service/utf8_decoder.h"

namespace service {
namespace {

// The whole file, or nothing when it does not exist.
base::Result<std::optional<std::string>> read_file(const std::filesystem::path& path) {
    base::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        if (errno == ENOENT) return std::optional<std::string>();
        return base::os_error(errno);
    }
    std::string content;
    std::array<char, 4096> buffer;
    while (true) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return base::os_error(errno);
        if (count == 0) return std::optional(std::move(content));
        content.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

bool is_utf8(std::string_view text) {
    Utf8Decoder decoder;
    return decoder.feed_text(text) && decoder.between_code_points();
}

base::Result<nlohmann::json> parse_json(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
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

base::Result<std::optional<std::uint16_t>> saved_port(const std::filesystem::path& connection_file) {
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
    return base::Error("Invalid saved connection");
}

base::Status check_or_save_port(std::optional<std::uint16_t> saved, std::uint16_t announced,
                                const std::filesystem::path& app_data_dir) {
    if (!saved) return save_port(announced, app_data_dir);
    if (*saved != announced) {
        return base::Error(
            "Saved caption port is occupied. Close the other Corvel preview instance and try "
            "again.");
    }
    return base::Ok{};
}

}  // namespace service
