#include "service/announcement_scanner.h"

#include "service/contract.h"

namespace service {

std::optional<LineVerdict> AnnouncementScanner::feed(std::string_view bytes) {
    for (char byte : bytes) {
        if (byte != '\n') {
            take(static_cast<unsigned char>(byte));
        } else if (auto verdict = end_line()) {
            return verdict;
        }
    }
    return std::nullopt;
}

std::optional<LineVerdict> AnnouncementScanner::finish() {
    return end_line();
}

void AnnouncementScanner::take(unsigned char byte) {
    const Utf8Decoder::Step step = decoder_.feed(byte);
    if (step == Utf8Decoder::Step::invalid) valid_text_ = false;
    if (!may_announce_) return;
    if (prefix_matched_ < announcement_prefix.size()) {
        may_announce_ = byte == static_cast<unsigned char>(announcement_prefix[prefix_matched_]);
        ++prefix_matched_;
    } else if (step == Utf8Decoder::Step::code_point) {
        port_text_.feed(decoder_.code_point());
    }
}

std::optional<LineVerdict> AnnouncementScanner::end_line() {
    std::optional<LineVerdict> verdict;
    if (!valid_text_ || !decoder_.between_code_points()) {
        verdict = InvalidText{};
    } else if (may_announce_ && prefix_matched_ == announcement_prefix.size()) {
        if (auto port = port_text_.port()) verdict = Announcement{*port};
    }
    *this = AnnouncementScanner();
    return verdict;
}

}  // namespace service
