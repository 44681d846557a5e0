#include "shell/safe_file_name.h"

#include <cstdint>

#include "url/code_points.h"

namespace shell {
namespace {

constexpr std::string_view fallback_name = "download";
// An extension longer than this is more likely part of the name than a file type.
constexpr std::size_t longest_kept_extension = 32;

// C0 and C1 controls and DEL, line and paragraph separators, and the invisible format
// characters that hide text or reorder how a name reads ("invoice\u202Etxt.exe").
bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || c == 0x2028 ||
           c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Ill-formed UTF-8 becomes U+FFFD, one for each maximal ill-formed sequence.
std::string clean_characters(std::string_view suggested) {
    std::string name;
    name.reserve(suggested.size());
    for (const char32_t c : url::decode_utf8(suggested)) {
        if (c == U'/' || c == U'\\') {
            name += '_';
        } else if (!is_control(c)) {
            url::append_utf8(name, c);
        }
    }
    return name;
}

void trim(std::string& name) {
    const std::size_t first = name.find_first_not_of(". ");
    if (first == std::string::npos) {
        name.clear();
        return;
    }
    const std::size_t last = name.find_last_not_of(' ');
    name = name.substr(first, last - first + 1);
}

// The longest prefix of `text` of at most `limit` bytes that ends on a code point boundary.
std::string_view whole_code_points(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void shorten(std::string& name) {
    if (name.size() <= longest_file_name) return;
    const std::size_t dot = name.rfind('.');
    std::string_view extension;
    if (dot != std::string::npos && name.size() - dot <= longest_kept_extension) {
        extension = std::string_view(name).substr(dot);
    }
    const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
    std::string shortened(whole_code_points(stem, longest_file_name - extension.size()));
    shortened += extension;
    name = std::move(shortened);
    trim(name);
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
    std::string name = clean_characters(suggested);
    trim(name);
    shorten(name);
    if (name.empty()) return std::string(fallback_name);
    return name;
}

}  // namespace shell
