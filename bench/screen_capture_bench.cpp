// One picture of a 1600 x 1000 display taken from an Xvfb the benchmark starts itself: read
// through shared memory, turned into red, green, blue and alpha, the pointer drawn in.

#include <benchmark/benchmark.h>

#include <string>

#include "render/sources/screen_capture/x11_screen_grabber.h"
#include "testing/xvfb_server.h"

namespace {

void GrabADisplay(benchmark::State& state) {
    tandra::testing::XvfbServer server;
    if (server.name().empty()) {
        state.SkipWithError("Xvfb did not start (is the xvfb package installed?)");
        return;
    }
    tandra::render::CaptureSpec spec;
    spec.target = std::string("screen");
    spec.cursor = state.range(0) != 0;
    auto grabber = tandra::render::open_x11_grabber(spec, server.name());
    if (!grabber) {
        state.SkipWithError(grabber.error().text.c_str());
        return;
    }
    for (auto _ : state) {
        auto picture = (*grabber)->grab();
        benchmark::DoNotOptimize(picture);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GrabADisplay)->Arg(0)->Arg(1)->ArgName("pointer")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
