#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "model/records/name.h"
#include "model/records/property_value.h"
#include "render/decoded_frames/auto_key_sampling.h"
#include "render/decoded_frames/decoded_frames.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;
using namespace std::chrono_literals;

Filter filter_of(std::string type, std::string key, bool enabled = true, bool as_enum = true) {
    Filter filter;
    filter.type_id = std::move(type);
    filter.enabled = enabled;
    filter.props.values.insert_or_assign(
        "key", as_enum ? Value(PropertyEnum{std::move(key)}) : Value(PropertyText{std::move(key)}));
    return filter;
}

// 20 x 20: a green band two pixels deep around a red subject.
std::shared_ptr<const std::vector<uint8_t>> green_screen() {
    std::vector<uint8_t> px(20 * 20 * 4);
    for (uint32_t y = 0; y < 20; ++y) {
        for (uint32_t x = 0; x < 20; ++x) {
            const bool edge = x < 2 || y < 2 || x >= 18 || y >= 18;
            uint8_t* p = &px[(y * 20 + x) * 4];
            p[0] = edge ? 0 : 220;
            p[1] = edge ? 255 : 10;
            p[2] = 0;
            p[3] = 255;
        }
    }
    return std::make_shared<const std::vector<uint8_t>>(std::move(px));
}

TEST(AutoKeySampling, OnlyAnEnabledRendererFilterKeyingOnAutoAsksForTheAnalysis) {
    struct Case {
        std::vector<Filter> filters;
        bool for_uploads;
        bool with_a_pass;
    };
    const std::vector<Case> cases = {
        {{filter_of("tandra.filter.chroma_key", "auto")}, true, true},
        {{filter_of("tandra.filter.color_correction", "auto", true, false)}, true, true},
        {{filter_of("tandra.filter.chroma_key", "auto", false)}, false, false},
        {{filter_of("tandra.filter.chroma_key", "green")}, false, false},
        {{filter_of("tandra.filter.shader", "auto")}, false, true},
        {{filter_of("tandra.filter.crop", "auto")}, false, true},
        {{filter_of("tandra.filter.text", "auto")}, false, false},
        {{filter_of("other.filter.chroma_key", "auto")}, false, false},
        {{filter_of("tandra.filter.blur", "none"), filter_of("tandra.filter.glow", "auto")}, true,
         true},
        {{}, false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(wants_auto_key(cases[i].filters), cases[i].for_uploads) << i;
        EXPECT_EQ(wants_auto_key(cases[i].filters, KeyedFilters::with_a_pass),
                  cases[i].with_a_pass)
            << i;
    }
}

TEST(AutoKeySampling, FramesComingFastAreAnalysedOnTheFirstAndThenOnceASecond) {
    const std::vector<Filter> filters = {filter_of("tandra.filter.chroma_key", "auto"),
                                         filter_of("tandra.filter.chroma_key", "auto")};
    const auto pixels = green_screen();
    AutoKeySample sample;
    const std::chrono::steady_clock::time_point start{10h};
    struct Case {
        std::chrono::milliseconds at;
        bool analysed;
    };
    const Case cases[] = {{0ms, true}, {33ms, false}, {999ms, false}, {1000ms, true},
                          {1999ms, false}, {2000ms, true}, {2999ms, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(sample_auto_key(sample, filters, *pixels, 20, 20, false, start + c.at),
                  c.analysed)
            << c.at.count();
    }
    ASSERT_TRUE(sample.key);
    EXPECT_EQ(sample.key->verdict, 1u);
    EXPECT_FLOAT_EQ(sample.key->green, 1.0f);
}

TEST(DecodedFrames, AMemoryFrameIsUploadedAsRgbaWithItsKeyAndACardFrameGoesToTheVideoUpload) {
    gpu::Device& device = shared_device();
    GpuHealth health([](std::string_view) {});
    TextureLimits limits;
    FrameCard card{device, health, limits};
    const std::vector<Filter> filters = {filter_of("tandra.filter.chroma_key", "auto")};
    DecodedFrameState state;
    state.shows_gpu_frame = true;
    std::vector<uint32_t> card_frames;
    const CardFrameUpload upload = [&](const CardFrame& frame, uint32_t, uint32_t) {
        card_frames.push_back(frame.pixel_layout);
    };
    const auto pixels = green_screen();
    const std::chrono::steady_clock::time_point now{10h};
    show_decoded_frame(card, filters, state, 20, 20, MemoryRgbaFrame{pixels}, upload, now);
    EXPECT_FALSE(state.shows_gpu_frame);
    EXPECT_TRUE(card_frames.empty());
    EXPECT_EQ(state.picture.uploads, 1u);
    EXPECT_FALSE(state.picture.bgra);
    EXPECT_EQ(state.picture.pixels.get(), pixels.get());  // kept, not copied
    ASSERT_TRUE(state.auto_key.key);
    EXPECT_EQ(state.auto_key.key->verdict, 1u);
    ASSERT_TRUE(state.picture.picture);
    auto back = gpu::read_texture(device, state.picture.picture->texture.get());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->bytes, *pixels);

    struct Case {
        uint32_t layout;
        bool gpu_frame;
    };
    for (const Case c : {Case{0, true}, Case{memory_drawn_layout, false}, Case{1, true}}) {
        show_decoded_frame(card, filters, state, 20, 20, CardFrame{nullptr, c.layout}, upload, now);
        EXPECT_EQ(state.shows_gpu_frame, c.gpu_frame) << c.layout;
    }
    EXPECT_EQ(card_frames, (std::vector<uint32_t>{0, memory_drawn_layout, 1}));
    EXPECT_EQ(state.picture.uploads, 1u);

    // Fewer bytes than the rows need: no analysis reads past them, nothing reaches the card.
    DecodedFrameState cut;
    auto short_rows = std::make_shared<const std::vector<uint8_t>>(20 * 19 * 4, 0);
    show_decoded_frame(card, filters, cut, 20, 20, MemoryRgbaFrame{short_rows}, upload, now);
    EXPECT_EQ(cut.picture.uploads, 0u);
    EXPECT_EQ(cut.auto_key.key, small_picture_key);
    show_decoded_frame(card, filters, cut, 20, 20, MemoryRgbaFrame{nullptr}, upload, now + 2s);
    EXPECT_EQ(cut.picture.uploads, 0u);
}

TEST(DecodedFrames, TheClockReadsALiveSourcesAnalysisOrThePictureItShows) {
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid camera{{1}}, image{{2}}, missing{{3}};
    for (const auto& [id, type] : {std::pair(camera, "tandra.camera"), std::pair(image, "tandra.image")}) {
        Source source;
        source.id = id;
        source.name = *parse_name(std::string("Source ") + type);
        source.type_id = type;
        model.sources.insert_or_assign(id, std::make_shared<const Source>(std::move(source)));
    }
    AutoKeySample camera_key;
    camera_key.key = AutoKey{0, 0, 1, 0.2f, 1};
    const std::map<std::string, AutoKey, std::less<>> picture_keys = {
        {"shown.png", AutoKey{0, 1, 0, 0.1f, 1}}};
    const auto live_key = [&](const Uuid& id) -> const AutoKeySample* {
        return id == camera ? &camera_key : nullptr;
    };
    const auto is_live = [](const Source& s) { return s.type_id == "tandra.camera"; };
    std::optional<std::string> picked = "shown.png";
    const auto pick = [&](const Source&) { return picked; };
    EXPECT_EQ(auto_key_of_source(model, camera, live_key, picture_keys, is_live, pick),
              camera_key.key);
    EXPECT_EQ(auto_key_of_source(model, image, live_key, picture_keys, is_live, pick),
              picture_keys.at("shown.png"));
    EXPECT_EQ(auto_key_of_source(model, missing, live_key, picture_keys, is_live, pick),
              std::nullopt);
    picked = "not-read-yet.png";
    EXPECT_EQ(auto_key_of_source(model, image, live_key, picture_keys, is_live, pick),
              std::nullopt);
}

}  // namespace
}  // namespace tandra::render
