#include "service/log_buffer.h"

#include <utility>

namespace service {

LogBuffer::LogBuffer(std::size_t capacity) : capacity_(capacity) {
    bytes_.reserve(capacity_);
}

void LogBuffer::append(LineState& stream, std::string_view bytes) {
    // When all the bytes fit, so does each of their lines: the common case takes one copy.
    if (!bytes.empty() && !stream.dropping && fits(stream, bytes)) return keep(stream, bytes);
    while (!bytes.empty()) {
        const std::size_t line_feed = bytes.find('\n');
        const std::size_t length =
            line_feed == std::string_view::npos ? bytes.size() : line_feed + 1;
        append_segment(stream, bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
}

void LogBuffer::end_stream(LineState& stream) {
    if (!stream.open_line) return;
    bytes_.push_back('\n');
    set_open(stream, false);
}

void LogBuffer::take(std::string& batch) {
    batch.clear();
    std::swap(batch, bytes_);
    bytes_.reserve(capacity_);
}

// A segment is a whole line, or a part of one that the next segment continues.
void LogBuffer::append_segment(LineState& stream, std::string_view segment) {
    const bool ends_line = segment.back() == '\n';
    if (stream.dropping) {
        stream.dropping = !ends_line;
        return;
    }
    if (fits(stream, segment)) return keep(stream, segment);
    end_stream(stream);
    stream.dropping = !ends_line;
}

// Whether the bytes fit, with room for a LF should they leave a line open. The byte kept
// for the stream's own open line is its to use.
bool LogBuffer::fits(const LineState& stream, std::string_view bytes) const {
    const std::size_t needed = bytes.size() + (bytes.back() == '\n' ? 0 : 1);
    return needed <= room() + (stream.open_line ? 1 : 0);
}

void LogBuffer::keep(LineState& stream, std::string_view bytes) {
    bytes_.append(bytes);
    set_open(stream, bytes.back() != '\n');
}

void LogBuffer::set_open(LineState& stream, bool open) {
    if (open && !stream.open_line) ++open_lines_;
    if (!open && stream.open_line) --open_lines_;
    stream.open_line = open;
}

}  // namespace service
