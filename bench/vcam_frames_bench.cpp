// The virtual camera's work for one frame at 1920 x 1080: packed 4:2:2 split into NV12's planes,
// the packed rows copied at a padded stride, and a whole paced frame (the latest picture
// converted and written) into /dev/null in either format.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "output/virtual_camera/loopback_camera.h"
#include "output/virtual_camera/pixel_conversion.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

std::vector<uint8_t> packed_picture() {
    std::vector<uint8_t> picture(size_t{kWidth} * kHeight * 2);
    for (size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<uint8_t>(i * 7);
    }
    return picture;
}

void BM_Yuy2ToNv12(benchmark::State& state) {
    const std::vector<uint8_t> source = packed_picture();
    std::vector<uint8_t> luma(size_t{kWidth} * kHeight);
    std::vector<uint8_t> chroma(size_t{kWidth} * (kHeight / 2));
    for (auto _ : state) {
        tandra::vcam::yuy2_to_nv12(source, kWidth, kHeight, luma, kWidth, chroma, kWidth);
        benchmark::DoNotOptimize(luma.data());
        benchmark::DoNotOptimize(chroma.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_Yuy2ToNv12)->Unit(benchmark::kMillisecond);

void BM_CopyYuy2Rows(benchmark::State& state) {
    const std::vector<uint8_t> source = packed_picture();
    const size_t stride = size_t{kWidth} * 2 + 64;
    std::vector<uint8_t> destination(stride * kHeight);
    for (auto _ : state) {
        tandra::vcam::copy_yuy2_rows(source, kWidth, kHeight, destination, stride);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_CopyYuy2Rows)->Unit(benchmark::kMillisecond);

// Arg 0: YUYV, 1: NV12.
void BM_PacedFrame(benchmark::State& state) {
    using tandra::vcam::PixelFormat;
    tandra::ManualClock clock;
    const PixelFormat format = state.range(0) == 1 ? PixelFormat::nv12 : PixelFormat::yuyv;
    auto camera =
        tandra::vcam::open_camera_file("/dev/null", kWidth, kHeight, 30, 1, format, clock);
    if (!camera) {
        state.SkipWithError(camera.error().message.c_str());
        return;
    }
    (*camera)->write(std::make_shared<const std::vector<uint8_t>>(packed_picture()));
    for (auto _ : state) {
        clock.advance(std::chrono::milliseconds(34));
        benchmark::DoNotOptimize((*camera)->pace());
    }
}
BENCHMARK(BM_PacedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
