#include "service/announcement_scanner.h"

#include "service/contract.h"

namespace service {

using Step = base::Utf8Decoder::Step;

std::optional<LineVerdict> AnnouncementScanner::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        take_line_part(bytes.substr(0, end));
        if (end == std::string_view::npos) return std::nullopt;
        if (auto verdict = end_line()) return verdict;
        bytes.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<LineVerdict> AnnouncementScanner::finish() {
    return end_line();
}

void AnnouncementScanner::take_line_part(std::string_view part) {
    part.remove_prefix(take_prefix(part));
    part.remove_prefix(take_port_text(part));
    // Once the line cannot announce, only whether it is text still counts, and that is
    // settled at its first ill-formed byte.
    if (valid_text_) valid_text_ = decoder_.feed_text(part);
}

std::size_t AnnouncementScanner::take_prefix(std::string_view part) {
    std::size_t taken = 0;
    while (may_announce_ && prefix_matched_ < announcement_prefix.size() && taken < part.size()) {
        // The prefix is ASCII, so matched bytes leave the decoder between code points; a
        // mismatch is left for the decoder to judge.
        may_announce_ = part[taken] == announcement_prefix[prefix_matched_];
        if (may_announce_) {
            ++prefix_matched_;
            ++taken;
        }
    }
    return taken;
}

std::size_t AnnouncementScanner::take_port_text(std::string_view part) {
    std::size_t taken = 0;
    while (may_announce_ && prefix_matched_ == announcement_prefix.size() && taken < part.size()) {
        if (decoder_.between_code_points()) {
            const std::size_t ascii = base::ascii_run_length(part.substr(taken));
            port_text_.feed_ascii(part.substr(taken, ascii));
            taken += ascii;
            if (taken == part.size()) break;
        }
        const Step step = decoder_.feed(static_cast<unsigned char>(part[taken++]));
        if (step == Step::invalid) valid_text_ = false;
        if (step == Step::code_point) port_text_.feed(decoder_.code_point());
        may_announce_ = valid_text_ && port_text_.may_name_port();
    }
    return taken;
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
