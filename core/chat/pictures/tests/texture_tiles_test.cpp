#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "chat/image_store.h"
#include "chat/pictures/texture_tiles.h"

namespace tandra::chat {
namespace {

uint8_t alpha_at(const ChatImage& image, uint32_t x, uint32_t y) {
    return image.frames[0].pixels[(size_t{y} * image.width + x) * 4 + 3];
}

TEST(TextureTiles, AddressesAreMadeInWholePercentWithinTheirBounds) {
    struct Case {
        const char* name;
        float scale;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"dots", 0.1f, "tandra-texture:dots@25"},
        {"dots", 20, "tandra-texture:dots@1600"},
        {"dots", 1.5f, "tandra-texture:dots@150"},
        {"grid", 0.375f, "tandra-texture:grid@38"},
        {"grid", 0.255f, "tandra-texture:grid@26"},  // the float product is exactly 25.5
        {"circuit", 16.0f, "tandra-texture:circuit@1600"},
        {"Dots", 1, std::nullopt},
        {"plaid", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make_texture_address(c.name, c.scale), c.address) << c.name << " " << c.scale;
    }
}

TEST(TextureTiles, AnAddressIsReadAndItsTileDrawnAtItsScale) {
    struct Case {
        const char* address;
        uint32_t width, height;  // 0: no picture
    };
    const Case cases[] = {
        {"tandra-texture:dots@100", 20, 20},       {"tandra-texture:dots@+150", 30, 30},
        {"tandra-texture:dots@5000", 1000, 1000},  {"tandra-texture:dots@0", 1, 1},
        {"tandra-texture:hexagon@200", 60, 52},    {"tandra-texture:waves@100", 40, 20},
        {"tandra-texture:dots@-5", 0, 0},          {"tandra-texture:dots@", 0, 0},
        {"tandra-texture:dots@+", 0, 0},           {"tandra-texture:dots@1.5", 0, 0},
        {"tandra-texture:dots@4294967296", 0, 0},  {"tandra-texture:dots", 0, 0},
        {"tandra-texture:dots@1@2", 0, 0},         {"tandra-texture:Dots@100", 0, 0},
        {"tandra-texture:dots@10243", 0, 0},  // 2049 pixels a side
        {"tandra-texture:noise@100", 100, 100},    {"tandra-texture:noise@5000", 0, 0},
        {"tandra-texture:noise@2048", 2048, 2048}, {"texture:dots@100", 0, 0},
        {"tandra-texture:stars@50", 25, 25},       {"tandra-texture:hexagon@1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<ChatImage> tile = read_texture_address(c.address);
        if (c.width == 0) {
            EXPECT_FALSE(tile.has_value());
            continue;
        }
        ASSERT_TRUE(tile.has_value());
        EXPECT_EQ(tile->width, c.width);
        EXPECT_EQ(tile->height, c.height);
        ASSERT_EQ(tile->frames.size(), 1u);
        EXPECT_EQ(tile->frames[0].pixels.size(), size_t{c.width} * c.height * 4);
    }
}

TEST(TextureTiles, ShapesLandWhereTheirTileSaysInWhite) {
    // dots: a circle of radius 1 at (2, 2); lines: a line along y = 10, 0.5 wide.
    const ChatImage dots = *read_texture_address("tandra-texture:dots@100");
    EXPECT_GT(alpha_at(dots, 1, 1), 100);
    EXPECT_EQ(alpha_at(dots, 10, 10), 0);
    EXPECT_EQ(alpha_at(dots, 5, 2), 0);
    const auto& px = dots.frames[0].pixels;
    EXPECT_EQ(px[(1 * 20 + 1) * 4], 255);
    const ChatImage lines = *read_texture_address("tandra-texture:lines@400");  // 80 x 80
    for (uint32_t x : {0u, 40u, 79u}) {
        EXPECT_GT(alpha_at(lines, x, 39), 200) << x;
        EXPECT_EQ(alpha_at(lines, x, 30), 0) << x;
    }
    // checkers: two squares of opacity 0.3 on the diagonal.
    const ChatImage checkers = *read_texture_address("tandra-texture:checkers@100");
    EXPECT_NEAR(alpha_at(checkers, 5, 5), 77, 1);
    EXPECT_NEAR(alpha_at(checkers, 15, 15), 77, 1);
    EXPECT_EQ(alpha_at(checkers, 15, 5), 0);
}

TEST(TextureTiles, EveryPatternHasADocumentOfItsOwnAndDrawsSomething) {
    for (const char* name : {"dots", "lines", "grid", "confetti", "waves", "noise", "geo", "stars",
                             "checkers", "diagonal", "hexagon", "circuit"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(texture_svg_for_pattern(name).has_value());
        const auto tile = read_texture_address(*make_texture_address(name, 1));
        ASSERT_TRUE(tile.has_value());
        const auto& px = tile->frames[0].pixels;
        bool covered = false;
        for (size_t i = 3; i < px.size(); i += 4) {
            covered = covered || px[i] > 0;
        }
        EXPECT_TRUE(covered);
    }
    EXPECT_FALSE(texture_svg_for_pattern("Dots").has_value());
    EXPECT_FALSE(texture_svg_for_pattern("").has_value());
}

TEST(TextureTiles, TheStoreDrawsTexturesAtOnceAndNamesTheOnesItCannot) {
    std::atomic<uint64_t> generation{0};
    ChatImageStore images(generation, {});
    const auto tile = images.get("tandra-texture:grid@150");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->width, 30u);
    EXPECT_EQ(images.get("tandra-texture:grid@150"), tile) << "kept after it was drawn";
    EXPECT_FALSE(images.failed("tandra-texture:stars@100"));
    EXPECT_EQ(images.get("tandra-texture:noise@5000"), nullptr);
    EXPECT_TRUE(images.failed("tandra-texture:noise@5000"));
    EXPECT_FALSE(images.recently_failed("tandra-texture:noise@5000"))
        << "a texture that cannot be drawn is not remembered as a failed load";
}

}  // namespace
}  // namespace tandra::chat
