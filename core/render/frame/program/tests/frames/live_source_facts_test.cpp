// What the GPU renderer's picture stores tell the clock after a frame: every live picture's size
// in id order, and the texts sources show in place of a picture; a source that is no longer live
// drops out of the tables.

#include "render/frame/program/feeds/live_source_facts.h"

#include <gtest/gtest.h>

#include "model/state/model_state.h"
#include "render/sources/capture_specs/capture_specs.h"

namespace tandra::clock {
namespace {

const Uuid camera{{0x30}};
const Uuid capture{{0x10}};
const Uuid browser{{0x20}};
const Uuid waiting{{0x40}};

render::LiveRecord with_picture(uint32_t width, uint32_t height) {
    render::LiveRecord record;
    record.picture.emplace();
    record.picture->width = width;
    record.picture->height = height;
    return record;
}

render::PictureStores stores_of_a_frame() {
    render::PictureStores stores;
    stores.live[camera] = with_picture(1280, 720);
    stores.live[capture] = with_picture(2560, 1440);
    stores.live[waiting].status = "Waiting for the device";
    stores.reported_sizes[browser] = {800, 600};
    return stores;
}

TEST(LiveSourceFacts, EveryLivePictureInIdOrder) {
    const std::vector<CapturePicture> expected = {
        {capture, 2560, 1440}, {browser, 800, 600}, {camera, 1280, 720}};
    EXPECT_EQ(live_pictures_of(stores_of_a_frame()), expected);
    EXPECT_TRUE(live_pictures_of(render::PictureStores{}).empty());
}

TEST(LiveSourceFacts, TablesFollowTheStoresAndForgetWhatLeft) {
    SourceInfoTables tables;
    tables.sizes[Uuid{{0x99}}] = {1, 1};
    tables.notes[camera] = "kept";
    record_live_facts(stores_of_a_frame(), tables);
    EXPECT_EQ(tables.sizes.size(), 3u);
    EXPECT_EQ(tables.sizes.at(capture), (SourcePictureSize{2560, 1440}));
    EXPECT_FALSE(tables.sizes.contains(waiting)) << "no picture, no size";
    EXPECT_EQ(tables.messages, (std::map<Uuid, std::string>{{waiting, "Waiting for the device"}}));
    EXPECT_EQ(tables.notes.at(camera), "kept") << "what the stores do not say is left alone";

    render::PictureStores later = stores_of_a_frame();
    later.live.erase(waiting);
    later.live.erase(capture);
    record_live_facts(later, tables);
    EXPECT_FALSE(tables.sizes.contains(capture));
    EXPECT_TRUE(tables.messages.empty());
}

TEST(LiveSourceFacts, AFollowingGameCaptureNamesTheGameItIsOnWhileItIsLive) {
    const Uuid game_capture{{0x50}};
    render::PictureStores stores = stores_of_a_frame();
    stores.live[game_capture] = with_picture(1920, 1080);
    render::set_followed_game(
        game_capture, render::CaptureWindow{{"Star Drift", "SDL_app", "stardrift", 1, true}, true});
    SourceInfoTables tables;
    tables.following[camera] = "last frame's";
    record_live_facts(stores, tables);
    EXPECT_EQ(tables.following, (std::map<Uuid, std::string>{{game_capture, "Star Drift"}}));

    // A game window without a title goes by its program; off the stores, it follows nothing.
    render::set_followed_game(game_capture,
                              render::CaptureWindow{{"", "SDL_app", "stardrift", 1, true}, true});
    record_live_facts(stores, tables);
    EXPECT_EQ(tables.following.at(game_capture), "stardrift");
    stores.live.erase(game_capture);
    record_live_facts(stores, tables);
    EXPECT_TRUE(tables.following.empty());
    render::set_followed_game(game_capture, std::nullopt);
}

TEST(LiveSourceFacts, ABlockInMemoryIsHandedOutInItsOrderAndTheMarkerFollowsItsPictures) {
    render::PictureStores stores = stores_of_a_frame();
    EXPECT_EQ(live_picture_marker(stores, camera), 0u) << "a picture on the card, none in memory";
    auto pixels = std::make_shared<const std::vector<uint8_t>>(16, 7);
    stores.live[camera].current = render::MemoryFrame{pixels, true, 2, 2};
    stores.live[camera].generation = 4;
    const std::optional<SourceFrame> frame = live_source_frame(stores, camera);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->sequence, 4u);
    EXPECT_EQ(frame_identity(*frame), pixels);
    const uint64_t marker = live_picture_marker(stores, camera);
    EXPECT_NE(marker, 0u);
    stores.live[camera].generation = 5;
    EXPECT_NE(live_picture_marker(stores, camera), marker);

    const auto* bgra = std::get_if<BgraSourcePicture>(&frame->picture);
    ASSERT_NE(bgra, nullptr);
    EXPECT_FALSE(bgra->red_first);

    stores.live[capture].current = render::MemoryFrame{pixels, false, 2, 2};  // RGBA
    const std::optional<SourceFrame> rgba = live_source_frame(stores, capture);
    ASSERT_TRUE(rgba.has_value());
    ASSERT_TRUE(std::holds_alternative<BgraSourcePicture>(rgba->picture));
    EXPECT_TRUE(std::get<BgraSourcePicture>(rgba->picture).red_first);
    stores.live[capture].current = render::MemoryFrame{nullptr, true, 2, 2};
    EXPECT_EQ(live_source_frame(stores, capture), std::nullopt);
    EXPECT_EQ(live_source_frame(stores, Uuid{{0x55}}), std::nullopt);
}

// The captures' health counts each screen capture's new pictures by its live record: the other
// live sources and a record whose source has gone are left out.
TEST(LiveSourceFacts, ScreenCapturesAreSampledWithTheirPictureCounts) {
    ModelState state;
    const auto add = [&state](const Uuid& id, std::string name, std::string type_id) {
        Source source;
        source.id = id;
        source.name = *parse_name(name);
        source.type_id = std::move(type_id);
        state.sources = state.sources.set(id, std::make_shared<const Source>(std::move(source)));
    };
    const Uuid window{{0x60}};
    const Uuid gone{{0x05}};
    add(capture, "Desk", "tandra.display_capture");
    add(window, "Editor", "tandra.window_capture");
    add(camera, "Cam", "tandra.video_capture");
    render::PictureStores stores = stores_of_a_frame();
    stores.live[capture].generation = 41;
    stores.live[window].generation = 3;
    stores.live[gone].generation = 9;
    int asked = 0;
    const std::vector<CaptureSample> samples = screen_capture_samples(stores, state, [&] {
        ++asked;
        return std::set<Uuid>{window};
    });
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].id, capture);
    EXPECT_EQ(samples[0].name, "Desk");
    EXPECT_EQ(samples[0].kind, "display");
    EXPECT_EQ(samples[0].pictures, 41u);
    EXPECT_FALSE(samples[0].on_program);
    EXPECT_EQ(samples[1].kind, "window");
    EXPECT_EQ(samples[1].pictures, 3u);
    EXPECT_TRUE(samples[1].on_program);
    EXPECT_FALSE(samples[1].desktop_updates);
    render::PictureStores no_capture;
    no_capture.live[camera] = with_picture(1, 1);
    EXPECT_TRUE(screen_capture_samples(no_capture, state, [&] {
                    ++asked;
                    return std::set<Uuid>{};
                }).empty());
    EXPECT_EQ(asked, 1) << "without a capture the program is not walked";
}

}  // namespace
}  // namespace tandra::clock
