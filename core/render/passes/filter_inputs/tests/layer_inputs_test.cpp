#include <vector>

#include <gtest/gtest.h>

#include "render/passes/filter_inputs/layer_inputs.h"

namespace tandra::render {
namespace {

// Keeps what it was asked to upload; the pictures stay empty.
struct Uploads {
    struct Upload {
        std::vector<uint8_t> pixels;
        uint32_t width, height;
        std::string label;
    };
    std::vector<Upload> made;
    MakeLayerTexture maker() {
        return [this](std::span<const uint8_t> pixels, uint32_t w, uint32_t h,
                      const std::string& label) {
            made.push_back({{pixels.begin(), pixels.end()}, w, h, label});
            PictureTexture t;
            t.width = w;
            t.height = h;
            return t;
        };
    }
};

TEST(ColourInput, UploadedOnceUntilItsKeyChanges) {
    LayerTextures textures;
    Uploads uploads;
    UuidSet used;
    ColourLayer layer{Uuid{{1}}, "color:3x2|red", 3, 2, std::array<float, 4>{1, 0, 0, 0.5f}, {}};
    for (int frame = 0; frame < 2; ++frame) {
        const ChainInput input = make_color_input(textures, used, layer, uploads.maker(), {});
        EXPECT_EQ(input.key, "color:3x2|red");
        EXPECT_EQ(input.width, 3u);
        EXPECT_EQ(input.height, 2u);
        EXPECT_EQ(input.alpha_mode, 0u);
        EXPECT_EQ(input.picture, InputPicture::layer);
    }
    ASSERT_EQ(uploads.made.size(), 1u);
    EXPECT_EQ(uploads.made[0].label, "color layer");
    EXPECT_EQ(uploads.made[0].pixels, solid_pixels(3, 2, {255, 0, 0, 128}));
    EXPECT_TRUE(used.contains(layer.id));

    layer.key = "color:3x2|gradient";
    layer.gradient_fill = "g";
    const PaintGradient paint = [](const std::string& fill, uint32_t w, uint32_t h,
                                   std::span<const uint8_t> mask) {
        EXPECT_EQ(fill, "g");
        EXPECT_TRUE(mask.empty());
        return std::vector<uint8_t>(size_t{w} * h * 4, 7);
    };
    make_color_input(textures, used, layer, uploads.maker(), paint);
    ASSERT_EQ(uploads.made.size(), 2u);
    EXPECT_EQ(uploads.made[1].pixels, std::vector<uint8_t>(24, 7));
}

TextSeams seams_for(Uploads& uploads, TextRaster bitmap, int& rasterized, int& told) {
    TextSeams seams;
    seams.rasterize = [bitmap, &rasterized] {
        ++rasterized;
        return bitmap;
    };
    seams.tell_oversize = [&told](const TextRaster&) { ++told; };
    seams.make_texture = uploads.maker();
    return seams;
}

TEST(TextInput, TintedOnceAtTheAskedSize) {
    LayerTextures textures;
    Uploads uploads;
    UuidSet used;
    int rasterized = 0;
    int told = 0;
    // Drawn at 2 x 1 for an asked 4 x 2: the layer keeps the asked size.
    const TextRaster bitmap{std::make_shared<const std::vector<uint8_t>>(
                                std::vector<uint8_t>{9, 9, 9, 255, 9, 9, 9, 0}),
                            2, 1, 4, 2};
    TextSeams seams = seams_for(uploads, bitmap, rasterized, told);
    TextLayer layer;
    layer.id = Uuid{{2}};
    layer.text = " Hi ";
    layer.job_key = "job";
    layer.text_style_key = "style";
    layer.colour = {1, 0, 0, 0.5f};
    for (int frame = 0; frame < 2; ++frame) {
        auto input = make_text_input(textures, used, layer, seams);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->key, "text:job|style");
        EXPECT_EQ(input->width, 4u);
        EXPECT_EQ(input->height, 2u);
    }
    EXPECT_EQ(rasterized, 1);
    EXPECT_EQ(told, 1);
    ASSERT_EQ(uploads.made.size(), 1u);
    EXPECT_EQ(uploads.made[0].label, "tinted text");
    EXPECT_EQ(uploads.made[0].width, 2u);
    EXPECT_EQ(uploads.made[0].pixels, (std::vector<uint8_t>{255, 0, 0, 128, 255, 0, 0, 0}));

    layer.text = " \t\u3000";
    UuidSet later;
    EXPECT_FALSE(make_text_input(textures, later, layer, seams));
    EXPECT_FALSE(later.contains(layer.id));
}

TEST(TextInput, BackgroundAndOutlineButNotUnderLedLamps) {
    const TextRaster bitmap{std::make_shared<const std::vector<uint8_t>>(
                                std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 255}),
                            2, 1, 4, 2};
    TextSeams seams;
    double outline_width = 0;
    seams.paint_outline = [&](std::span<uint8_t>, std::span<const uint8_t> alpha, uint32_t,
                              uint32_t, double width, Rgba8) {
        outline_width = width;
        EXPECT_EQ(alpha.size(), 2u);
    };
    TextLayer layer;
    layer.colour = {0, 1, 0, 1};
    layer.background = Rgba8{0, 0, 255, 255};
    layer.outline = OutlineStyle{6, {}};
    EXPECT_EQ(text_layer_pixels(layer, bitmap, seams),
              (std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 0, 255}));
    EXPECT_DOUBLE_EQ(outline_width, 3);  // scaled by the bitmap's width over the asked width

    layer.led = true;
    outline_width = 0;
    EXPECT_EQ(text_layer_pixels(layer, bitmap, seams),
              (std::vector<uint8_t>{0, 255, 0, 0, 0, 255, 0, 255}));
    EXPECT_EQ(outline_width, 0);
}

TEST(PictureInput, NamesAStoredPicture) {
    const Uuid id{{3}};
    EXPECT_FALSE(make_picture_input(id, std::nullopt, StoredPicture{4, 4}, {}, {}));
    EXPECT_FALSE(make_picture_input(id, "a.png", std::nullopt, {}, {}));
    auto still = make_picture_input(id, "a.png", StoredPicture{640, 480}, {}, {});
    ASSERT_TRUE(still);
    EXPECT_EQ(still->key, "a.png");
    EXPECT_EQ(still->path, "a.png");
    EXPECT_EQ(still->width, 640u);
    EXPECT_EQ(still->picture, InputPicture::picture);
    auto animated =
        make_picture_input(id, "b.gif", StoredPicture{8, 8}, 5, AutoKey{0, 1, 0, 0.3f, 1});
    ASSERT_TRUE(animated);
    EXPECT_EQ(animated->key, "b.gif#5");
    EXPECT_TRUE(animated->auto_key);
}

}  // namespace
}  // namespace tandra::render
