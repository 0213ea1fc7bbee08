// How often the program clock composes the studio's window over an idle show of a colour and a
// text, alone, with a looping WAV of sound alone on air beside them (background music), and with
// a looping video there instead: the real clock and GPU renderer, with the renderer's own media
// feeds, presenting a 1280 x 720 canvas at 60 frames a second into a window of an Xvfb the
// benchmark starts itself. Once the show has settled (the window shown, the file opened), it
// counts over the given seconds:
// - "draws_per_100_ticks": the window's compositions per 100 ticks of the clock;
// - "core_percent": the process's processor time as a share of one core (the card's threads,
//   Mesa's llvmpipe on a machine without one, among it);
// - "music_heard_s": the seconds of the file's sound that reached the source sound board.
// A line per show gives the figures in words as well.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/surface_binds.h"
#include "media/capture/source_sound_board.h"
#include "media/test_media/test_media.h"
#include "media/test_tones/test_tones.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "testing/poll_until.h"

#include "testing/x11_test_display.h"  // last: Xlib's macros

namespace {

using namespace tandra;
using namespace tandra::testing;

constexpr uint32_t width = 1280;
constexpr uint32_t height = 720;

enum class Third : int64_t { none = 0, music = 1, video = 2 };

const char* show_name(Third third) {
    switch (third) {
        case Third::none:
            return "a colour and a text";
        case Third::music:
            return "a colour, a text and a looping WAV";
        case Third::video:
            return "a colour, a text and a looping video";
    }
    return "";
}

std::shared_ptr<const ModelState> show_of(Third third, const std::filesystem::path& folder,
                                          Uuid& media) {
    ModelState state = new_collection(width, height, 60, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid colour = add_source(state, "Backdrop", "tandra.color");
    set_source_property(state, colour, "color", Value(Rgba{0.15, 0.2, 0.35, 1}));
    add_layer(state, scene, item_contents::Source{colour});
    const Uuid text = add_source(state, "Title", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{"Back in five minutes"}));
    set_source_property(state, text, "size", Value(0.1));
    set_source_property(state, text, "color", Value(Rgba{1, 1, 1, 1}));
    add_layer(state, scene, item_contents::Source{text});
    if (third != Third::none) {
        std::filesystem::path file;
        if (third == Third::music) {
            file = folder / "music.wav";
            write_test_tone(file, {.rate = 48000, .channels = 2, .seconds = 3});
        } else {
            file = folder / "video.mkv";
            write_test_media(file, {.width = 320, .height = 180, .frames = 75});
        }
        media = add_source(state, "Media", "tandra.media");
        set_source_property(state, media, "file", Value(PropertyPath{file.string()}));
        set_source_property(state, media, "loop", Value(true));
        add_layer(state, scene, item_contents::Source{media});
    }
    return std::make_shared<const ModelState>(std::move(state));
}

double process_cpu_s() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The frames of sound that reached the board under the media source's id.
class HeardFrames {
  public:
    explicit HeardFrames(const Uuid& source)
        : source_(source),
          token_(install_source_sound_receiver([this](const Uuid& from, std::span<const float> b) {
              if (from == source_) {
                  std::scoped_lock hold(lock_);
                  frames_ += b.size() / 2;
              }
          })) {}
    ~HeardFrames() { remove_source_sound_receiver(token_); }
    HeardFrames(const HeardFrames&) = delete;
    HeardFrames& operator=(const HeardFrames&) = delete;
    uint64_t frames() {
        std::scoped_lock hold(lock_);
        return frames_;
    }

  private:
    Uuid source_;
    std::mutex lock_;
    uint64_t frames_ = 0;
    uint64_t token_;  // last: the receiver uses the fields above
};

// One display for the program's runs: the GPU library's EGL presents to the first display a
// process opened, and fails on another opened after it was closed.
Display* bench_display() {
    static const auto x11 = std::make_unique<X11PresentDisplay>();
    return x11->display();
}

void BM_IdleShow(benchmark::State& state) {
    const auto third = static_cast<Third>(state.range(0));
    const auto seconds = std::chrono::seconds(state.range(1));
    Display* display = bench_display();
    if (display == nullptr) {
        state.SkipWithError(X11PresentDisplay::missing().c_str());
        return;
    }
    TestFolder folder;
    Uuid media;
    const std::shared_ptr<const ModelState> show = show_of(third, folder.path(), media);
    HeardFrames heard(media);
    for (auto _ : state) {
        X11TestWindow window(display, width, height);
        auto feed = std::make_shared<clock::ModelClockFeed>(1, [show] { return show; });
        auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
            render::RendererSetup quiet;
            quiet.print = [](std::string_view) {};
            const clock::ProgramPhaseParts parts{render::lay_out_with_pictures,
                                                 render::filter_pass_at,
                                                 render::text_engine_services({})};
            return clock::make_gpu_program_renderer(
                quiet, clock::program_phases(parts, {}, [](const Source& source) {
                    return clock::open_live_feed(source);
                }));
        });
        handle->state->log = [](std::string_view) {};
        (void)renderer_want(handle.get(), feed, 0, width, height);
        if (surface_bind(handle.get(), 0, window.id(), display, width, height) != 0 ||
            !poll_until([&] { return renderer_want(handle.get(), feed, 0, width, height) == 0; })) {
            state.SkipWithError("the window was never shown");
            free_renderer_handle(std::move(handle));
            return;
        }
        // The file opened and the first pictures shown.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto stats = [&] {
            const auto held = handle->state->stats.strict();
            return std::pair<uint64_t, uint64_t>{held->ticks, held->preview_draws};
        };
        const auto before = stats();
        const uint64_t heard_before = heard.frames();
        const double cpu_before = process_cpu_s();
        const auto wall_before = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(seconds);
        const double cpu_s = process_cpu_s() - cpu_before;
        const double wall_s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        const auto after = stats();
        const uint64_t ticks = after.first - before.first;
        const uint64_t draws = after.second - before.second;
        const double heard_s = static_cast<double>(heard.frames() - heard_before) / 48000;
        (void)surface_bind(handle.get(), 0, 0, nullptr, 0, 0);
        free_renderer_handle(std::move(handle));

        state.counters["draws_per_100_ticks"] =
            ticks > 0 ? 100.0 * static_cast<double>(draws) / static_cast<double>(ticks) : -1;
        state.counters["core_percent"] = 100 * cpu_s / wall_s;
        state.counters["music_heard_s"] = heard_s;
        std::fprintf(stderr,
                     "idle-music: %s: the window composed %llu times in %llu ticks, %.1f %% of a "
                     "core, %.2f s of music heard in %.2f s\n",
                     show_name(third), static_cast<unsigned long long>(draws),
                     static_cast<unsigned long long>(ticks), 100 * cpu_s / wall_s, heard_s, wall_s);
    }
}
// The show, and the seconds counted.
BENCHMARK(BM_IdleShow)
    ->Args({static_cast<int64_t>(Third::none), 5})
    ->Args({static_cast<int64_t>(Third::music), 5})
    ->Args({static_cast<int64_t>(Third::video), 5})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
