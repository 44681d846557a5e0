#pragma once

#include <string>
#include <string_view>

namespace shell {

// The longest file name offered, in bytes: the limit of the usual Linux and macOS file
// systems for one name.
inline constexpr std::size_t longest_file_name = 255;

// A name a save dialog may offer for a file a page wants to save: one file name and never a
// path. From the name the engine suggests (which a page or server chooses), control
// characters and the invisible ones that reorder or hide text are removed, path separators
// become "_", invalid UTF-8 becomes U+FFFD, leading dots and spaces and trailing spaces go,
// and an overlong name is shortened (its extension kept). "download" when nothing is left.
std::string safe_file_name(std::string_view suggested);

}  // namespace shell
