#include "ffi/projectors/projector_registry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ffi/projectors/pixel_bytes.h"
#include "model/records/new_id.h"

namespace tandra {
namespace {

TEST(PixelBytes, ProductsThatWrapOrPassTheCapAreNoLength) {
    EXPECT_EQ(pixel_bytes(1920, 1080, 16), uint64_t{1920} * 1080 * 16 * 4);
    EXPECT_EQ(pixel_bytes(0, 1080), 0u);
    // 2^32 x 2^30 x 4 wraps a 64-bit product to 0.
    EXPECT_EQ(pixel_bytes(uint64_t{1} << 32, uint64_t{1} << 30), std::nullopt);
    EXPECT_EQ(
        pixel_bytes(std::numeric_limits<uint32_t>::max(), std::numeric_limits<uint32_t>::max()),
        std::nullopt);
    EXPECT_EQ(pixel_bytes(16384, 16384), largest_pixel_buffer);
    EXPECT_EQ(pixel_bytes(16384, 16385), std::nullopt);
}

TEST(SourceKindIsLive, LiveTypesAndWellFormedPluginTypes) {
    for (std::string_view type :
         {"tandra.camera", "tandra.browser", "plugin.v/n", "plugin.v/n/m"}) {
        EXPECT_TRUE(source_kind_is_live(type)) << type;
    }
    for (std::string_view type : {"tandra.image", "plugin./n", "plugin.v/", "plugin.v", ""}) {
        EXPECT_FALSE(source_kind_is_live(type)) << type;
    }
}

TEST(ProjectorTarget, KindAndTargetMustFitTheModel) {
    ModelState state;
    Source image;
    image.id = new_id();
    image.type_id = "tandra.image";
    state.sources = std::move(state.sources).set(image.id, share(image));
    Source camera = image;
    camera.id = new_id();
    camera.type_id = "tandra.camera";
    state.sources = std::move(state.sources).set(camera.id, share(camera));
    EXPECT_EQ(projector_target(state, 0, nullptr), std::make_optional(std::optional<Uuid>{}));
    EXPECT_EQ(projector_target(state, 4, nullptr), std::nullopt);
    EXPECT_EQ(projector_target(state, 2, "not a uuid"), std::nullopt);
    EXPECT_EQ(projector_target(state, 2, uuid_text(camera.id).c_str()), std::nullopt);
    EXPECT_EQ(projector_target(state, 3, uuid_text(image.id).c_str()), std::nullopt);
    EXPECT_EQ(projector_target(state, 3, uuid_text(camera.id).c_str()),
              std::optional<std::optional<Uuid>>{camera.id});
}

TEST(ProjectorRegistry, IdsRiseAcrossRegistriesAndCloseForgets) {
    ProjectorRegistry a;
    ProjectorRegistry b;
    const uint32_t first = a.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    const uint32_t second = b.open(ProjectorKind::preview, std::nullopt, nullptr, nullptr);
    EXPECT_GE(first, 1u);
    EXPECT_EQ(second, first + 1);
    a.close(first);
    a.close(first);
    a.close(9999);
    EXPECT_EQ(a.stats(first), "null");
}

TEST(ProjectorRegistry, FramesAreCopiedOnlyIntoABufferLargeEnough) {
    ProjectorRegistry registry;
    const uint32_t id = registry.open(ProjectorKind::source, new_id(), nullptr, nullptr);
    uint32_t width = 7, height = 7;
    uint64_t frames = 7;
    EXPECT_EQ(registry.frame(id + 1000, nullptr, 0, &width, &height, &frames), -1);
    EXPECT_EQ(registry.frame(id, nullptr, 0, &width, &height, &frames), 1);
    EXPECT_EQ(width, 7u);
    EXPECT_FALSE(registry.store_picture(id, 2, 2, std::vector<uint8_t>(15), 0));
    ASSERT_TRUE(registry.store_picture(id, 2, 2, std::vector<uint8_t>(16, 9), 5));
    std::vector<uint8_t> buffer(16);
    EXPECT_EQ(registry.frame(id, buffer.data(), 15, &width, &height, &frames), 1);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(registry.frame(id, buffer.data(), 16, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(buffer[15], 9);
    registry.mark_gone(id);
    EXPECT_EQ(registry.frame(id, buffer.data(), 16, nullptr, nullptr, nullptr), 2);
}

TEST(ProjectorRegistry, StatsWithoutSamplesHaveNoMean) {
    ProjectorRegistry registry;
    const uint32_t id = registry.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    EXPECT_EQ(registry.stats(id),
              R"({"frames":0,"gone":false,"latency":{"frames":0,"max_ms":0.0,"mean_ms":null},)"
              R"("main_preview":{"frames":0,"max_ms":0.0,"mean_ms":null}})");
}

TEST(ProjectorRegistry, ResizeCentresThePictureAndStartsThePumpForShownSources) {
    ProjectorRegistry registry;
    const uint32_t source = registry.open(ProjectorKind::source, new_id(), nullptr, nullptr);
    const uint32_t program = registry.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    ASSERT_TRUE(registry.store_picture(source, 1440, 1080,
                                       std::vector<uint8_t>(size_t{1440} * 1080 * 4), 1));
    std::optional<ResizeOutcome> shown = registry.resize(source, 1920, 1080);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->layout, (SurfaceLayout{1920, 1080, 1440, 1080, 240, 0}));
    EXPECT_TRUE(shown->start_pump);
    EXPECT_EQ(registry.entry(source)->state, 2);
    // The same size again keeps the state the renderer set.
    ASSERT_TRUE(
        registry.store_picture(source, 1001, 500, std::vector<uint8_t>(size_t{1001} * 500 * 4), 2));
    std::optional<ResizeOutcome> again = registry.resize(source, 1920, 1080);
    EXPECT_EQ(registry.entry(source)->state, 1);
    EXPECT_EQ(again->layout.offset_x, 459);
    EXPECT_EQ(registry.resize(source, 1000, 500)->layout.offset_x, 0);  // -1 / 2 truncates to 0
    EXPECT_FALSE(registry.resize(source, 0, 0)->start_pump);
    EXPECT_FALSE(registry.resize(program, 800, 600)->start_pump);
    EXPECT_FALSE(registry.resize(9999, 800, 600).has_value());
}

// A window with a surface of its own shows the last picture where the last resize put it, until a
// picture for the new size is shown on it; those pictures count as frames but leave nothing to
// pull and call nobody back.
TEST(ProjectorRegistry, TheSurfaceKeepsTheResizeLayoutUntilAPictureIsShownOnIt) {
    ProjectorRegistry registry;
    int calls = 0;
    auto count = [](void* context, uint32_t) { ++*static_cast<int*>(context); };
    const uint32_t id = registry.open(ProjectorKind::scene, new_id(), count, &calls);
    auto layout = [&] { return registry.work().front().layout; };

    registry.resize(id, 64, 64);
    EXPECT_EQ(layout(), (SurfaceLayout{64, 64, 0, 0, 32, 32})) << "nothing drawn yet";
    ASSERT_TRUE(registry.note_presented(id, 64, 36, 10, {64, 64}));
    EXPECT_EQ(layout(), (SurfaceLayout{64, 64, 64, 36, 0, 14}));
    registry.deliver();
    EXPECT_EQ(calls, 0);
    uint64_t frames = 0;
    EXPECT_EQ(registry.frame(id, nullptr, 0, nullptr, nullptr, &frames), 1);
    EXPECT_EQ(registry.entry(id)->frames, 1u);

    registry.resize(id, 96, 54);
    EXPECT_EQ(layout(), (SurfaceLayout{96, 54, 64, 36, 16, 9})) << "the last picture, centred";
    EXPECT_EQ(registry.entry(id)->state, 2);
    EXPECT_FALSE(registry.note_presented(id, 64, 36, 10, {64, 64})) << "drawn for the old size";
    EXPECT_EQ(layout(), (SurfaceLayout{96, 54, 64, 36, 16, 9}));
    ASSERT_TRUE(registry.note_presented(id, 96, 54, 10, {96, 54}));
    EXPECT_EQ(layout(), (SurfaceLayout{96, 54, 96, 54, 0, 0}));
    EXPECT_EQ(registry.entry(id)->state, 1);

    // Read back again (the surface went), the picture is pulled and its window called.
    ASSERT_TRUE(
        registry.store_picture(id, 2, 1, std::vector<uint8_t>(8), 3, 0, std::pair{96u, 54u}));
    registry.deliver();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(registry.frame(id, nullptr, 0, nullptr, nullptr, &frames), 1);
    EXPECT_EQ(frames, 3u);
}

// Each window is called back once for every picture it was not told of, and never once closed.
TEST(ProjectorRegistry, DeliveryCallsEachWindowOncePerNewPicture) {
    ProjectorRegistry registry;
    std::vector<uint32_t> calls;
    auto record = [](void* context, uint32_t id) {
        static_cast<std::vector<uint32_t>*>(context)->push_back(id);
    };
    const uint32_t a = registry.open(ProjectorKind::program, std::nullopt, record, &calls);
    const uint32_t b = registry.open(ProjectorKind::program, std::nullopt, record, &calls);
    registry.resize(a, 2, 1);
    registry.resize(b, 2, 1);
    registry.deliver();
    EXPECT_TRUE(calls.empty());  // no pictures yet

    ASSERT_TRUE(registry.store_picture(a, 2, 1, std::vector<uint8_t>(8), 1, 40, std::pair{2u, 1u}));
    registry.deliver();
    registry.deliver();  // nothing new: no second call
    EXPECT_EQ(calls, std::vector<uint32_t>{a});

    // A picture drawn for a size the window has left is not stored.
    registry.resize(b, 4, 2);
    EXPECT_FALSE(registry.store_picture(b, 2, 1, std::vector<uint8_t>(8), 2, 0, std::pair{2u, 1u}));
    EXPECT_EQ(registry.entry(b)->frames, 0u);

    ASSERT_TRUE(registry.store_picture(a, 2, 1, std::vector<uint8_t>(8), 3, 60, std::pair{2u, 1u}));
    ASSERT_TRUE(registry.store_picture(b, 4, 2, std::vector<uint8_t>(32), 3, 0, std::pair{4u, 2u}));
    // Two drawings of 40 and 60 microseconds; one delivery so far.
    const std::string a_stats = registry.stats(a);
    EXPECT_NE(a_stats.find(R"("latency":{"frames":2,"max_ms":0.06,"mean_ms":0.05})"),
              std::string::npos)
        << a_stats;
    EXPECT_NE(a_stats.find(R"("main_preview":{"frames":1,)"), std::string::npos) << a_stats;
    registry.close(a);
    registry.deliver();
    EXPECT_EQ(calls, (std::vector<uint32_t>{a, b}));
    const std::optional<ProjectorEntry> shown = registry.entry(b);
    EXPECT_EQ(shown->main_preview.samples, 1u);
    EXPECT_EQ(shown->latency.samples, 1u);
}

}  // namespace
}  // namespace tandra
