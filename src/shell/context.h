#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

// The compiled-in description of the application that the shell is built from.
// Pages get nothing from it: the shell offers them no commands, so there is no list of
// capabilities, and it adds no content security policy to what the service sends.
struct Context {
    std::string_view product_name;
    std::string_view message_name;  // how the lines it writes on standard error name it
    std::string_view version;
    std::string_view identifier;
    std::span<const std::string_view> bundle_icons;     // relative to the manifest's folder
    int default_window_icon_size;                       // width and height, in pixels
    std::span<const std::uint8_t> default_window_icon;  // RGBA, 8 bits per channel
};

}  // namespace shell
