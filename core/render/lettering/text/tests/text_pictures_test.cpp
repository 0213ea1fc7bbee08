#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "render/card/shaders/bindings.h"
#include "render/lettering/text/text_pictures.h"

namespace tandra::render {
namespace {

const Uuid title_id{{7}};

struct TextFixture {
    gpu::Device& device = gpu::testing::shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    gpu::Owned<WGPUBindGroupLayout> layout = std::move(*create_texture_group_layout(device));
    gpu::Owned<WGPUSampler> sampler = std::move(*create_linear_sampler(device));
    TextPictureContext context{device, health, limits, {layout.get(), sampler.get()}};
    ModelState snapshot = new_collection(1920, 1080, 30, "Scene");
    TextPictures pictures;
    uint32_t revealed = 0;
    bool too_big = false;
    std::vector<std::string> log;

    TextServices services() {
        TextServices s;
        s.lay_out = [](const ModelState&, const Source& source, uint32_t height) {
            TextJob job;
            job.text = std::string(text_property(source.props, "text").value_or(""));
            job.reference_height = height;
            return job;
        };
        s.reveal = [this](const ModelState&, const Source&, TextJob job) {
            job.reveal_progress = revealed;
            return job;
        };
        s.rasterize = [this](const TextJob& job, uint32_t) {
            TextBitmap bitmap;
            bitmap.width = static_cast<uint32_t>(job.text.size()) * 2;
            bitmap.height = 4;
            bitmap.pixels = std::make_shared<const std::vector<uint8_t>>(
                size_t{bitmap.width} * bitmap.height * 4, uint8_t{255});
            bitmap.asked = {too_big ? bitmap.width * 2 : bitmap.width, bitmap.height};
            return bitmap;
        };
        s.log = [this](std::string_view line) { log.emplace_back(line); };
        return s;
    }

    void set_text(std::string text) {
        Source source;
        source.id = title_id;
        source.name = *parse_name("Title");
        source.type_id = "tandra.text";
        source.props.values.insert_or_assign("text", Value(PropertyText{std::move(text)}));
        snapshot.sources.insert_or_assign(title_id, std::make_shared<const Source>(std::move(source)));
    }

    void tick() {
        update_text_pictures(context, pictures, snapshot,
                             text_reference_heights(snapshot, std::nullopt, std::nullopt),
                             services());
    }
};

TEST(TextPictures, APictureIsRedrawnOnlyWhenItsTextOrItsRevealedPartChanges) {
    TextFixture f;
    f.set_text("Hello");
    f.tick();
    EXPECT_EQ(f.pictures.drawn, 1u);
    ASSERT_EQ(f.pictures.textures.size(), 1u);
    EXPECT_EQ(f.pictures.textures.begin()->second->width, 10u);
    f.tick();
    EXPECT_EQ(f.pictures.drawn, 1u);  // unchanged
    f.revealed = 3000;
    f.tick();
    EXPECT_EQ(f.pictures.drawn, 2u);  // the same key, a larger revealed part
    EXPECT_EQ(f.pictures.textures.size(), 1u);

    f.set_text(" \t ");
    f.tick();
    EXPECT_TRUE(f.pictures.textures.empty());  // a blank text: no picture, the old one gone
    EXPECT_TRUE(f.pictures.requests.empty());
}

TEST(TextPictures, ATooLargeLayerIsToldOnceAndForgottenWithItsSource) {
    TextFixture f;
    f.too_big = true;
    f.set_text("Wide");
    f.tick();
    f.set_text("Wider");
    f.tick();
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_TRUE(f.log[0].starts_with("graphics: the text layer \"Title\" is 16 x 4 pixels"));
    f.snapshot.sources.remove(title_id);
    f.tick();
    EXPECT_TRUE(f.pictures.oversize_warned.empty());
    f.set_text("Wide");
    f.tick();
    EXPECT_EQ(f.log.size(), 2u);
}

TEST(TextPictures, TextsAreLaidOutOncePerReferenceHeight) {
    ModelState none;
    EXPECT_EQ(text_reference_heights(none, std::nullopt, std::nullopt), std::vector<uint32_t>{1080});
    const ModelState two = new_collection(1280, 720, 30, "Scene");
    const Uuid main = main_canvas(two)->id;
    EXPECT_EQ(text_reference_heights(two, std::nullopt, main), std::vector<uint32_t>{720});
}

}  // namespace
}  // namespace tandra::render
