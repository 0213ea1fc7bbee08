#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "render/frame/previews/color_layer.h"

namespace tandra::render::previews {
namespace {

TEST(ColorLayer, ALayerIsAColorSourceWithATimeOrderedId) {
    std::mt19937_64 random(7);
    std::vector<ColorLayerRecord> layers;
    push_color_layer(layers, "Backdrop", {1.7777f, 1}, {0.106f, 0.137f, 0.188f}, 0x0193'4B2C'1D00,
                     random);
    push_color_layer(layers, "Light", {0.3f, 0.3f}, {0.91f, 0.925f, 0.95f}, 0x0193'4B2C'1D01,
                     random);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].type_id, "tandra.color");
    EXPECT_EQ(layers[0].name, "Backdrop");
    EXPECT_EQ(layers[1].color, (std::array<float, 4>{0.91f, 0.925f, 0.95f, 1.0f}));
    const std::string text = uuid_text(layers[0].id);
    EXPECT_EQ(text.substr(0, 13), "01934b2c-1d00");
    EXPECT_EQ(text[14], '7');  // version
    EXPECT_TRUE(std::string("89ab").find(text[19]) != std::string::npos);  // variant
    EXPECT_LT(layers[0].id, layers[1].id);  // a later millisecond sorts after
}

}  // namespace
}  // namespace tandra::render::previews
