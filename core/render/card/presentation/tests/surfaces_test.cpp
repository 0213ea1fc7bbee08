#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/card/presentation/present_preview.h"
#include "render/card/presentation/preview_copies.h"

namespace tandra::render {
namespace {

struct FakeWindow : SurfaceWindow {
    std::optional<std::string> lost;
    bool changed = false;
    std::optional<std::string> configure_error;
    std::vector<std::string>* posted = nullptr;

    std::optional<std::string> device_lost() const override { return lost; }
    bool needs_configure() const override { return changed; }
    std::expected<void, std::string> configure() override {
        if (configure_error) {
            return std::unexpected(*configure_error);
        }
        changed = false;
        return {};
    }
    void post_note(const std::string& note) override { posted->push_back(note); }
};

TEST(SurfaceKeys, OnlyTheNumberedTagComparesNumbers) {
    struct Case {
        SurfaceKey a, b;
        bool equal;
    };
    const Case cases[] = {
        {{2, 0}, {2, 5}, true},
        {{3, 1}, {3, 1}, true},
        {{3, 1}, {3, 2}, false},
        {{2, 1}, {3, 1}, false},
        {{0, 9}, {0, 4}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.tag << "/" << c.a.number;
        if (c.equal) {
            EXPECT_EQ(SurfaceKeyHash{}(c.a), SurfaceKeyHash{}(c.b));
        }
        SurfaceMap map;
        map[c.a] = std::make_shared<PresentSurface>();
        EXPECT_EQ(map.contains(c.b), c.equal);
    }
}

TEST(PreviewCopies, ThePictureIsCentredOnTheSurface) {
    struct Case {
        uint32_t surface_w, surface_h, picture_w, picture_h;
        uint32_t settings_w, settings_h;
        int32_t left, top;
    };
    const Case cases[] = {
        {1920, 1080, 1920, 1080, 1920, 1080, 0, 0},
        {1919, 1080, 1280, 720, 1919, 1080, 319, 180},
        {100, 100, 103, 100, 100, 100, -1, 0},
        {0, 0, 10, 7, 1, 1, -5, -3},
        {0, 0, 0xFFFFFFFFu, 0, 1, 1, -2147483647, 0},
    };
    for (const Case& c : cases) {
        const SurfaceView view = preview_view_settings(
            PreviewView{2, 0, c.picture_w, c.picture_h, c.surface_w, c.surface_h, 0});
        EXPECT_EQ(view.surface_width, c.settings_w);
        EXPECT_EQ(view.surface_height, c.settings_h);
        EXPECT_EQ(view.picture_width, c.picture_w);
        EXPECT_EQ(view.left, c.left) << c.surface_w << " " << c.picture_w;
        EXPECT_EQ(view.top, c.top);
        EXPECT_EQ(view.rect[0], c.left);
        EXPECT_EQ(view.rect[1], c.top);
        EXPECT_EQ(view.rect[2], c.picture_w);
        EXPECT_EQ(view.rect[3], c.picture_h);
        EXPECT_EQ(view.scale_x[0], 1.0);
        EXPECT_EQ(view.scale_y[1], 0.0);
        EXPECT_TRUE(view.placed);
    }
}

TEST(PreviewCopies, CopiesFindTheirSurfaceAndTheFirstMatchingView) {
    SurfaceMap surfaces;
    auto preview = std::make_shared<PresentSurface>();
    auto projector = std::make_shared<PresentSurface>();
    surfaces[{2, 0}] = preview;
    surfaces[{3, 4}] = projector;
    const std::vector<PreviewView> views = {
        {2, 7, 640, 360, 1280, 720, 0}, {2, 8, 100, 100, 100, 100, 0},
        {3, 4, 50, 50, 150, 50, 0}};
    auto a = std::make_shared<gpu::Owned<WGPUTexture>>();
    auto b = std::make_shared<gpu::Owned<WGPUTexture>>();
    auto c = std::make_shared<gpu::Owned<WGPUTexture>>();
    hand_over_preview_copies(surfaces, views,
                             {{SurfaceKey{2, 9}, a}, {SurfaceKey{3, 5}, b}, {SurfaceKey{3, 4}, c}});
    EXPECT_EQ(preview->shared->newest, a);
    EXPECT_EQ(preview->shared->view.left, 320);
    EXPECT_EQ(preview->shared->revision, 1u);
    EXPECT_EQ(projector->shared->newest, c);  // the copy for number 5 found no surface
    EXPECT_EQ(projector->shared->view.left, 50);
    EXPECT_EQ(projector->shared->frames_handed, 1u);

    // The same settings again change nothing; a copy without a view is dropped.
    hand_over_preview_copies(surfaces, views, {{SurfaceKey{2, 0}, b}});
    EXPECT_EQ(preview->shared->revision, 1u);
    EXPECT_EQ(preview->shared->newest, b);
    hand_over_preview_copies(surfaces, {}, {{SurfaceKey{2, 0}, c}});
    EXPECT_EQ(preview->shared->newest, b);
}

TEST(SurfaceNotes, NotedSurfacesAreTakenOutOnceAndTheOthersStay) {
    std::vector<std::string> posted;
    auto surface_with = [&](auto setup) {
        auto surface = std::make_shared<PresentSurface>();
        auto window = std::make_unique<FakeWindow>();
        window->posted = &posted;
        setup(*window);
        surface->window = std::move(window);
        return surface;
    };
    SurfaceMap surfaces;
    surfaces[{2, 0}] = surface_with([](FakeWindow& w) { w.lost = "the driver reset"; });
    surfaces[{3, 1}] = surface_with([](FakeWindow& w) {
        w.changed = true;
        w.configure_error = "no format";
    });
    surfaces[{3, 2}] = surface_with([](FakeWindow& w) { w.changed = true; });
    surfaces[{1, 0}] = std::make_shared<PresentSurface>();

    std::vector<SurfaceNoteEntry> notes = collect_surface_notes(surfaces);
    std::sort(notes.begin(), notes.end(),
              [](const auto& a, const auto& b) { return a.key.tag < b.key.tag; });
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].key, (SurfaceKey{2, 0}));
    EXPECT_EQ(notes[0].note,
              "Device lost: the driver reset; nothing more is presented on that device");
    EXPECT_TRUE(notes[0].surface->shared->done);
    EXPECT_EQ(notes[1].key, (SurfaceKey{3, 1}));
    EXPECT_EQ(notes[1].note, "the window's surface can't be configured: no format");
    EXPECT_EQ(posted, std::vector<std::string>{notes[0].note});
    EXPECT_FALSE(surfaces.contains({2, 0}));
    EXPECT_FALSE(surfaces.contains({3, 1}));
    EXPECT_TRUE(surfaces.contains({3, 2}));
    EXPECT_TRUE(surfaces.contains({1, 0}));
    EXPECT_TRUE(collect_surface_notes(surfaces).empty());

    // A lost surface asked again posts its note only the first time.
    EXPECT_TRUE(surface_note(*notes[0].surface));
    EXPECT_EQ(posted.size(), 1u);
}

TEST(SurfaceStops, AStopIsToldToTheWindowOnceAndEndsTheFrames) {
    std::vector<std::string> posted;
    auto window = std::make_unique<FakeWindow>();
    window->posted = &posted;
    PresentSurface surface;
    surface.window = std::move(window);
    EXPECT_TRUE(stop_surface_presenting(surface, "Device lost: gone"));
    EXPECT_TRUE(surface.shared->done);
    EXPECT_FALSE(stop_surface_presenting(surface, "Device lost: again"));
    EXPECT_EQ(posted, std::vector<std::string>{"Device lost: gone"});
    // A surface stopped on its own loss is not told a second time by the renderer's stop.
    std::vector<std::string> own;
    auto lost = std::make_unique<FakeWindow>();
    lost->lost = "the driver reset";
    lost->posted = &own;
    PresentSurface noted;
    noted.window = std::move(lost);
    ASSERT_TRUE(surface_note(noted));
    EXPECT_FALSE(stop_surface_presenting(noted, "Device lost: retired"));
    EXPECT_EQ(own, std::vector<std::string>{
                       "Device lost: the driver reset; nothing more is presented on that device"});
    // A surface whose window is not made yet is still marked done.
    PresentSurface bare;
    EXPECT_TRUE(stop_surface_presenting(bare, "Device lost: gone"));
    EXPECT_TRUE(bare.shared->done);
}

TEST(SurfaceNotes, ThisSystemHasNoWindowSurfacesYet) {
    auto opened = open_window_surface(0x1234);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "presenting to a window is not available on this system");
}

}  // namespace
}  // namespace tandra::render
