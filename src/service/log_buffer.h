#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace service {

// Where one stream stands in a `LogBuffer`: whether the buffer holds the start of a line
// whose end has not come yet, and whether the rest of the current line is being dropped.
struct LineState {
    bool open_line = false;
    bool dropping = false;
};

// Bytes on their way to a log file, in a buffer that never grows beyond its capacity.
// Streams add their bytes a line at a time: a line, or the part of it at hand, goes in when
// it fits and is dropped with the rest of its line when it does not. A line whose start got
// in but whose rest is dropped is cut with a LF, so whatever comes next starts a line of its
// own; each open line keeps one byte of room for that LF.
class LogBuffer {
public:
    explicit LogBuffer(std::size_t capacity);

    void append(LineState& stream, std::string_view bytes);
    // The stream has ended: a line it left open is ended with a LF.
    void end_stream(LineState& stream);

    bool empty() const { return bytes_.empty(); }
    // Hands the buffered bytes over in `batch`, whose earlier content is dropped; its
    // storage is kept for the bytes to come, so that taking allocates nothing.
    void take(std::string& batch);

private:
    void append_segment(LineState& stream, std::string_view segment);
    bool fits(const LineState& stream, std::string_view bytes) const;
    void keep(LineState& stream, std::string_view bytes);
    void set_open(LineState& stream, bool open);
    std::size_t room() const { return capacity_ - bytes_.size() - open_lines_; }

    std::size_t capacity_;
    std::string bytes_;
    std::size_t open_lines_ = 0;  // streams whose open line keeps a byte of room
};

}  // namespace service
