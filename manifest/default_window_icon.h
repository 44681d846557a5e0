#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace manifest {

inline constexpr int default_window_icon_size = 128;
inline constexpr std::size_t default_window_icon_bytes =
    std::size_t{default_window_icon_size} * default_window_icon_size * 4;

// RGBA, 8 bits per channel, rows from the top, alpha not premultiplied. The build embeds
// icons/icon-128.rgba, which scripts/make-icons renders from icons/icon.svg.
std::span<const std::uint8_t, default_window_icon_bytes> default_window_icon();

}  // namespace manifest
