// The clock's ticks with windows bound: the renderer is handed the bound windows each tick (also
// without a collection, so unbound windows are let go), its reports become the states the front
// end reads, a picture that reached a window calls the frame callback, and a main preview shown
// in its window takes no mailbox picture.

#include "clock/windows/window_presents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "clock/windows/surface_presence.h"
#include "clock/windows/window_redraw.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::FakeFeed;
using testing::FakeTickClock;
using testing::fresh_pacing;

void* const display = reinterpret_cast<void*>(0x51);

// Draws a flat picture and presents into every bound window, reporting as told.
class WindowRenderer final : public ProgramRenderer {
  public:
    Result<DrawnFrame> draw_program(const TickSnapshot&, int64_t, uint32_t width,
                                    uint32_t height) override {
        ++draws;
        DrawnFrame frame;
        frame.width = width;
        frame.height = height;
        frame.stride = uint64_t{width} * 4;
        frame.pixels.assign(frame.stride * height, 9);
        return frame;
    }
    std::vector<WindowReport> present_windows(const TickSnapshot& snapshot, int64_t,
                                              const std::vector<BoundWindow>& windows) override {
        handed.push_back(windows);
        snapshots_with_model.push_back(snapshot.canvas.has_value());
        std::vector<WindowReport> reports;
        for (const BoundWindow& window : windows) {
            WindowReport report;
            report.surface = window.surface;
            report.generation = window.generation;
            report.presence.error = failure;
            report.presence.presented = !failure;
            report.drew = !failure && shows && (!composes_when_due || window.picture_due);
            report.still_moving = report.drew && moving;
            if (report.drew) {
                ++composed;
            }
            if (makes_presenters && !made.contains(window.generation)) {
                made.insert(window.generation);
                if (open_failure) {
                    report.open_failure = open_failure;
                } else {
                    report.retire = [] {};
                }
            }
            reports.push_back(std::move(report));
        }
        return reports;
    }
    std::optional<std::string> take_projector_failure() override {
        return std::exchange(projector_failure, std::nullopt);
    }

    std::vector<std::vector<BoundWindow>> handed;
    std::vector<bool> snapshots_with_model;
    std::optional<std::string> failure;
    bool shows = true;  // a picture reaches the windows
    int draws = 0;
    // Reports a presenter made (or, with `open_failure`, refused) once per bound window.
    bool makes_presenters = false;
    std::optional<std::string> open_failure;
    std::set<uint64_t> made;
    std::optional<std::string> projector_failure;  // a projector's drawing in the presents
    // As the GPU renderer does: a window is composed only on the ticks that mark it due.
    bool composes_when_due = false;
    bool moving = false;  // what the windows show still runs a transition
    int composed = 0;     // pictures composed into windows
};

struct WindowRig {
    WindowRig() {
        shared.log = [](std::string_view) {};
        shared.cpu_frames = true;
        auto made = std::make_unique<WindowRenderer>();
        renderer = made.get();
        *shared.renderer_slot.lenient() = std::move(made);
        *shared.callback.strict() = {[](void* c) { ++*static_cast<int*>(c); }, &callbacks};
    }
    void tick() {
        ClockPacing pacing = fresh_pacing(clock);
        run_clock_tick(shared, pacing, clock);
    }
    int state(uint32_t surface) {
        return surface_state_number(*shared.surface_presences.strict(), surface);
    }

    ClockShared shared;
    FakeTickClock clock;
    WindowRenderer* renderer = nullptr;
    std::shared_ptr<FakeFeed> feed = std::make_shared<FakeFeed>();
    int callbacks = 0;
};

TEST(WindowPresents, ABoundWindowIsPresentedEachTickAndTakesTheMainPreviewsMailboxWant) {
    WindowRig rig;
    feed_and_want_main(rig.shared, rig.feed, 64, 36);
    rig.shared.surface_bindings.bind(0, display, 0x400001, 320, 180);
    rig.tick();
    ASSERT_EQ(rig.renderer->handed.size(), 1u);
    ASSERT_EQ(rig.renderer->handed[0].size(), 1u);
    EXPECT_EQ(rig.renderer->handed[0][0].window, 0x400001u);
    EXPECT_EQ(rig.renderer->handed[0][0].width, 320u);
    EXPECT_EQ(rig.state(0), 1);
    // The first tick drew the mailbox picture before the window's report came in; from then on
    // the window shows the main preview and nothing is drawn for the mailbox, even for a new
    // picture. Each picture handed to the window calls the frame callback.
    const int draws = rig.renderer->draws;
    int callbacks = rig.callbacks;
    rig.feed->snapshot.program_marker = 8;
    rig.tick();
    EXPECT_EQ(rig.renderer->draws, draws);
    EXPECT_EQ(rig.callbacks, callbacks + 1);

    // A failed window gives the main preview back to the mailbox.
    rig.renderer->failure = "Device lost: the card went; nothing more is presented on that device";
    rig.tick();
    EXPECT_EQ(rig.state(0), -1);
    callbacks = rig.callbacks;
    rig.tick();
    EXPECT_EQ(rig.renderer->draws, draws + 1);
    EXPECT_EQ(rig.callbacks, callbacks + 1);  // the mailbox picture's
}

// A projector that failed to draw while the windows were served leaves its text as the clock's
// last render error, replacing an older one.
TEST(WindowPresents, AProjectorsFailedDrawingIsTheClocksLastRenderError) {
    WindowRig rig;
    feed_and_want_main(rig.shared, rig.feed, 64, 36);
    *rig.shared.error_text.strict() = "an older failure";
    rig.renderer->projector_failure = "the graphics card is out of memory";
    rig.tick();
    EXPECT_EQ(*rig.shared.error_text.strict(), "the graphics card is out of memory");
    *rig.shared.error_text.strict() = "";
    rig.tick();
    EXPECT_EQ(*rig.shared.error_text.strict(), "") << "each failure is told once";
}

TEST(WindowPresents, WithoutACollectionWindowsAreStillHandedOverSoUnboundOnesGo) {
    WindowRig rig;
    rig.shared.surface_bindings.bind(0, display, 0x400001, 320, 180);
    rig.tick();
    rig.shared.surface_bindings.unbind(0, std::chrono::milliseconds(0));
    rig.tick();
    ASSERT_EQ(rig.renderer->handed.size(), 2u);
    EXPECT_FALSE(rig.renderer->snapshots_with_model[0]);
    EXPECT_TRUE(rig.renderer->handed[1].empty());
    EXPECT_EQ(rig.state(0), 0);
}

TEST(WindowPresents, StatesBeforeAndWithoutAPresenter) {
    struct Row {
        const char* name;
        bool renderer;
        std::string start_failure;
        bool renderer_presents;
        int state;
    };
    const Row rows[] = {
        {"the renderer still starting", false, "", false, 2},
        {"the renderer could not be made", false, "no adapter", false, -1},
        {"a renderer that presents into no window", true, "", false, -1},
    };
    FakeTickClock fake_clock;
    for (const Row& row : rows) {
        ClockShared shared;
        shared.log = [](std::string_view) {};
        if (row.renderer) {
            *shared.renderer_slot.lenient() = std::make_unique<testing::FakeRenderer>(fake_clock);
        }
        *shared.start_failure.lenient() = row.start_failure;
        shared.surface_bindings.bind(1, display, 0x400001, 64, 36);
        present_bound_windows(shared, TickSnapshot{}, 0);
        EXPECT_EQ(surface_state_number(*shared.surface_presences.strict(), 1), row.state)
            << row.name;
        if (row.state == -1) {
            const SurfacePresence* presence = find_presence(
                *shared.surface_presences.strict(), SurfaceKey{SurfaceKey::Kind::Vertical, 0});
            ASSERT_NE(presence, nullptr);
            EXPECT_EQ(*presence->error,
                      row.renderer ? std::string(no_window_presenting) : row.start_failure);
        }
    }
}

// A window's presenter being made, or failing to be made, is told once on standard error, by the
// preview's name and the window's size or the renderer's reason.
TEST(WindowPresents, APresenterMadeOrRefusedIsToldOncePerBoundWindow) {
    struct Case {
        const char* name;
        uint32_t surface;
        std::optional<std::string> open_failure;
        std::string line;
    };
    const Case cases[] = {
        {"main preview", 0, std::nullopt,
         "[present] the Main preview is drawn on the graphics card (320x180)\n"},
        {"studio preview", 2, std::nullopt,
         "[present] the Studio preview is drawn on the graphics card (320x180)\n"},
        {"projector refused", 1003, "the window has no surface",
         "[present] the Projector(3) preview can't be drawn on the graphics card (the window has "
         "no surface); drawn as before\n"},
    };
    for (const Case& c : cases) {
        WindowRig rig;
        std::vector<std::string> lines;
        rig.shared.log = [&](std::string_view line) { lines.emplace_back(line); };
        rig.renderer->makes_presenters = true;
        rig.renderer->open_failure = c.open_failure;
        rig.shared.surface_bindings.bind(c.surface, display, 0x400001, 320, 180);
        rig.tick();
        rig.tick();
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.name;

        // A window bound anew (another native window) gets its own presenter and its own line.
        rig.shared.surface_bindings.bind(c.surface, display, 0x400002, 320, 180);
        rig.tick();
        EXPECT_EQ(lines, (std::vector<std::string>{c.line, c.line})) << c.name;
    }
}

std::optional<FrameSize> presented_size(ClockShared& shared, PreviewKey key) {
    const std::optional<PresentedPicture> last = shared.presented.strict()->at(size_t(key));
    return last ? std::optional(FrameSize{last->width, last->height}) : std::nullopt;
}

// What reached a preview's window is what the front end's want is answered from: kept at the
// size shown, and forgotten once the window can no longer be showing it.
TEST(WindowPresents, WhatAWindowWasShownIsKeptBySizeUntilTheWindowCanNoLongerShowIt) {
    struct Case {
        const char* name;
        std::function<void(WindowRig&)> then;
        std::optional<FrameSize> presented;
    };
    const Case cases[] = {
        {"shown", [](WindowRig&) {}, FrameSize{320, 180}},
        {"resized and shown again",
         [](WindowRig& rig) {
             rig.shared.surface_bindings.bind(0, display, 0x400001, 640, 360);
             rig.tick();
         },
         FrameSize{640, 360}},
        {"resized, nothing shown yet at the new size",
         [](WindowRig& rig) {
             rig.renderer->shows = false;
             rig.shared.surface_bindings.bind(0, display, 0x400001, 640, 360);
             rig.tick();
         },
         FrameSize{320, 180}},
        {"unbound",
         [](WindowRig& rig) {
             rig.shared.surface_bindings.unbind(0, std::chrono::milliseconds(0));
             rig.tick();
         },
         std::nullopt},
        {"another window bound, nothing shown in it yet",
         [](WindowRig& rig) {
             rig.renderer->shows = false;
             rig.shared.surface_bindings.bind(0, display, 0x400002, 320, 180);
             rig.tick();
         },
         std::nullopt},
        {"its presenter failed",
         [](WindowRig& rig) {
             rig.renderer->failure = "Device lost: the card went";
             rig.tick();
         },
         std::nullopt},
        {"another collection linked",
         [](WindowRig& rig) {
             auto other = std::make_shared<FakeFeed>();
             other->generation_value = 2;
             feed_and_want_main(rig.shared, other, 320, 180);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        feed_and_want_main(rig.shared, rig.feed, 320, 180);
        rig.shared.surface_bindings.bind(0, display, 0x400001, 320, 180);
        rig.tick();
        ASSERT_EQ(presented_size(rig.shared, PreviewKey::Main), (FrameSize{320, 180}));
        EXPECT_EQ(rig.shared.presented.strict()->at(0)->program_marker, 7u);
        c.then(rig);
        EXPECT_EQ(presented_size(rig.shared, PreviewKey::Main), c.presented);
        EXPECT_EQ(presented_at_size(rig.shared, PreviewKey::Main, 320, 180),
                  c.presented == FrameSize(320, 180));
    }
}

TEST(WindowPresents, EndingTheVerticalWantForgetsItsWindowsPictureAndTheStudioKeepsIts) {
    WindowRig rig;
    feed_and_want_main(rig.shared, rig.feed, 64, 36);
    rig.shared.surface_bindings.bind(1, display, 0x400001, 36, 64);
    rig.shared.surface_bindings.bind(2, display, 0x400002, 64, 36);
    rig.tick();
    ASSERT_TRUE(presented_at_size(rig.shared, PreviewKey::Vertical, 36, 64));
    ASSERT_TRUE(presented_at_size(rig.shared, PreviewKey::Studio, 64, 36));
    set_want(rig.shared, PreviewKey::Vertical, 0, 0);
    set_want(rig.shared, PreviewKey::Studio, 0, 0);
    EXPECT_FALSE(presented_at_size(rig.shared, PreviewKey::Vertical, 36, 64));
    EXPECT_TRUE(presented_at_size(rig.shared, PreviewKey::Studio, 64, 36));
}

// A callback that is running when the front end clears it: the setter waits for it, so the
// front end may destroy the callback's context as soon as the setter returns.
TEST(WindowPresents, ClearingTheFrameCallbackWaitsForARunningCall) {
    ClockShared shared;
    struct Context {
        std::atomic<bool> inside{false};
        std::atomic<bool> cleared{false};
        std::atomic<bool> cleared_while_inside{false};
        ClockShared* shared = nullptr;
        std::thread clearer;
    } context;
    context.shared = &shared;
    *shared.callback.strict() = {[](void* c) {
                                     auto& ctx = *static_cast<Context*>(c);
                                     ctx.inside = true;
                                     ctx.clearer = std::thread([&ctx] {
                                         *ctx.shared->callback.strict() = {};
                                         ctx.cleared = true;
                                     });
                                     // Give a setter that does not wait every chance to return.
                                     for (int i = 0; i < 200 && !ctx.cleared; ++i) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                     }
                                     ctx.cleared_while_inside = ctx.cleared.load();
                                     ctx.inside = false;
                                 },
                                 &context};
    call_frame_callback(shared);
    context.clearer.join();
    EXPECT_FALSE(context.cleared_while_inside.load());
    EXPECT_TRUE(context.cleared.load());
    EXPECT_EQ(shared.callback.strict()->function, nullptr);
}

}  // namespace
}  // namespace tandra::clock

namespace tandra::clock {
namespace {

// An unchanging scene costs one composition: tick after tick the window keeps its picture, until
// something it shows changes, which is composed exactly once more.
TEST(WindowPresents, AnUnchangingSceneIsComposedOnceAndEachChangeOnceMore) {
    WindowRig rig;
    rig.renderer->composes_when_due = true;
    feed_and_want_main(rig.shared, rig.feed, 64, 36);
    rig.feed->snapshot.program_marker = 3;
    rig.shared.surface_bindings.bind(0, display, 0x400001, 320, 180);
    rig.tick();
    ASSERT_EQ(rig.renderer->composed, 1);
    const int callbacks = rig.callbacks;
    for (int i = 0; i < 120; ++i) {
        rig.tick();
    }
    EXPECT_EQ(rig.renderer->composed, 1);
    EXPECT_EQ(rig.callbacks, callbacks) << "no new picture reached the window";
    EXPECT_EQ(rig.renderer->handed.size(), 121u) << "the window is still handed over each tick";

    rig.feed->snapshot.program_marker = 4;  // an edit
    for (int i = 0; i < 30; ++i) {
        rig.tick();
    }
    EXPECT_EQ(rig.renderer->composed, 2);
    EXPECT_EQ(rig.callbacks, callbacks + 1);

    rig.shared.surface_bindings.wake(0);  // the front end asks for the picture again
    for (int i = 0; i < 30; ++i) {
        rig.tick();
    }
    EXPECT_EQ(rig.renderer->composed, 3);

    rig.shared.surface_bindings.bind(0, display, 0x400001, 400, 225);  // the window resized
    for (int i = 0; i < 30; ++i) {
        rig.tick();
    }
    EXPECT_EQ(rig.renderer->composed, 4);
}

// A picture that changes by itself is composed on every tick it moves, and once it stops the
// window is left alone again.
TEST(WindowPresents, AMovingPictureIsComposedEachTickWhileItMoves) {
    WindowRig rig;
    rig.renderer->composes_when_due = true;
    feed_and_want_main(rig.shared, rig.feed, 64, 36);
    rig.shared.surface_bindings.bind(1, display, 0x400002, 90, 160);
    rig.tick();
    ASSERT_EQ(rig.renderer->composed, 1);
    rig.feed->snapshot.animating = true;
    for (int i = 0; i < 10; ++i) {
        rig.tick();
    }
    EXPECT_EQ(rig.renderer->composed, 11);
    rig.feed->snapshot.animating = false;
    // An edit starts a transition of the window's own pass: while it runs, each tick after a
    // picture of it is composed too.
    rig.feed->snapshot.program_marker += 1;
    rig.renderer->moving = true;
    for (int i = 0; i < 10; ++i) {
        rig.tick();
    }
    EXPECT_EQ(rig.renderer->composed, 21);
    rig.renderer->moving = false;
    for (int i = 0; i < 10; ++i) {
        rig.tick();
    }
    EXPECT_EQ(rig.renderer->composed, 22) << "the last moving picture is followed by one settled";
}

TEST(WindowPresents, WhenAWindowsPictureIsDue) {
    BoundWindow window;
    window.width = 320;
    window.height = 180;
    window.generation = 7;
    const PresentedPicture shown{320, 180, 5, 7};
    struct Row {
        const char* name;
        bool wake;
        std::optional<PresentedPicture> last;
        uint64_t marker;
        bool animating;
        bool due;
    };
    const Row rows[] = {
        {"nothing changed", false, shown, 5, false, false},
        {"never shown", false, std::nullopt, 5, false, true},
        {"another collection", false, shown, 6, false, true},
        {"moving by itself", false, shown, 5, true, true},
        {"asked again", true, shown, 5, false, true},
        {"bound anew", false, PresentedPicture{320, 180, 5, 6}, 5, false, true},
        {"another width", false, PresentedPicture{321, 180, 5, 7}, 5, false, true},
        {"another height", false, PresentedPicture{320, 179, 5, 7}, 5, false, true},
        {"shown while moving", false, PresentedPicture{320, 180, moving_window_marker, 7},
         moving_window_marker, false, true},
    };
    for (const Row& row : rows) {
        window.wake = row.wake;
        EXPECT_EQ(window_picture_due(window, row.last, row.marker, row.animating), row.due)
            << row.name;
    }
}

}  // namespace
}  // namespace tandra::clock
