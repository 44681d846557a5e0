#include "url/path.h"

#include "url/code_points.h"

namespace url {

namespace {

bool equals_ignoring_ascii_case(std::u32string_view text, std::u32string_view lower_case) {
    if (text.size() != lower_case.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ascii_lowercase(text[i]) != lower_case[i]) return false;
    }
    return true;
}

}  // namespace

bool is_single_dot_segment(std::u32string_view segment) {
    return segment == U"." || equals_ignoring_ascii_case(segment, U"%2e");
}

bool is_double_dot_segment(std::u32string_view segment) {
    return segment == U".." || equals_ignoring_ascii_case(segment, U".%2e") ||
           equals_ignoring_ascii_case(segment, U"%2e.") ||
           equals_ignoring_ascii_case(segment, U"%2e%2e");
}

bool is_windows_drive_letter(std::u32string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == U':' || text[1] == U'|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
    return text.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(text[0])) &&
           text[1] == ':';
}

bool starts_with_windows_drive_letter(std::u32string_view text) {
    if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) return false;
    if (text.size() == 2) return true;
    char32_t third = text[2];
    return third == U'/' || third == U'\\' || third == U'?' || third == U'#';
}

void shorten_path(Url::Record& url) {
    bool only_a_drive_letter =
        url.path.size() == 1 && is_normalized_windows_drive_letter(url.path[0]);
    if (url.scheme == "file" && only_a_drive_letter) return;
    if (!url.path.empty()) url.path.pop_back();
}

}  // namespace url
