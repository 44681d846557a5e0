#include "manifest/manifest.h"

#include <array>
#include <string_view>

#include "manifest/default_window_icon.h"
#include "manifest/product.h"

namespace manifest {
namespace {

constexpr std::array<std::string_view, 3> bundle_icons = {
    "icons/icon.png",
    "icons/icon.icns",
    "icons/icon.ico",
};

}  // namespace

const shell::Context& context() {
    static const shell::Context compiled_in{
        .product_name = product::name,
        .message_name = "Corvel preview",
        .version = product::version,
        .identifier = product::identifier,
        .bundle_icons = bundle_icons,
        .default_window_icon_size = default_window_icon_size,
        .default_window_icon = default_window_icon(),
    };
    return compiled_in;
}

}  // namespace manifest
