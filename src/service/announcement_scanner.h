#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "base/utf8_decoder.h"
#include "service/port_text.h"

namespace service {

// A line that announces the service's port.
struct Announcement {
    std::uint16_t port;
    bool operator==(const Announcement&) const = default;
};

// A line that is not valid UTF-8 text.
struct InvalidText {
    bool operator==(const InvalidText&) const = default;
};

using LineVerdict = std::variant<Announcement, InvalidText>;

// Finds the announcement line in the service's standard output as the bytes stream past,
// one chunk at a time. Lines are never kept: a few counters carry each line's state across
// chunks, so memory stays the same whatever the service prints. A line ends at LF; the bytes
// after the last LF form a line at the end of the stream. A CR before the LF needs no
// removal: after the prefix it is white space, and within it a mismatch.
class AnnouncementScanner {
public:
    // The verdict of the first line completed within these bytes that has one; lines
    // without (other text) are skipped. Once a verdict is given, scanning is over.
    std::optional<LineVerdict> feed(std::string_view bytes);
    // The end of the stream, which ends the last line.
    std::optional<LineVerdict> finish();

private:
    // take_prefix and take_port_text return how many bytes of the part they took.
    void take_line_part(std::string_view part);
    std::size_t take_prefix(std::string_view part);
    std::size_t take_port_text(std::string_view part);
    std::optional<LineVerdict> end_line();

    base::Utf8Decoder decoder_;
    bool valid_text_ = true;
    std::size_t prefix_matched_ = 0;  // bytes at the start of the line that match the prefix
    bool may_announce_ = true;        // no byte of the line has ruled it out yet
    PortText port_text_;
};

}  // namespace service
