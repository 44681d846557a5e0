#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "shell/app.h"

namespace {

TEST(NoDisplay, DialogAndBuildFailWithTheShellsText) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Without WAYLAND_DISPLAY, GDK still tries the default socket in XDG_RUNTIME_DIR.
    setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir", 1);

    const std::vector<std::uint8_t> icon(2 * 2 * 4);
    const std::string_view bundle_icons[] = {"icons/icon.png"};
    const shell::Context context{
        .product_name = "Orvanta Captions Corvel Preview",
        .message_name = "Corvel preview",
        .version = "0.1.3",
        .identifier = "app.orvanta.captions.corvel",
        .bundle_icons = bundle_icons,
        .default_window_icon_size = 2,
        .default_window_icon = icon,
    };

    auto dialog = shell::show_error_dialog(context, "The preview could not start.");
    ASSERT_FALSE(dialog);
    EXPECT_EQ(dialog.error().text(), "cannot open display");

    auto app = shell::Builder{}.build(context);
    ASSERT_FALSE(app);
    EXPECT_EQ(app.error().text(), "cannot open display");
}

}  // namespace
