// The renderer's reports as the window thread and a job thread (the status bar's) get them, with
// the program clock between its ticks (a thread running the posted jobs, as the clock does
// between two ticks) and with the clock held inside a tick (the renderer's lock held, as by a
// clock starved of the processor). The window thread's answer takes the same short time either
// way; a job thread's waits its patience (here 50 ms) for a held clock and no longer. Also one
// take of a lock the clock holds for its ticks, free, on the window thread and elsewhere.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "base/window_thread.h"
#include "clock/renderer/renderer_stats.h"
#include "clock/renderer_jobs.h"
#include "render/frame/statistics/render_reporting.h"

namespace {

using namespace tandra;

class ReportingRenderer final : public clock::ProgramRenderer, public render::RenderReporting {
  public:
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("nothing drawn");
    }
    render::RenderReport take_render_report() override {
        render::RenderReport report;
        report.frames = 1;
        report.window_s = 1;
        return report;
    }
};

// The clock's side: runs the posted jobs every millisecond, or holds the renderer's lock.
class ClockSide {
  public:
    ClockSide(clock::ClockShared& shared, bool held) {
        thread_ = std::jthread([&shared, held](std::stop_token stop) {
            if (held) {
                auto renderer = shared.renderer_slot.lenient();
                while (!stop.stop_requested()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return;
            }
            while (!stop.stop_requested()) {
                clock::run_renderer_jobs(shared);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

  private:
    std::jthread thread_;
};

void reports(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    const bool held = state.range(1) != 0;
    clock::ClockShared shared;
    *shared.renderer_slot.lenient() = std::make_unique<ReportingRenderer>();
    ClockSide side(shared, held);
    std::jthread asker([&] {
        if (window) {
            mark_window_thread();
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(renderer_stats(shared, std::chrono::milliseconds(50)));
            benchmark::DoNotOptimize(pipeline_stats(shared, std::chrono::milliseconds(50)));
        }
    });
    asker.join();
    state.SetLabel(std::string(window ? "window thread" : "job thread") +
                   (held ? ", clock held in its tick" : ", clock between ticks"));
}
BENCHMARK(reports)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Args({0, 1})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

void tick_lock_take(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    NamedLock<int> lock("renderer", held_for_ticks);
    std::jthread taker([&] {
        if (window) {
            mark_window_thread();
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(*lock.lenient());
        }
    });
    taker.join();
    state.SetLabel(window ? "window thread" : "other thread");
}
BENCHMARK(tick_lock_take)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
