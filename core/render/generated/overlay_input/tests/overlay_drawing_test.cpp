#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gpu/transfer.h"
#include "input/input_hub.h"
#include "input/layout_inputs.h"
#include "render/card/shaders/bindings.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "render/generated/overlay_input/overlay_input.h"

namespace tandra::render {
namespace {

using Rgba = std::array<int, 4>;
constexpr Rgba clear{0, 0, 0, 0};
constexpr Rgba blue{0, 0, 255, 255};
constexpr Rgba red{255, 0, 0, 255};

// A 4 x 2 overlay: the A key at (2, 1) and the B key at (0, 0), both cut from the atlas's top
// texel (blue) at rest and from the texel h + 3 below it (red) pressed; a picture of no width at
// (1, 0). The atlas is one texel wide: blue, three green, red.
constexpr const char* layout_text = R"({"version": 508, "overlay_width": 4, "overlay_height": 2,
    "elements": [
        {"type": 1, "code": 48, "pos": [2, 1], "mapping": [0, 0, 1, 1]},
        {"type": 1, "code": 49, "pos": [0, 0], "mapping": [0, 0, 1, 1]},
        {"type": 0, "pos": [1, 0], "mapping": [0, 0, 0, 1]}]})";
constexpr uint16_t legacy_a = 0x1E;

struct OverlayFixture {
    testing::RoadFixture f;
    std::shared_ptr<const input::OverlayLayout> layout;
    GpuPicture atlas_picture;
    gpu::Owned<WGPUBindGroup> atlas_group;
    OverlayKit kit;
    input::InputHub hub;  // no input thread: the test presses the keys
    GeneratedTextures textures;
    UuidSet used;
    Uuid id{{6}};
    gpu::Owned<WGPUCommandEncoder> recording;
    int encoders_asked = 0;

    OverlayFixture() {
        auto parsed = input::parse_overlay_layout(layout_text);
        EXPECT_TRUE(parsed) << parsed.error();
        layout = std::make_shared<const input::OverlayLayout>(std::move(*parsed));
        const std::vector<uint8_t> pixels{0, 0,   255, 255, 0, 255, 0,   255, 0, 255,
                                          0, 255, 0,   255, 0, 255, 255, 0,   0, 255};
        atlas_picture = f.picture(1, 5, pixels);
        auto group = create_texture_group(f.road.device, f.road.pipelines.tex.get(),
                                          atlas_picture->view.get(), f.road.pipelines.linear.get());
        EXPECT_TRUE(group) << group.error().message;
        atlas_group = std::move(*group);
        kit = {f.road.pipelines.input_overlay.get(), f.road.pipelines.tex.get(),
               f.road.pipelines.linear.get()};
        hub.set_interest({1, 0}, input::layout_input_interest(*layout));
    }

    std::optional<OverlayInputPlan> plan(const std::string& atlas_path = "keys.png") {
        PropertyBag props;
        props.values.emplace("config", PropertyText{"keys.json"});
        props.values.emplace("texture", PropertyText{atlas_path});
        const OverlayLookups lookups{
            [this](const std::string&) -> OverlayLayoutResult<input::OverlayLayout> {
                return layout;
            },
            [](const std::string&) -> std::optional<PictureSize> {
                return PictureSize{1, 5};
            }};
        return plan_input_overlay(props, lookups, hub.snapshot(), 16384);
    }

    Result<ChainInput> draw(const OverlayInputPlan& plan) {
        auto encoder = [this]() -> WGPUCommandEncoder {
            ++encoders_asked;
            if (!recording)
                recording = f.encoder();
            return recording.get();
        };
        return draw_input_overlay(f.road.device, encoder, textures, used, id, kit, plan,
                                  atlas_group.get());
    }

    // Sends what was recorded and reads the overlay's picture back.
    std::vector<Rgba> drawn_pixels() {
        const gpu::Procs& procs = f.road.device.procs();
        if (recording) {
            WGPUCommandBuffer commands = procs.CommandEncoderFinish(recording.get(), nullptr);
            EXPECT_TRUE(f.road.device.submit({&commands, 1}));
            procs.CommandBufferRelease(commands);
            recording = {};
        }
        auto read = gpu::read_texture(f.road.device, textures.at(id).target->texture.get());
        EXPECT_TRUE(read) << read.error().message;
        std::vector<Rgba> out;
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 4; ++x) {
                const uint8_t* p = read->pixel(x, y);
                out.push_back({p[0], p[1], p[2], p[3]});
            }
        return out;
    }
};

// The held A key shows its pressed cut at its place; B stays at rest; the picture without width
// draws nothing and leaves the others drawn.
TEST(OverlayDrawing, APressedKeyShowsItsPressedCutAtItsPlace) {
    OverlayFixture o;
    o.hub.press_key(legacy_a, true);
    const auto plan = o.plan();
    ASSERT_TRUE(plan);
    auto input = o.draw(*plan);
    ASSERT_TRUE(input) << input.error().message;
    EXPECT_EQ(input->picture, InputPicture::generated);
    EXPECT_EQ(input->alpha_mode, 1u);
    EXPECT_EQ(input->width, 4u);
    EXPECT_EQ(input->height, 2u);
    EXPECT_TRUE(o.used.contains(o.id));
    EXPECT_EQ(o.drawn_pixels(), (std::vector<Rgba>{blue, clear, clear, clear,  //
                                                   clear, clear, red, clear}));
    EXPECT_TRUE(o.f.road.device.take_uncaptured_errors().empty());
}

// While nothing changes no encoder is made and the kept picture stays; a released key, or the
// same atlas under another path, draws once more.
TEST(OverlayDrawing, UnchangedInputDoesNoCardWork) {
    OverlayFixture o;
    ASSERT_TRUE(o.draw(*o.plan()));
    EXPECT_EQ(o.drawn_pixels(), (std::vector<Rgba>{blue, clear, clear, clear,  //
                                                   clear, clear, blue, clear}));
    const GpuPicture first = o.textures.at(o.id).target;
    ASSERT_EQ(o.encoders_asked, 1);

    for (int frame = 0; frame < 3; ++frame) {
        auto again = o.draw(*o.plan());
        ASSERT_TRUE(again) << again.error().message;
        EXPECT_EQ(again->key, "input:" + fmt::format("{:x}", o.plan()->hash));
    }
    EXPECT_EQ(o.encoders_asked, 1);
    EXPECT_EQ(o.textures.at(o.id).target, first);

    o.hub.press_key(legacy_a, true);
    ASSERT_TRUE(o.draw(*o.plan()));
    EXPECT_EQ(o.encoders_asked, 2);
    EXPECT_EQ(o.drawn_pixels()[6], red);
    o.hub.press_key(legacy_a, false);
    ASSERT_TRUE(o.draw(*o.plan()));
    EXPECT_EQ(o.drawn_pixels()[6], blue);
    EXPECT_EQ(o.encoders_asked, 3);

    ASSERT_TRUE(o.draw(*o.plan("renamed.png")));
    EXPECT_EQ(o.encoders_asked, 4);
    EXPECT_NE(o.textures.at(o.id).target, first);
    EXPECT_TRUE(o.f.road.device.take_uncaptured_errors().empty());
}

TEST(OverlayDrawing, WithoutAnEncoderNothingIsKept) {
    OverlayFixture o;
    auto input = draw_input_overlay(
        o.f.road.device, [] { return WGPUCommandEncoder{nullptr}; }, o.textures, o.used, o.id,
        o.kit, *o.plan(), o.atlas_group.get());
    EXPECT_FALSE(input);
    EXPECT_FALSE(o.textures.contains(o.id));
}

}  // namespace
}  // namespace tandra::render
