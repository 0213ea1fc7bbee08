// The NDI sender's hand-off as the program clock makes it: one 1920 x 1080 NV12 picture offered
// to a sender of the stand-in runtime. The offer only queues the picture (or drops it when one
// still waits); the runtime's send runs on the sender's own thread.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "output/ndi/ndi_send_calls.h"
#include "output/ndi/ndi_sender.h"

namespace {

void HandAPictureToTheSender(benchmark::State& state) {
    auto calls = tandra::ndi::load_ndi_send_calls(TANDRA_NDI_STAND_IN);
    if (!calls) {
        state.SkipWithError(calls.error().c_str());
        return;
    }
    auto sender = tandra::ndi::NdiSender::create(*calls, "Bench");
    if (!sender) {
        state.SkipWithError(sender.error().c_str());
        return;
    }
    tandra::ndi::NdiVideoFrame frame;
    frame.width = 1920;
    frame.height = 1080;
    frame.format = tandra::ndi::NdiPixelFormat::nv12;
    frame.data = std::make_shared<const std::vector<uint8_t>>(
        tandra::ndi::ndi_frame_length(frame.width, frame.height, frame.format));
    int64_t queued = 0;
    for (auto _ : state) {
        queued += (*sender)->send_video(frame) ? 1 : 0;
    }
    state.counters["queued"] = benchmark::Counter(double(queued));
    state.counters["dropped"] = benchmark::Counter(double((*sender)->stats().dropped));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HandAPictureToTheSender)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
