// The memory report measures what the program's phases really hold: each store's textures at
// their own sizes, entries without a picture at nothing, a live source under the kind its parts
// and feed give it, and on a real renderer a text layer frozen on air shows as its text picture,
// its frozen copy and the glyphs the text engine keeps.

#include "render/frame/program/program_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/renderer_stats.h"
#include "gpu/tests/gpu_testing.h"
#include "json/text_reader.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/images/picture_store/picture_memory.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "render/lettering/text_engine/tests/test_fonts.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace tandra::testing;

render::GpuPicture sized_texture(uint32_t width, uint32_t height) {
    auto texture = std::make_shared<render::GpuTexture>();
    texture->spec.width = width;
    texture->spec.height = height;
    return texture;
}

render::MemoryKind row_named(const render::GpuMemoryReport& report, std::string_view name) {
    const auto found = std::ranges::find(report.kinds, std::string(name), &render::MemoryKind::name);
    return found == report.kinds.end() ? render::MemoryKind{std::string(name) + " (missing)"}
                                       : *found;
}

TEST(ProgramMemory, EachStoreCountsItsTexturesAtTheirOwnSizes) {
    render::TextPictures texts;
    auto drawn = std::make_shared<render::PictureTexture>();
    drawn->texture = sized_texture(10, 4);
    texts.textures[render::TextJob{}] = drawn;

    render::LayerTextures inputs;
    inputs[Uuid{{7}}].picture.texture = sized_texture(7, 3);
    inputs[Uuid{{8}}];  // not drawn yet

    render::FilteredLayerPictures results;
    results[Uuid{{1}}].picture = sized_texture(8, 8);
    results[Uuid{{2}}];  // passed through: no picture of its own
    render::FilteredSlidePictures slides;
    slides[{Uuid{{3}}, "a.png"}].picture = sized_texture(3, 3);

    render::LayerFilterCaches caches;
    caches.freeze[Uuid{{4}}].picture.texture = sized_texture(6, 2);
    caches.freeze[Uuid{{5}}];  // nothing held yet
    render::SegmentationState mask;
    mask.processing = {20, 10};
    mask.matte.texture = sized_texture(5, 5);
    caches.segmentation[{Uuid{{6}}, 0}] = mask;

    render::PictureLoading loading;
    render::PictureUpload& upload = loading.uploads.emplace_back();
    upload.texture = sized_texture(8, 2);
    upload.picture.decoded.pixels.resize(64);

    render::MeasuredMemory measured;
    measured.pictures_on_their_way = render::pending_picture_uploads(loading);
    measured.text = clock::text_picture_sizes(texts);
    measured.text_effect_inputs = clock::layer_input_sizes(inputs);
    measured.effect_results = clock::effect_result_sizes(results);
    measured.slideshow_effect_results = clock::slide_result_sizes(slides);
    measured.held_layers = clock::held_layer_pictures(caches);
    measured.background_masks = clock::background_masks(caches.segmentation);
    measured.glyph_bitmaps = {uint64_t{30}, std::nullopt};
    measured.text_rasters = {12};
    const render::GpuMemoryReport report = render::gpu_memory_report(measured.tables());

    struct Expected {
        const char* name;
        uint64_t count;
        uint64_t gpu;
        uint64_t cpu;
    };
    const Expected rows[] = {
        {"pictures on their way", 1, 8 * 2 * 4, 64},
        {"text", 1, 10 * 4 * 4, 0},
        {"text and color effects input", 1, 7 * 3 * 4, 0},
        {"effects results", 2, 8 * 8 * 4, 0},
        {"slideshow effects results", 1, 3 * 3 * 4, 0},
        {"held layers", 2, 6 * 2 * 4, 0},
        {"background removal masks", 1, 20 * 10 * 32 + 5 * 5 * 4 + 176, 0},
        {"glyph cache", 2, 0, 30},
        {"text rasters", 1, 0, 12},
    };
    for (const Expected& expected : rows) {
        SCOPED_TRACE(expected.name);
        const render::MemoryKind row = row_named(report, expected.name);
        EXPECT_EQ(row.name, expected.name);
        EXPECT_EQ(row.count, expected.count);
        EXPECT_EQ(row.gpu, expected.gpu);
        EXPECT_EQ(row.cpu, expected.cpu);
    }
}

TEST(ProgramMemory, ALiveSourceCountsUnderTheKindItsPartsAndFeedGiveIt) {
    using Feed = clock::LiveFeedUploads::FeedKind;
    struct Case {
        const char* kind;
        std::optional<Feed> feed;
        void (*parts)(render::SourceRuntime&);
    };
    const Case cases[] = {
        {"media", Feed::player, nullptr},
        {"screen, window and game capture", Feed::screen_capture, nullptr},
        {"capture cards and cameras", Feed::capture_device, nullptr},
        {"web pages", std::nullopt,
         [](render::SourceRuntime& r) { r.web_page = std::make_unique<render::SourceKindPart>(); }},
        {"chat overlays", std::nullopt,
         [](render::SourceRuntime& r) { r.chat = std::make_unique<render::SourceKindPart>(); }},
        {"ndi", std::nullopt,
         [](render::SourceRuntime& r) { r.ndi = std::make_unique<render::SourceKindPart>(); }},
        {"live sources (closed)", std::nullopt, nullptr},
    };
    render::LiveRecord record;
    record.picture.emplace();
    record.picture->texture = sized_texture(16, 9);
    record.slots.emplace();
    record.slots->width = 4;
    record.slots->height = 4;
    record.slots->textures = {std::make_shared<gpu::Owned<WGPUTexture>>(),
                              std::make_shared<gpu::Owned<WGPUTexture>>()};
    record.current = render::MemoryFrame{std::make_shared<const std::vector<uint8_t>>(100)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        render::SourceRuntime runtime;
        if (c.parts) {
            c.parts(runtime);
        }
        render::MeasuredMemory measured;
        measured.live_sources = {clock::live_source_memory(record, &runtime, c.feed)};
        const render::MemoryKind row =
            row_named(render::gpu_memory_report(measured.tables()), c.kind);
        EXPECT_EQ(row.name, c.kind);
        EXPECT_EQ(row.count, 1u);
        EXPECT_EQ(row.gpu, 16u * 9 * 4 + 2 * 4 * 4 * 4) << "its picture and the shared textures";
        EXPECT_EQ(row.cpu, 100u) << "the frame it keeps in memory";
    }
}

TEST(ProgramMemory, AStingersPictureOnTheCardCountsAtItsSize) {
    render::GpuHealth health{[](std::string_view) {}};
    render::StingerPictures pictures(gpu::testing::shared_device(), health);
    ASSERT_TRUE(pictures.upload("/stingers/wipe.webm",
                                {0, 8, 4, std::vector<uint8_t>(size_t{8} * 4 * 4, 9)}));
    render::MeasuredMemory measured;
    measured.stingers = clock::stinger_memory(pictures);
    const render::MemoryKind row =
        row_named(render::gpu_memory_report(measured.tables()), "stingers");
    EXPECT_EQ(row.count, 1u);
    EXPECT_EQ(row.gpu, 8u * 4 * 4);
}

// The report's row of `name`, as the C entry's text gives it; none while it is missing.
std::optional<json::Value> report_row(const std::string& text, std::string_view name) {
    const auto parsed = json::parse_json_value(text);
    const json::Value* kinds = parsed ? parsed->find("kinds") : nullptr;
    if (kinds == nullptr || kinds->if_array() == nullptr) {
        return std::nullopt;
    }
    for (const json::Value& row : *kinds->if_array()) {
        const json::Value* held = row.find("name");
        if (held != nullptr && held->if_string() != nullptr && *held->if_string() == name) {
            return row;
        }
    }
    return std::nullopt;
}

uint64_t figure_of(const json::Value& row, std::string_view key) {
    const json::Value* value = row.find(key);
    const auto* number = value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
    return number != nullptr ? *number : 0;
}

TEST(ProgramMemoryOnARenderer, AFrozenTextLayerShowsAsItsPictureItsCopyAndItsGlyphs) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid text = add_source(state, "Title", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{"HI"}));
    set_source_property(state, text, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, text, "size", Value(0.4));
    const Uuid layer = add_layer(state, scene, item_contents::Source{text});
    edit_layer(state, layer, [](Item& item) { item.freeze_on_air = true; });

    auto model = std::make_shared<const ModelState>(state);
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        render::TextEngineOptions fonts;
        fonts.fontconfig_file = render::testing::pinned_font_config();
        return clock::make_gpu_program_renderer(
            quiet, clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at,
                                          render::text_engine_services(fonts)}));
    });
    clock::feed_and_want_main(
        *handle->state, std::make_shared<clock::ModelClockFeed>(1, [model] { return model; }), 160,
        90);
    // The copy is made a frame after the text first went to the card.
    std::string report;
    const bool frozen = poll_until(
        [&] {
            report = memory_stats(*handle->state, std::chrono::seconds(30));
            const std::optional<json::Value> row = report_row(report, "frozen pictures");
            return row && figure_of(*row, "count") == 1;
        },
        std::chrono::seconds(60));
    free_renderer_handle(std::move(handle));
    ASSERT_TRUE(frozen) << report;

    const std::optional<json::Value> texts = report_row(report, "text");
    const std::optional<json::Value> copies = report_row(report, "frozen pictures");
    const std::optional<json::Value> glyphs = report_row(report, "glyph cache");
    ASSERT_TRUE(texts && copies && glyphs) << report;
    EXPECT_EQ(figure_of(*texts, "count"), 1u) << report;
    EXPECT_GT(figure_of(*texts, "gpu"), 0u) << report;
    EXPECT_EQ(figure_of(*texts, "gpu") % 4, 0u) << report;
    EXPECT_GT(figure_of(*copies, "gpu"), 0u) << report;
    EXPECT_GE(figure_of(*glyphs, "count"), 2u) << "the two letters' glyphs: " << report;
    EXPECT_GT(figure_of(*glyphs, "cpu"), 0u) << report;
}

}  // namespace
}  // namespace tandra
