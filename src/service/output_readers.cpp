#include "service/output_readers.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "service/announcement_scanner.h"

namespace service {
namespace {

// Each read takes at most this much; lines longer than that stream through the scanner.
constexpr std::size_t read_size = 8 * 1024;

// What one read gave: some bytes; none at the end of the stream; nothing on a read error.
std::optional<std::string_view> read_some(int fd, std::span<char> buffer) {
    while (true) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count >= 0) return std::string_view(buffer.data(), static_cast<std::size_t>(count));
        if (errno != EINTR) return std::nullopt;
    }
}

// Scans until a line gives a verdict, and sends the port of an announcement. Returns
// whether the stream has more to read; the sender is dropped on return either way.
bool scan_for_announcement(int fd, PortSender sender) {
    AnnouncementScanner scanner;
    std::array<char, read_size> buffer;
    while (true) {
        const std::optional<std::string_view> bytes = read_some(fd, buffer);
        if (!bytes) return false;
        const bool stream_open = !bytes->empty();
        const auto verdict = stream_open ? scanner.feed(*bytes) : scanner.finish();
        if (const auto* announcement = verdict ? std::get_if<Announcement>(&*verdict) : nullptr) {
            sender.send(announcement->port);
        }
        if (verdict || !stream_open) return stream_open;
    }
}

// Hands every read to `take` until the end of the stream or a read error.
template <typename Take>
void read_until_end(int fd, Take take) {
    std::array<char, read_size> buffer;
    while (true) {
        const std::optional<std::string_view> bytes = read_some(fd, buffer);
        if (!bytes || bytes->empty()) return;
        take(*bytes);
    }
}

}  // namespace

void drain(base::UniqueFd stream, ServiceLogSink log) {
    read_until_end(stream.get(), [&](std::string_view bytes) { log.write(bytes); });
}

void read_announcement(base::UniqueFd output, PortSender sender) {
    // Reading on after the verdict keeps the service's writes from failing for want of a
    // reader.
    if (scan_for_announcement(output.get(), std::move(sender))) {
        read_until_end(output.get(), [](std::string_view) {});
    }
}

}  // namespace service
