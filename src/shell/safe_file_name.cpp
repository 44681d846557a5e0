#include "shell/safe_file_name.h"

#include <cstdint>
#include <optional>

namespace shell {
namespace {

constexpr std::string_view fallback_name = "download";
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD
// An extension longer than this is more likely part of the name than a file type.
constexpr std::size_t longest_kept_extension = 32;

struct Decoded {
    std::optional<char32_t> code_point;  // none for an ill-formed sequence
    std::size_t length;                  // bytes taken, at least 1
};

// One code point from the front of `text`, by the UTF-8 rules: no overlong forms, no
// surrogates, nothing past U+10FFFF. An ill-formed sequence takes its maximal valid prefix
// (at least one byte), as the Unicode standard recommends for substitution.
Decoded decode(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t value;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {std::nullopt, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) return {std::nullopt, i};
        const std::uint8_t next = byte(i);
        const bool fits = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!fits) return {std::nullopt, i};
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

// C0 and C1 controls and DEL, line and paragraph separators, and the invisible format
// characters that hide text or reorder how a name reads ("invoice\u202Etxt.exe").
bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || c == 0x2028 ||
           c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

std::string clean_characters(std::string_view suggested) {
    std::string name;
    name.reserve(suggested.size());
    while (!suggested.empty()) {
        const Decoded decoded = decode(suggested);
        const std::string_view bytes = suggested.substr(0, decoded.length);
        suggested.remove_prefix(decoded.length);
        if (!decoded.code_point) {
            name += replacement_character;
        } else if (*decoded.code_point == '/' || *decoded.code_point == '\\') {
            name += '_';
        } else if (!is_control(*decoded.code_point)) {
            name += bytes;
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
