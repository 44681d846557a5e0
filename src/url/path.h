#pragma once

#include <string_view>

#include "url/record.h"

namespace url {

// Path helpers of the WHATWG URL Standard's parser.

// "." or "%2e", in any case.
bool is_single_dot_segment(std::u32string_view segment);
// "..", ".%2e", "%2e." or "%2e%2e", in any case.
bool is_double_dot_segment(std::u32string_view segment);

// An ASCII letter followed by ":" or "|" (c: or c|); normalized means with ":".
bool is_windows_drive_letter(std::u32string_view text);
bool is_normalized_windows_drive_letter(std::string_view text);
// A drive letter followed by the end or by one of / \ ? #.
bool starts_with_windows_drive_letter(std::u32string_view text);

// Removes the last segment, except a file URL's lone drive letter.
void shorten_path(Url::Record& url);

}  // namespace url
