#include "media/capture/sound_input.h"

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include "base/listed_threads.h"
#include "base/thread.h"
#include "media/capture/sound_decoding.h"
#include "media/ffmpeg_text.h"

namespace tandra {
namespace {

using Clock = std::chrono::steady_clock;

// What FFmpeg's interrupt callback reads: the open's deadline, then the capture's stop.
struct SoundWatch {
    std::shared_ptr<CaptureShared> shared;
    std::optional<Clock::time_point> deadline;

    static int interrupt(void* opaque) {
        const auto* watch = static_cast<const SoundWatch*>(opaque);
        return watch->shared->stop.load() || (watch->deadline && Clock::now() >= *watch->deadline)
                   ? 1
                   : 0;
    }
};

struct FormatClose {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using InputPtr = std::unique_ptr<AVFormatContext, FormatClose>;

void read_sound(InputPtr input, AudioDecoder sound,
                std::unique_ptr<SoundWatch> watch) {
    set_current_thread_name("tandra-capture-sound");
    AVPacket* packet = av_packet_alloc();
    while (packet != nullptr && !watch->shared->stop.load()) {
        const int read = av_read_frame(input.get(), packet);
        if (read == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (read < 0) {
            break;  // unplugged or ended: the picture goes on without sound
        }
        if (packet->stream_index == sound.stream_index) {
            // A chunk that can't be converted is left out.
            if (const auto chunks = decode_audio_packet(sound, *packet)) {
                for (const AudioChunkOut& chunk : *chunks) {
                    deliver_capture_sound(*watch->shared, chunk.samples);
                }
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    sound = {};
    input.reset();  // closes the device before the watch it reads goes
}

}  // namespace

std::optional<std::string> add_sound_input(CaptureHandle& handle, const CaptureInput& input,
                                           std::chrono::nanoseconds deadline) {
    avdevice_register_all();
    const AVInputFormat* format = input.format.find('\0') == std::string::npos
                                      ? av_find_input_format(input.format.c_str())
                                      : nullptr;
    if (format == nullptr) {
        return "this FFmpeg has no " + input.format + " input";
    }
    if (const size_t zero = input.address.find('\0'); zero != std::string::npos) {
        return "nul byte found in provided data at position: " + std::to_string(zero);
    }
    auto watch = std::make_unique<SoundWatch>(
        SoundWatch{handle.shared_state(),
                   Clock::now() + std::chrono::duration_cast<Clock::duration>(deadline)});
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) {
        return "out of memory";
    }
    context->flags |= AVFMT_FLAG_NONBLOCK;
    context->interrupt_callback = {&SoundWatch::interrupt, watch.get()};
    if (const int opened = avformat_open_input(&context, input.address.c_str(), format, nullptr);
        opened < 0) {
        return av_error_text(opened);  // FFmpeg freed the context
    }
    InputPtr opened(context);
    if (const int probed = avformat_find_stream_info(opened.get(), nullptr); probed < 0) {
        return av_error_text(probed);
    }
    std::optional<AudioDecoder> sound = open_audio_decoder(*opened);
    if (!sound) {
        return "the device sends no sound";
    }
    watch->deadline.reset();  // from now on only the capture's stop cuts a read short
    handle.shared_state()->has_sound.store(true);
    // It reads until the capture stops; the core's close waits for it.
    auto started = start_listed_thread(
        "tandra-capture-sound",
        [opened = std::move(opened), sound = std::move(*sound), watch = std::move(watch)]() mutable {
            read_sound(std::move(opened), std::move(sound), std::move(watch));
        });
    if (!started) {
        handle.shared_state()->has_sound.store(false);
        return started.error();
    }
    return std::nullopt;
}

}  // namespace tandra
