#include "manifest/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Pixel {
    std::uint8_t red, green, blue, alpha;
};

Pixel pixel_at(const shell::Context& context, int x, int y) {
    const auto at = static_cast<std::size_t>((y * context.default_window_icon_size + x) * 4);
    const auto& bytes = context.default_window_icon;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

TEST(Manifest, DescribesTheProduct) {
    const shell::Context& context = manifest::context();
    EXPECT_EQ(context.product_name, "Orvanta Captions Corvel Preview");
    EXPECT_EQ(context.version, "0.1.3");
    EXPECT_EQ(context.identifier, "app.orvanta.captions.corvel");
    const std::vector<std::string_view> icons(context.bundle_icons.begin(),
                                              context.bundle_icons.end());
    EXPECT_EQ(icons, (std::vector<std::string_view>{"icons/icon.png", "icons/icon.icns",
                                                    "icons/icon.ico"}));
}

TEST(DefaultWindowIcon, IsTheCommittedRawImage) {
    const shell::Context& context = manifest::context();
    ASSERT_EQ(context.default_window_icon_size, 128);
    ASSERT_EQ(context.default_window_icon.size(), 65'536u);

    std::ifstream file(RAW_ICON, std::ios::binary);
    ASSERT_TRUE(file) << RAW_ICON;
    const std::vector<std::uint8_t> committed{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(std::ranges::equal(context.default_window_icon, committed));
}

TEST(DefaultWindowIcon, IsADrawingOnARoundedTile) {
    const shell::Context& context = manifest::context();
    const int last = context.default_window_icon_size - 1;

    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
        EXPECT_EQ(pixel_at(context, x, y).alpha, 0) << "corner " << x << "," << y;
    }

    const Pixel centre = pixel_at(context, last / 2, last / 2);
    EXPECT_EQ(centre.alpha, 255);

    // The top middle of the tile is its blue: this pins the channel order to RGBA.
    const Pixel tile = pixel_at(context, last / 2, 8);
    EXPECT_EQ(tile.alpha, 255);
    EXPECT_GT(tile.blue, tile.red + 64);

    std::set<std::uint32_t> opaque_colours;
    for (int y = 0; y <= last; ++y) {
        for (int x = 0; x <= last; ++x) {
            const Pixel p = pixel_at(context, x, y);
            if (p.alpha == 255) opaque_colours.insert(p.red << 16 | p.green << 8 | p.blue);
        }
    }
    EXPECT_GE(opaque_colours.size(), 16u);
}

}  // namespace
