// The real program clock and the GPU renderer presenting a text's program into a window of an
// Xvfb this test starts itself: once the window shows the text and once it shows the text edited,
// the clock goes on ticking but composes the window no more, with background music (a looping
// file of sound alone) on air as without it, the music heard all the while; pointed at a video,
// that layer keeps the window composing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/surface_binds.h"
#include "media/test_media/test_media.h"
#include "media/test_tones/test_tones.h"
#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "render/frame/program/tests/frames/sound_listener.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/poll_until.h"

#include "testing/x11_test_display.h"  // last: Xlib's macros

namespace tandra {
namespace {

using namespace tandra::testing;

constexpr uint32_t width = 160;
constexpr uint32_t height = 90;
// Ticks of the clock (30 a second) without a window composed that count as quiet: a window
// drawn at the canvas rate is composed on every one of them.
constexpr uint64_t quiet_ticks = 30;

// The collection the clock's model link shows, changed by the test as an edit would change it.
class EditedText {
  public:
    EditedText() {
        ModelState state = new_collection(width, height, 30, "Scene");
        text_ = add_source(state, "Words", "tandra.text");
        set_source_property(state, text_, "text", Value(PropertyText{"Hello"}));
        set_source_property(state, text_, "font_family", Value(PropertyText{"DejaVu Sans"}));
        set_source_property(state, text_, "size", Value(0.4));
        set_source_property(state, text_, "color", Value(Rgba{1, 1, 1, 1}));
        add_layer(state, state.program.begin()->second, item_contents::Source{text_});
        shown_ = std::make_shared<const ModelState>(std::move(state));
    }
    std::shared_ptr<const ModelState> shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    // The text's words replaced, in a new revision.
    void edit(const std::string& words) {
        edit_with([&](ModelState& next) {
            set_source_property(next, text_, "text", Value(PropertyText{words}));
        });
    }
    // Any other change, in a new revision.
    void edit_with(const std::function<void(ModelState&)>& change) {
        std::lock_guard lock(mutex_);
        ModelState next = *shown_;
        change(next);
        next.rev += 1;
        shown_ = std::make_shared<const ModelState>(std::move(next));
    }

  private:
    mutable std::mutex mutex_;
    Uuid text_;
    std::shared_ptr<const ModelState> shown_;
};

uint64_t window_draws(TandraRenderer* handle) {
    return handle->state->stats.strict()->preview_draws;
}
uint64_t ticks(TandraRenderer* handle) {
    return handle->state->stats.strict()->ticks;
}

// Waits until the clock ran `quiet_ticks` ticks in a row without composing a window; a window
// composed on every tick keeps it waiting until only a hang would.
bool quiet(TandraRenderer* handle) {
    uint64_t draws = window_draws(handle);
    uint64_t since = ticks(handle);
    return poll_until([&] {
        const uint64_t now_draws = window_draws(handle);
        const uint64_t now_ticks = ticks(handle);
        if (now_draws != draws) {
            draws = now_draws;
            since = now_ticks;
            return false;
        }
        return now_ticks - since >= quiet_ticks;
    });
}

// One display for the file's tests: the GPU library's EGL presents to the first display a
// process opened, and fails on another opened after it was closed.
class WindowQuietAfterEdit : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { x11_ = std::make_unique<X11PresentDisplay>(); }
    static void TearDownTestSuite() { x11_.reset(); }
    static inline std::unique_ptr<X11PresentDisplay> x11_;
};

TEST_F(WindowQuietAfterEdit, AnEditedTextIsComposedOnceAndTheWindowFallsQuiet) {
    Display* display = x11_->display();
    ASSERT_NE(display, nullptr) << X11PresentDisplay::missing();
    X11TestWindow window(display, width, height);
    auto text = std::make_shared<EditedText>();
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [text] { return text->shown(); });
    const clock::ProgramPhaseParts parts = frame_testing::own_parts();
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [parts] {
        render::RendererSetup quiet_setup;
        quiet_setup.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(quiet_setup, clock::program_phases(parts));
    });
    handle->state->log = [](std::string_view) {};
    EXPECT_EQ(renderer_want(handle.get(), feed, 0, width, height), 1);
    ASSERT_EQ(surface_bind(handle.get(), 0, window.id(), display, width, height), 0);
    const auto shown_now = [&] {
        return poll_until([&] { return renderer_want(handle.get(), feed, 0, width, height) == 0; });
    };
    ASSERT_TRUE(shown_now()) << "last drawing: " << *handle->state->error_text.strict();
    EXPECT_TRUE(quiet(handle.get())) << "composed " << window_draws(handle.get()) << " times in "
                                     << ticks(handle.get()) << " ticks";

    for (const char* words : {"Hello again", "Goodbye"}) {
        SCOPED_TRACE(words);
        const uint64_t before = window_draws(handle.get());
        text->edit(words);
        // The edit reaches the window.
        ASSERT_TRUE(poll_until([&] { return window_draws(handle.get()) > before; }))
            << "last drawing: " << *handle->state->error_text.strict();
        ASSERT_TRUE(shown_now()) << "last drawing: " << *handle->state->error_text.strict();
        EXPECT_TRUE(quiet(handle.get())) << "composed " << window_draws(handle.get())
                                         << " times in " << ticks(handle.get()) << " ticks";
    }
    ASSERT_EQ(surface_bind(handle.get(), 0, 0, nullptr, 0, 0), 0);
    free_renderer_handle(std::move(handle));
}

// Background music under the text: the clock steps its source on every tick, so the music is
// heard, and composes the window only for the edits, as without it. The same layer pointed at a
// video is composed on every tick.
TEST_F(WindowQuietAfterEdit, BackgroundMusicIsHeardWhileTheWindowFallsQuiet) {
    Display* display = x11_->display();
    ASSERT_NE(display, nullptr) << X11PresentDisplay::missing();
    X11TestWindow window(display, width, height);
    TestFolder folder;
    const auto tone = folder.path() / "tone.wav";
    write_test_tone(tone, {.rate = 48000, .channels = 2, .seconds = 1});
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, {.frames = 50});
    auto show = std::make_shared<EditedText>();
    Uuid music;
    show->edit_with([&](ModelState& next) {
        music = add_source(next, "Music", "tandra.media");
        set_source_property(next, music, "file", Value(PropertyPath{tone.string()}));
        set_source_property(next, music, "loop", Value(true));
        add_layer(next, next.program.begin()->second, item_contents::Source{music});
    });
    SoundListener listener(music);
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [show] { return show->shown(); });
    const clock::ProgramPhaseParts parts = frame_testing::own_parts();
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [parts] {
        render::RendererSetup quiet_setup;
        quiet_setup.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(
            quiet_setup, clock::program_phases(
                             parts, {}, [](const Source& s) { return clock::open_live_feed(s); }));
    });
    handle->state->log = [](std::string_view) {};
    EXPECT_EQ(renderer_want(handle.get(), feed, 0, width, height), 1);
    ASSERT_EQ(surface_bind(handle.get(), 0, window.id(), display, width, height), 0);
    const auto shown_now = [&] {
        return poll_until([&] { return renderer_want(handle.get(), feed, 0, width, height) == 0; });
    };
    ASSERT_TRUE(shown_now()) << "last drawing: " << *handle->state->error_text.strict();
    EXPECT_TRUE(quiet(handle.get())) << "composed " << window_draws(handle.get()) << " times in "
                                     << ticks(handle.get()) << " ticks";

    // A second of the music heard, and the window not composed for it.
    const uint64_t draws = window_draws(handle.get());
    const size_t heard = listener.frames();
    EXPECT_TRUE(poll_until([&] { return listener.frames() - heard >= 48000; }))
        << listener.frames() - heard << " frames heard";
    EXPECT_EQ(window_draws(handle.get()), draws);
    EXPECT_EQ(listener.others(), 0);

    const uint64_t before = window_draws(handle.get());
    show->edit("Hello again");
    ASSERT_TRUE(poll_until([&] { return window_draws(handle.get()) > before; }))
        << "last drawing: " << *handle->state->error_text.strict();
    ASSERT_TRUE(shown_now()) << "last drawing: " << *handle->state->error_text.strict();
    EXPECT_TRUE(quiet(handle.get())) << "composed " << window_draws(handle.get()) << " times in "
                                     << ticks(handle.get()) << " ticks";

    // Pointed at a video, the layer is composed tick after tick, as no edit alone would be.
    const uint64_t still = window_draws(handle.get());
    show->edit_with([&](ModelState& next) {
        set_source_property(next, music, "file", Value(PropertyPath{clip.string()}));
    });
    EXPECT_TRUE(poll_until([&] { return window_draws(handle.get()) >= still + quiet_ticks; }))
        << "composed " << window_draws(handle.get()) - still << " times since";
    ASSERT_EQ(surface_bind(handle.get(), 0, 0, nullptr, 0, 0), 0);
    free_renderer_handle(std::move(handle));
}

}  // namespace
}  // namespace tandra
