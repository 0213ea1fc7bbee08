#include <gtest/gtest.h>

#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/colour_fill_pictures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

TEST(ColourFill, PicturesAreSizedByTheSourceAndHeldToTheLargestSide) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid id = add_source(state, "Colour", "tandra.color");
    const Source& source = **state.sources.find(id);
    EXPECT_EQ(colour_fill_pixels(source, 16.0 / 9, 1080), (std::array<uint32_t, 2>{1920, 1080}));
    set_source_property(state, id, "size", Value(std::pair<double, double>{0.5, 0.25}));
    EXPECT_EQ(colour_fill_pixels(**state.sources.find(id), 16.0 / 9, 1080),
              (std::array<uint32_t, 2>{540, 270}));
    set_source_property(state, id, "size", Value(std::pair<double, double>{10, 1}));
    EXPECT_EQ(colour_fill_pixels(**state.sources.find(id), 16.0 / 9, 1080),
              (std::array<uint32_t, 2>{2048, 205}));
    set_source_property(state, id, "size", Value(std::pair<double, double>{-1, 2}));
    EXPECT_EQ(colour_fill_pixels(**state.sources.find(id), 16.0 / 9, 1080),
              (std::array<uint32_t, 2>{1, 2048}));
}

}  // namespace
}  // namespace tandra::render
