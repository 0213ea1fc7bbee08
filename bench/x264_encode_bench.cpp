// A 1920 x 1080, 30 frames a second program encoded in software, "veryfast" at 6,000 kb/s:
// - through the whole output engine: the renderer's RGBA pictures offered to an encode, turned
//   into NV12 on its encode thread, encoded by the tandra-x264 program and every packet handed to
//   an output's sink;
// - the same pictures converted here and fed to tandra-x264 directly, packets taken as they come;
// - FFmpeg's own libx264 encoder fed the same NV12 pictures, the yardstick.
// "frames/s" is the rate reached (30 is real time) and "processors busy" the processors the
// benchmark kept busy on average, the encoder program included. The benchmark keeps itself to 8
// processors (or all of them, when the machine has fewer).

#include <benchmark/benchmark.h>
#include <sched.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "counted_encode.h"
#include "output/engine/encode_access.h"
#include "output/encode_setup/picture_converters.h"
#include "output/x264/x264_encoder.h"

namespace {


constexpr int width = 1920;
constexpr int height = 1080;
constexpr int fps = 30;
constexpr int kbps = 6000;
constexpr int pictures = 90;  // three seconds: long enough for the encoders' look-ahead

// A moving colour pattern, different on every picture, as RGBA.
std::vector<std::vector<uint8_t>> make_pictures() {
    std::vector<std::vector<uint8_t>> all(pictures);
    for (int p = 0; p < pictures; ++p) {
        std::vector<uint8_t>& rgba = all[p];
        rgba.resize(size_t{width} * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* px = &rgba[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
                px[0] = static_cast<uint8_t>(x + p * 4);
                px[1] = static_cast<uint8_t>(y + p * 2);
                px[2] = static_cast<uint8_t>((x ^ y) + p);
                px[3] = 255;
            }
    }
    return all;
}

const std::vector<std::vector<uint8_t>>& rgba_pictures() {
    static const auto all = make_pictures();
    return all;
}

// RGBA (full range) to NV12 (BT.709, limited range), as an encode converts the program.
struct Converter {
    // The encode's own converter and frame, so both encoders here get what an encode would.
    Converter()
        : scaler(tandra::output::rgba_to_nv12_converter(width, height).value()),
          frame(tandra::output::picture_frame(width, height, AV_PIX_FMT_NV12).value()),
          nv12(frame.get()) {}
    void convert(const std::vector<uint8_t>& rgba) {
        av_frame_make_writable(nv12);
        const uint8_t* planes[1] = {rgba.data()};
        const int strides[1] = {width * 4};
        sws_scale(scaler.get(), planes, strides, 0, height, nv12->data, nv12->linesize);
    }
    tandra::output::ScalerPtr scaler;
    tandra::output::FramePtr frame;
    AVFrame* nv12;
};

void keep_to_eight_processors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    cpu_set_t eight;
    CPU_ZERO(&eight);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 8; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &eight);
            ++taken;
        }
    sched_setaffinity(0, sizeof eight, &eight);
}

void BM_EngineTandraX264Veryfast(benchmark::State& state) {
    using namespace tandra::output;
    // The renderer hands each picture over in its own shared buffer.
    std::vector<std::shared_ptr<const std::vector<uint8_t>>> shared_pictures;
    for (const auto& rgba : rgba_pictures())
        shared_pictures.push_back(std::make_shared<const std::vector<uint8_t>>(rgba));
    auto bytes = std::make_shared<std::atomic<uint64_t>>(0);
    const EncodeSettings settings = tandra::bench::veryfast_encode(width, height, fps);
    uint64_t encoded = 0;
    const tandra::bench::ProcessorShare share;
    for (auto _ : state) {
        auto handle = tandra::bench::start_counted_encode(settings, bytes);
        if (!handle) {
            state.SkipWithError(handle.error().c_str());
            return;
        }
        std::optional<tandra::Sender<EncodePicture>> pictures_in =
            handle->shared->engine.strict()->picture_sender;
        const auto start = std::chrono::steady_clock::now();
        for (int p = 0; p < pictures; ++p) {
            // As fast as the encode takes them: the sender waits while the channel is full.
            EncodePicture picture{{}, start + std::chrono::nanoseconds(1'000'000'000LL * p / fps),
                                  shared_pictures[p], static_cast<uint64_t>(p), false};
            if (!pictures_in->send_timeout(std::move(picture), std::chrono::seconds(60))) {
                state.SkipWithError("the encode took no more pictures");
                return;
            }
        }
        pictures_in.reset();
        stop_encode(*handle);
        const EncodeStats stats = encode_stats(*handle->shared);
        if (stats.error) {
            state.SkipWithError(stats.error->c_str());
            return;
        }
        encoded += stats.frames;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(encoded), benchmark::Counter::kIsRate);
    state.counters["processors busy"] = share.processors();
    state.counters["kbit/s of video"] =
        encoded ? static_cast<double>(*bytes) * 8 / 1000 / (static_cast<double>(encoded) / fps) : 0;
}

void BM_TandraX264Veryfast(benchmark::State& state) {
    const auto& all = rgba_pictures();
    Converter converter;
    uint64_t encoded = 0;
    uint64_t bytes = 0;
    const tandra::bench::ProcessorShare share;
    for (auto _ : state) {
        tandra::X264Config config;
        config.x264.preset = "veryfast";
        config.fps_num = fps;
        config.width = width;
        config.height = height;
        config.kbps = kbps;
        config.gop_frames = 2 * fps;
        auto encoder = tandra::open_x264_encoder(config);
        if (!encoder) {
            state.SkipWithError(encoder.error().message.c_str());
            return;
        }
        tandra::X264Packet packet;
        const auto drain = [&] {
            while (tandra::read_x264_packet(*encoder, packet) && !packet.data.empty()) {
                bytes += packet.data.size();
                packet.data.clear();
            }
        };
        for (int p = 0; p < pictures; ++p) {
            converter.convert(all[p]);
            tandra::X264Frame frame;
            frame.y = converter.nv12->data[0];
            frame.y_stride = converter.nv12->linesize[0];
            frame.uv = converter.nv12->data[1];
            frame.uv_stride = converter.nv12->linesize[1];
            frame.width = width;
            frame.height = height;
            frame.pts = p;
            if (auto sent = tandra::x264_send_frame(*encoder, frame); !sent) {
                state.SkipWithError(sent.error().message.c_str());
                return;
            }
            drain();
        }
        if (auto finished = tandra::finish_x264(*encoder); !finished) {
            state.SkipWithError(finished.error().message.c_str());
            return;
        }
        drain();
        encoded += pictures;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(encoded), benchmark::Counter::kIsRate);
    state.counters["processors busy"] = share.processors();
    state.counters["kbit/s of video"] =
        encoded ? static_cast<double>(bytes) * 8 / 1000 / (static_cast<double>(encoded) / fps) : 0;
}

void BM_FfmpegLibx264Veryfast(benchmark::State& state) {
    const auto& all = rgba_pictures();
    Converter converter;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        state.SkipWithError("this FFmpeg has no libx264");
        return;
    }
    uint64_t encoded = 0;
    AVPacket* packet = av_packet_alloc();
    const tandra::bench::ProcessorShare share;
    for (auto _ : state) {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        context->width = width;
        context->height = height;
        context->pix_fmt = AV_PIX_FMT_NV12;
        context->time_base = {1, fps};
        context->framerate = {fps, 1};
        context->gop_size = 2 * fps;
        context->max_b_frames = 0;
        context->bit_rate = kbps * 1000;
        context->rc_max_rate = kbps * 1000;
        context->rc_buffer_size = kbps * 2000;
        av_opt_set(context->priv_data, "preset", "veryfast", 0);
        if (avcodec_open2(context, codec, nullptr) < 0) {
            avcodec_free_context(&context);
            state.SkipWithError("libx264 did not open");
            break;
        }
        for (int p = 0; p <= pictures; ++p) {
            AVFrame* frame = nullptr;
            if (p < pictures) {
                converter.convert(all[p]);
                frame = converter.nv12;
                frame->pts = p;
            }
            avcodec_send_frame(context, frame);  // null at the end: flush
            while (avcodec_receive_packet(context, packet) >= 0) av_packet_unref(packet);
        }
        avcodec_free_context(&context);
        encoded += pictures;
    }
    av_packet_free(&packet);
    state.counters["processors busy"] = share.processors();
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(encoded), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EngineTandraX264Veryfast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_TandraX264Veryfast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_FfmpegLibx264Veryfast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    keep_to_eight_processors();
    av_log_set_level(AV_LOG_ERROR);  // libx264's closing statistics are not the benchmark's
    if (std::getenv("TANDRA_X264") == nullptr) setenv("TANDRA_X264", TANDRA_X264_PROGRAM, 0);
    rgba_pictures();  // made before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
