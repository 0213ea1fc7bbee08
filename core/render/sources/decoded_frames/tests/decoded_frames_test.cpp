#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "render/sources/decoded_frames/auto_key_sampling.h"
#include "render/sources/decoded_frames/decoded_frames.h"

namespace tandra::render {
namespace {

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
        {{filter_of("tandra.filter.blur", "none"), filter_of("tandra.filter.glow", "auto")},
         true,
         true},
        {{}, false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(wants_auto_key(cases[i].filters), cases[i].for_uploads) << i;
        EXPECT_EQ(wants_auto_key(cases[i].filters, KeyedFilters::with_a_pass), cases[i].with_a_pass)
            << i;
    }
}

TEST(AutoKeySampling, FramesComingFastAreAnalysedOnTheFirstAndThenOnceASecond) {
    const std::vector<Filter> filters = {filter_of("tandra.filter.chroma_key", "auto"),
                                         filter_of("tandra.filter.chroma_key", "auto")};
    const auto pixels = green_screen();
    // Making a frame's pixels may convert all of it: they are asked for only when analysed.
    int asked = 0;
    bool has_pixels = true;
    const KeyPixels frame = [&]() -> std::shared_ptr<const std::vector<uint8_t>> {
        ++asked;
        return has_pixels ? pixels : nullptr;
    };
    AutoKeySample sample;
    const std::chrono::steady_clock::time_point start{10h};
    struct Case {
        std::chrono::milliseconds at;
        bool pixels;
        bool analysed;
        int asked;
    };
    // A frame with no pixels to give leaves the analysis to the next one.
    const Case cases[] = {{0ms, false, false, 1},  {33ms, true, true, 2},
                          {66ms, true, false, 2},  {1032ms, true, false, 2},
                          {1033ms, true, true, 3}, {2032ms, true, false, 3},
                          {2033ms, true, true, 4}, {3000ms, true, false, 4}};
    for (const Case& c : cases) {
        has_pixels = c.pixels;
        EXPECT_EQ(sample_auto_key(sample, filters, frame, 20, 20, start + c.at), c.analysed)
            << c.at.count();
        EXPECT_EQ(asked, c.asked) << c.at.count();
    }
    ASSERT_TRUE(sample.key);
    EXPECT_EQ(sample.key->verdict, 1u);
    EXPECT_FLOAT_EQ(sample.key->green, 1.0f);
}

TEST(DecodedFrames, TheClockReadsALiveSourcesAnalysisOrThePictureItShows) {
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid camera{{1}}, image{{2}}, missing{{3}};
    for (const auto& [id, type] :
         {std::pair(camera, "tandra.camera"), std::pair(image, "tandra.image")}) {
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
