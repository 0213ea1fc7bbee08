// A browser source's page on air: its memory frames reach the program picture whole and by their
// changed rectangles, only its paints ask for a drawing, and without a browser helper the source
// says why it shows nothing.

#include <gtest/gtest.h>

#include "render/frame/program/tests/frames/live_source_rig.h"
#include "render/sources/web_pages/tests/page_fakes.h"

namespace tandra::clip_testing {
namespace {

// A 16 x 16 frame of one colour (blue, green, red, alpha), with `rects` as its changes.
web::PageFrame page_frame(uint64_t number, const Pixel& colour,
                          std::vector<web::PageDirtyRect> rects = {}) {
    web::PageFrame frame = render::page_testing::memory_frame(number, 16, 16, std::move(rects));
    auto pixels = std::make_shared<std::vector<uint8_t>>(16 * 16 * 4);
    for (size_t i = 0; i < pixels->size(); i += 4) {
        std::copy(colour.begin(), colour.end(), pixels->begin() + ptrdiff_t(i));
    }
    frame.pixels = std::move(pixels);
    return frame;
}

std::optional<std::string> source_message(Rig& rig) {
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    const auto found = tables.messages.find(rig.source);
    return found == tables.messages.end() ? std::nullopt : std::optional(found->second);
}

void add_page(Rig& rig) {
    rig.source = add_source(rig.state, "Alerts", "tandra.browser");
    set_source_property(rig.state, rig.source, "url",
                        Value(PropertyUrl{"https://example.test/alerts"}));
    set_source_property(rig.state, rig.source, "width", Value(int64_t{16}));
    set_source_property(rig.state, rig.source, "height", Value(int64_t{16}));
    rig.layer = add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
}

TEST(WebPagesOnAir, APagesFramesReachTheProgramPicture) {
    auto engine = std::make_shared<render::page_testing::FakeEngine>();
    Rig rig([](const Source&) { return nullptr; }, {}, nullptr, {}, engine);
    add_page(rig);
    rig.frame_pixels(++rig.now_ms);
    ASSERT_EQ(engine->pages.size(), 1u) << "the page opens with the first frame that shows it";
    EXPECT_EQ(engine->asked[0].request.url, "https://example.test/alerts");

    engine->script().frame = page_frame(1, blue);
    std::vector<uint8_t> pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_TRUE(near(Rig::at(pixels, 0, 0), blue)) << shown(Rig::at(pixels, 0, 0));
    EXPECT_TRUE(near(Rig::at(pixels, 15, 15), blue)) << shown(Rig::at(pixels, 15, 15));
    EXPECT_FALSE(near(Rig::at(pixels, 30, 20), blue)) << "laid out at the page's own size";
    {
        // The page's picture size is known to the renderer's callers, as a capture's is.
        clock::SourceInfoTables tables;
        rig.renderer->record_source_info(tables);
        const auto size = tables.sizes.find(rig.source);
        ASSERT_NE(size, tables.sizes.end());
        EXPECT_EQ(size->second.width, 16u);
        EXPECT_EQ(size->second.height, 16u);
    }

    // The next frame is red all over but says only its top-left corner changed.
    engine->script().frame = page_frame(2, red, {{0, 0, 4, 4}});
    pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_TRUE(near(Rig::at(pixels, 1, 1), red)) << shown(Rig::at(pixels, 1, 1));
    EXPECT_TRUE(near(Rig::at(pixels, 8, 8), blue)) << shown(Rig::at(pixels, 8, 8));

    // One rectangle past the page's edge: the list is refused and the whole frame goes up.
    engine->script().frame = page_frame(3, on_air_green, {{0, 0, 2, 2}, {12, 12, 8, 8}});
    pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_TRUE(near(Rig::at(pixels, 8, 8), on_air_green)) << shown(Rig::at(pixels, 8, 8));

    // A frame shorter than its size is dropped: the last picture stays.
    web::PageFrame cut = page_frame(4, blue);
    cut.pixels = std::make_shared<std::vector<uint8_t>>(16 * 16 * 4 - 4, uint8_t{255});
    engine->script().frame = cut;
    pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_TRUE(near(Rig::at(pixels, 8, 8), on_air_green)) << shown(Rig::at(pixels, 8, 8));
    EXPECT_EQ(source_message(rig), std::nullopt);
}

// Only a paint of a page on show asks the renderer for a drawing: a still page asks nothing
// however often the program is drawn for other reasons, a paint asks until a drawing of the
// program showed it (also when the sources' upkeep between two drawings took it), a page that
// paints every frame asks every frame, and one whose layer is hidden asks nothing.
TEST(WebPagesOnAir, OnlyAPaintOfAPageOnShowAsksForADrawing) {
    auto engine = std::make_shared<render::page_testing::FakeEngine>();
    Rig rig([](const Source&) { return nullptr; }, {}, nullptr, {}, engine);
    add_page(rig);
    const auto cause = [&rig] { return rig.renderer->redraw_cause(); };
    rig.frame_pixels(++rig.now_ms);
    ASSERT_EQ(engine->pages.size(), 1u);
    EXPECT_EQ(cause(), std::nullopt) << "nothing painted yet";

    engine->script().frame = page_frame(1, blue);
    EXPECT_EQ(cause(), "pending work");
    rig.frame_pixels(++rig.now_ms);
    EXPECT_EQ(cause(), std::nullopt) << "the first paint is drawn";
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_TRUE(near(Rig::at(rig.frame_pixels(++rig.now_ms), 0, 0), blue));
        EXPECT_EQ(cause(), std::nullopt) << "a still page, frame " << frame;
    }

    // The upkeep between two drawings takes the paint into the picture; it is not shown yet.
    engine->script().frame = page_frame(2, red);
    const auto model = std::make_shared<const ModelState>(rig.state);
    ++rig.now_ms;
    rig.renderer->prepare_scene_sources(
        clock::tick_snapshot_of(model, rig.now_ms, clock::animation_signals()), rig.now_ms);
    EXPECT_EQ(cause(), "pending work");
    EXPECT_TRUE(near(Rig::at(rig.frame_pixels(++rig.now_ms), 0, 0), red));
    EXPECT_EQ(cause(), std::nullopt);

    // A page that animates paints before every frame: every frame is asked for.
    int asked = 0;
    for (uint64_t number = 3; number < 13; ++number) {
        engine->script().frame = page_frame(number, number % 2 == 0 ? red : blue);
        asked += cause() ? 1 : 0;
        const Pixel corner = Rig::at(rig.frame_pixels(++rig.now_ms), 0, 0);
        EXPECT_TRUE(near(corner, number % 2 == 0 ? red : blue)) << shown(corner);
        EXPECT_EQ(cause(), std::nullopt);
    }
    EXPECT_EQ(asked, 10);

    // Hidden, its paints are nobody's to see.
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = false; });
    rig.frame_pixels(++rig.now_ms);
    engine->script().frame = page_frame(13, blue);
    EXPECT_EQ(cause(), std::nullopt);
    rig.frame_pixels(++rig.now_ms);
    engine->script().frame = page_frame(14, red);
    EXPECT_EQ(cause(), std::nullopt);
}

// A page whose sound the mixer takes hands it on in its step: while it is on show its step runs
// every tick, drawn or not; hidden, or without sound, it waits for the drawings and the upkeep.
TEST(WebPagesOnAir, APageOnShowWhoseSoundIsTakenIsSteppedEveryTick) {
    auto engine = std::make_shared<render::page_testing::FakeEngine>();
    Rig rig([](const Source&) { return nullptr; }, {}, nullptr, {}, engine);
    add_page(rig);
    rig.frame_pixels(++rig.now_ms);
    EXPECT_FALSE(rig.renderer->sources_step_every_tick()) << "a page without sound";
    edit_source(rig.state, rig.source, [](Source& source) { source.audio = AudioSettings{}; });
    rig.frame_pixels(++rig.now_ms);
    EXPECT_TRUE(rig.renderer->sources_step_every_tick());
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = false; });
    rig.frame_pixels(++rig.now_ms);
    EXPECT_FALSE(rig.renderer->sources_step_every_tick()) << "hidden";
}

// A projector of the program over a page on air draws as the program does: once, then again
// only when the page paints, and every frame while the page animates; the page's being live
// alone keeps no projector drawing.
TEST(WebPagesOnAir, AProjectorOfTheProgramDrawsOnlyForThePagesPaints) {
    auto engine = std::make_shared<render::page_testing::FakeEngine>();
    auto projectors = std::make_shared<ProjectorRegistry>();
    Rig rig([](const Source&) { return nullptr; }, {}, nullptr, {}, engine, projectors);
    ASSERT_TRUE(rig.renderer);
    add_page(rig);
    const uint32_t id = projectors->open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    ASSERT_TRUE(projectors->resize(id, 32, 18));
    // One tick as the clock runs it: the renderer's own redraw test moves a still collection,
    // the program is drawn, then the windows and the projectors are served. The projector's
    // count of pictures after it.
    const auto tick = [&] {
        auto model = std::make_shared<const ModelState>(rig.state);
        clock::TickSnapshot snapshot =
            clock::tick_snapshot_of(model, ++rig.now_ms, clock::animation_signals());
        snapshot.animating = snapshot.animating || rig.renderer->redraw_cause().has_value();
        EXPECT_TRUE(rig.renderer->draw_program(snapshot, rig.now_ms, frame_width, frame_height));
        (void)rig.renderer->present_windows(snapshot, rig.now_ms, {});
        const std::optional<ProjectorEntry> entry = projectors->entry(id);
        return entry ? entry->frames : 0;
    };
    uint64_t frames = tick();
    engine->script().frame = page_frame(1, blue);
    frames = tick();
    ASSERT_GE(frames, 1u) << "the projector shows the program";
    const uint64_t painted = frames;
    for (int still = 0; still < 5; ++still) {
        EXPECT_EQ(tick(), painted) << "a still page, tick " << still;
    }
    engine->script().frame = page_frame(2, red);
    EXPECT_EQ(tick(), painted + 1) << "the page painted";
    EXPECT_EQ(tick(), painted + 1);
    {
        const std::optional<ProjectorEntry> entry = projectors->entry(id);
        ASSERT_TRUE(entry && entry->pixels && entry->pixels->size() >= 4);
        const std::vector<uint8_t>& p = *entry->pixels;
        EXPECT_TRUE(near(Pixel{p[0], p[1], p[2], p[3]}, red)) << "the projector shows the paint";
    }
    for (uint64_t number = 3; number < 13; ++number) {
        engine->script().frame = page_frame(number, number % 2 == 0 ? red : blue);
        EXPECT_EQ(tick(), painted + number - 1) << "an animating page, its frame " << number;
    }
}

// A page off the air that an output's own scene keeps running (the virtual camera's, the NDI
// output's) is told by the same test: its paint asks for a drawing, its stillness asks nothing.
TEST(WebPagesOnAir, APageKeptRunningOffTheAirAsksOnlyForItsPaints) {
    auto engine = std::make_shared<render::page_testing::FakeEngine>();
    Rig rig([](const Source&) { return nullptr; }, {}, nullptr, {}, engine);
    ASSERT_TRUE(rig.renderer);
    const Uuid own_scene = add_scene(rig.state, "Camera scene");
    const Uuid on_air = rig.scene;
    rig.scene = own_scene;
    add_page(rig);
    rig.scene = on_air;
    clock::RendererHandOver hand_over;
    hand_over.sources.in_use = {rig.source};
    const auto cause = [&rig] { return rig.renderer->redraw_cause(); };
    const auto frame = [&] {
        rig.renderer->take_sources_in_use(hand_over);
        rig.frame_pixels(++rig.now_ms);
    };
    frame();
    ASSERT_EQ(engine->pages.size(), 1u) << "the page runs for the scene that keeps it";
    EXPECT_EQ(cause(), std::nullopt);
    engine->script().frame = page_frame(1, blue);
    EXPECT_EQ(cause(), "pending work");
    frame();
    for (int still = 0; still < 3; ++still) {
        EXPECT_EQ(cause(), std::nullopt) << "a still page, frame " << still;
        frame();
    }
    engine->script().frame = page_frame(2, red);
    EXPECT_EQ(cause(), "pending work");
}

TEST(WebPagesOnAir, WithoutTheBrowserHelperTheSourceSaysSo) {
    Rig rig([](const Source&) { return nullptr; });
    add_page(rig);
    const std::vector<uint8_t> pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_EQ(source_message(rig), std::string(web::helper_missing_text));
    EXPECT_FALSE(near(Rig::at(pixels, 0, 0), blue));
}

}  // namespace
}  // namespace tandra::clip_testing
