#include "render/common/reports/memory_report.h"

#include <gtest/gtest.h>

#include <set>

namespace tandra::render {
namespace {

TEST(MemoryReport, AnEmptyRendererListsTheAlwaysPresentKindsAtZero) {
    GpuMemoryReport report = gpu_memory_report(MemoryTables{});
    std::vector<std::string> names;
    for (const MemoryKind& kind : report.kinds) {
        EXPECT_EQ(kind.count, 0u) << kind.name;
        EXPECT_EQ(kind.gpu + kind.cpu, 0u) << kind.name;
        names.push_back(kind.name);
    }
    // All totals equal: by name, byte-wise.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "background removal masks", "effects results", "frozen pictures", "glyph cache",
                  "held layers", "pictures on their way", "slideshow effects results", "stingers",
                  "text", "text and color effects input", "text rasters"}));
    EXPECT_TRUE(memory_report_json(report).starts_with(
        R"({"gpu_allocated":null,"gpu_blocks":0,"gpu_labels":[],"gpu_reserved":null,)"
        R"("kinds":[{"count":0,"cpu":0,"gpu":0,"name":"background removal masks"},)"))
        << memory_report_json(report);
}

TEST(MemoryReport, PicturesAddUpAndSortLargestFirst) {
    std::set<std::string, std::less<>> slideshow{"show.png"};
    PictureTextureSize pictures[] = {
        {"a.png", {1920, 1080}}, {"b.png", {1920, 1080}}, {"show.png", {10, 10}}};
    PendingPictureUpload pending[] = {{{100, 100}, 40000}};
    TextureSize text[] = {{2, 2}};
    std::optional<uint64_t> glyphs[] = {std::nullopt, 64};
    MemoryTables tables;
    tables.pictures = pictures;
    tables.is_slideshow_picture = [&](std::string_view key) { return slideshow.contains(key); };
    tables.pictures_on_their_way = pending;
    tables.text = text;
    tables.glyph_bitmaps = glyphs;
    GpuMemoryReport report = gpu_memory_report(tables);
    ASSERT_GE(report.kinds.size(), 4u);
    EXPECT_EQ(report.kinds[0], (MemoryKind{"pictures", 2, 2ull * 1920 * 1080 * 4, 0}));
    EXPECT_EQ(report.kinds[1], (MemoryKind{"pictures on their way", 1, 40000, 40000}));
    EXPECT_EQ(report.kinds[2], (MemoryKind{"slideshow pictures", 1, 400, 0}));
    EXPECT_EQ(report.kinds[3], (MemoryKind{"glyph cache", 2, 0, 64}));
    EXPECT_EQ(report.kinds[4], (MemoryKind{"text", 1, 16, 0}));
}

TEST(MemoryReport, MasksHeldLayersAndResultsCountTheirTextures) {
    // The second keeps the guided filter's coefficients beside its three textures.
    BackgroundMask masks[] = {{10, {{1, 1}, {2, 1}, {1, 2}}, std::nullopt},
                              {0, {{0, 0}, {0, 0}, {0, 0}}, TextureSize{3, 1}}};
    std::vector<HeldPicture> held[] = {{{{1, 1}, TextureSize{2, 2}}, {{3, 1}, std::nullopt}}, {}};
    std::optional<TextureSize> results[] = {TextureSize{5, 5}, std::nullopt};
    MemoryTables tables;
    tables.background_masks = masks;
    tables.held_layers = held;
    tables.effect_results = results;
    GpuMemoryReport report = gpu_memory_report(tables);
    auto find = [&](std::string_view name) {
        for (const MemoryKind& kind : report.kinds) {
            if (kind.name == name) {
                return kind;
            }
        }
        return MemoryKind{};
    };
    EXPECT_EQ(find("background removal masks"),
              (MemoryKind{"background removal masks", 2, 320 + 4 + 8 + 8 + 176 + 12 + 176, 0}));
    EXPECT_EQ(find("held layers"), (MemoryKind{"held layers", 2, 4 + 16 + 12, 0}));
    EXPECT_EQ(find("effects results"), (MemoryKind{"effects results", 2, 100, 0}));
}

TEST(MemoryReport, LiveSourcesTakeTheFirstKindThatFits) {
    LiveSourceMemory media_and_web;
    media_and_web.media = true;
    media_and_web.web_page = true;
    media_and_web.output = TextureSize{4, 4};
    media_and_web.queued_frame_bytes = 10;
    media_and_web.kept_frame_bytes = 7;
    media_and_web.player_bytes = 1000;
    LiveSourceMemory camera;
    camera.capture_device = true;
    camera.planes = {{4, 4, 1}, {2, 2, 2}};
    camera.converted = TextureSize{4, 4};
    LiveSourceMemory closed;
    LiveSourceMemory spout;
    spout.spout = true;
    StingerMemory stinger_planes;
    stinger_planes.planes = {{2, 2, 1}};
    stinger_planes.converted = TextureSize{2, 2};
    stinger_planes.output = TextureSize{100, 100};  // not counted beside planes
    stinger_planes.player_bytes = 5;
    StingerMemory stinger_output;
    stinger_output.output = TextureSize{1, 1};
    stinger_output.queued_frame_bytes = 3;
    LiveSourceMemory live[] = {media_and_web, camera, closed, spout};
    StingerMemory stingers[] = {stinger_planes, stinger_output};
    MemoryTables tables;
    tables.live_sources = live;
    tables.stingers = stingers;
    GpuMemoryReport report = gpu_memory_report(tables);
    EXPECT_EQ(report.kinds[0], (MemoryKind{"media", 1, 64 + 10, 1007}));
    EXPECT_EQ(report.kinds[1], (MemoryKind{"capture cards and cameras", 1, 16 + 8 + 64, 0}));
    EXPECT_EQ(report.kinds[2], (MemoryKind{"stingers", 2, 4 + 16 + 4 + 3, 5}));
    bool found_closed = false;
    bool found_spout = false;
    for (const MemoryKind& kind : report.kinds) {
        found_closed |= kind == MemoryKind{"live sources (closed)", 1, 0, 0};
        found_spout |= kind == MemoryKind{"spout", 1, 0, 0};
    }
    EXPECT_TRUE(found_closed);
    EXPECT_TRUE(found_spout);
}

TEST(MemoryReport, AllocatorLabelsGroupAndTheJsonKeepsKeyOrder) {
    MemoryTables tables;
    tables.allocator =
        AllocatorReport{1000, 4096, 3, {{"bgrx", 10}, {"yuv plane", 30}, {"bgrx", 20}, {"a", 30}}};
    TextureSize text[] = {{1, 1}};
    tables.text = text;
    GpuMemoryReport report = gpu_memory_report(tables);
    EXPECT_EQ(report.gpu_allocated, 1000u);
    EXPECT_EQ(report.gpu_reserved, 4096u);
    EXPECT_EQ(report.gpu_blocks, 3u);
    EXPECT_EQ(report.gpu_labels,
              (std::vector<LabelTotal>{{"a", 1, 30}, {"bgrx", 2, 30}, {"yuv plane", 1, 30}}));
    std::string json = memory_report_json(report);
    EXPECT_TRUE(json.starts_with(
        R"({"gpu_allocated":1000,"gpu_blocks":3,"gpu_labels":[["a",1,30],["bgrx",2,30],)"
        R"(["yuv plane",1,30]],"gpu_reserved":4096,"kinds":[)"))
        << json;
    EXPECT_NE(json.find(R"("kinds":[{"count":1,"cpu":0,"gpu":4,"name":"text"},)"),
              std::string::npos);
}

TEST(MemoryReport, PictureFileNamesAndPathsNeverReachTheReport) {
    MemoryTables tables;
    tables.allocator = AllocatorReport{
        0, 0, 3, {{"/home/me/holiday.png", 40}, {"C:\\Users\\me\\cat", 2}, {"bgrx", 10}}};
    const GpuMemoryReport report = gpu_memory_report(tables);
    EXPECT_EQ(report.gpu_labels,
              (std::vector<LabelTotal>{{"picture files", 2, 42}, {"bgrx", 1, 10}}));
    const std::string json = memory_report_json(report);
    EXPECT_EQ(json.find("holiday"), std::string::npos) << json;
    EXPECT_EQ(json.find("Users"), std::string::npos) << json;
}

}  // namespace
}  // namespace tandra::render
