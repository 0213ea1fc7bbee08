#include "output/ndi/ndi_sender.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "base/thread.h"
#include "render/sources/ndi_send/ndi_audio_tracks.h"

namespace tandra::ndi {

namespace {

using Clock = std::chrono::steady_clock;

uint32_t four_cc_of(NdiPixelFormat format) {
    switch (format) {
        case NdiPixelFormat::nv12:
            return abi::four_cc_nv12;
        case NdiPixelFormat::rgbx:
            return abi::four_cc_rgbx;
        case NdiPixelFormat::rgba:
            return abi::four_cc_rgba;
        case NdiPixelFormat::bgra:
            return abi::four_cc_bgra;
    }
    return abi::four_cc_bgra;
}

}  // namespace

uint64_t ndi_frame_length(uint32_t width, uint32_t height, NdiPixelFormat format) {
    if (format == NdiPixelFormat::nv12) {
        return uint64_t{width} * (uint64_t{height} + (uint64_t{height} + 1) / 2);
    }
    return uint64_t{width} * height * 4;
}

struct NdiSender::State {
    std::shared_ptr<const NdiSendCalls> calls;
    std::string name;
    abi::SendInstance instance = nullptr;
    std::mutex queue_lock;  // the waiting frame and whether the queue is closed
    std::condition_variable queue_changed;
    std::optional<NdiVideoFrame> waiting;
    bool closed = false;
    mutable std::mutex stats_lock;  // "stats"
    NdiSenderStats counted;
    double total_send_ms = 0;
    NamedThread thread;

    void send_loop() {
        for (;;) {
            NdiVideoFrame frame;
            {
                std::unique_lock held(queue_lock);
                queue_changed.wait(held, [&] { return closed || waiting.has_value(); });
                if (!waiting) {
                    return;
                }
                frame = std::move(*std::exchange(waiting, std::nullopt));
            }
            if (!frame.data ||
                frame.data->size() < ndi_frame_length(frame.width, frame.height, frame.format)) {
                continue;
            }
            abi::VideoFrameV2 video;
            video.xres = int32_t(frame.width);
            video.yres = int32_t(frame.height);
            video.four_cc = four_cc_of(frame.format);
            video.frame_rate_n = int32_t(std::max<uint32_t>(frame.rate_numerator, 1));
            video.frame_rate_d = int32_t(std::max<uint32_t>(frame.rate_denominator, 1));
            video.picture_aspect_ratio = 0;
            video.frame_format_type = abi::frame_format_progressive;
            video.timecode = abi::timecode_synthesize;
            video.data = const_cast<uint8_t*>(frame.data->data());
            video.line_stride_in_bytes = int32_t(
                frame.format == NdiPixelFormat::nv12 ? frame.width : uint64_t{frame.width} * 4);
            const Clock::time_point start = Clock::now();
            calls->send_video_v2(instance, &video);
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::lock_guard held(stats_lock);
            counted.frames += 1;
            counted.longest_send_ms = std::max(counted.longest_send_ms, ms);
            total_send_ms += ms;
            counted.average_send_ms = total_send_ms / double(counted.frames);
        }
    }
};

NdiSender::NdiSender(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::expected<std::shared_ptr<NdiSender>, std::string> NdiSender::create(
    std::shared_ptr<const NdiSendCalls> calls, std::string name) {
    // The runtime takes the name up to a NUL: it is given the name without them.
    const std::string runtime_name = render::to_c_string_without_nuls(name);
    abi::SendCreate create;
    create.ndi_name = runtime_name.c_str();
    create.groups = nullptr;
    create.clock_video = false;
    create.clock_audio = false;
    abi::SendInstance instance = calls->send_create(&create);
    if (instance == nullptr) {
        return std::unexpected("the NDI runtime couldn't start a sender named \"" + name +
                               "\" (is the name taken?)");
    }
    auto state = std::make_unique<State>();
    state->calls = std::move(calls);
    state->name = std::move(name);
    state->instance = instance;
    State* running = state.get();
    state->thread = NamedThread("tandra-ndi-tx " + state->name, [running] { running->send_loop(); });
    return std::shared_ptr<NdiSender>(new NdiSender(std::move(state)));
}

NdiSender::~NdiSender() {
    {
        std::lock_guard held(state_->queue_lock);
        state_->closed = true;
        state_->waiting.reset();
    }
    state_->queue_changed.notify_all();
    state_->thread = NamedThread();  // joins
    state_->calls->send_destroy(state_->instance);
}

const std::string& NdiSender::name() const {
    return state_->name;
}

bool NdiSender::send_video(NdiVideoFrame frame) {
    {
        std::lock_guard held(state_->queue_lock);
        if (!state_->closed && !state_->waiting) {
            state_->waiting = std::move(frame);
            state_->queue_changed.notify_one();
            return true;
        }
    }
    std::lock_guard held(state_->stats_lock);
    state_->counted.dropped += 1;
    return false;
}

void NdiSender::send_audio(std::span<const float> planar, int32_t channels,
                           int32_t samples_per_channel, int32_t sample_rate) {
    if (channels <= 0 || samples_per_channel <= 0 ||
        uint64_t(planar.size()) < uint64_t(channels) * uint64_t(samples_per_channel) ||
        uint64_t(samples_per_channel) * sizeof(float) > uint64_t(INT32_MAX)) {
        return;  // no sound in it, or planes the samples can't fill: nothing is sent
    }
    abi::AudioFrameV2 audio;
    audio.sample_rate = sample_rate;
    audio.no_channels = channels;
    audio.no_samples = samples_per_channel;
    audio.timecode = abi::timecode_synthesize;
    audio.data = const_cast<float*>(planar.data());
    audio.channel_stride_in_bytes = samples_per_channel * int32_t(sizeof(float));
    audio.metadata = nullptr;
    audio.timestamp = 0;
    state_->calls->send_audio_v2(state_->instance, &audio);
    std::lock_guard held(state_->stats_lock);
    state_->counted.audio_frames += 1;
}

void NdiSender::set_connection_metadata(const std::string& xml) {
    state_->calls->send_clear_connection_metadata(state_->instance);
    std::string text = render::to_c_string_without_nuls(xml);
    abi::MetadataFrame frame;
    frame.length = 0;  // the text ends at its NUL
    frame.timecode = abi::timecode_synthesize;
    frame.data = text.data();
    state_->calls->send_add_connection_metadata(state_->instance, &frame);
}

NdiSenderStats NdiSender::stats() const {
    NdiSenderStats out;
    {
        std::lock_guard held(state_->stats_lock);
        out = state_->counted;
    }
    out.connections = state_->calls->send_get_no_connections(state_->instance, 0);
    return out;
}

std::string audio_tracks_xml(const std::vector<std::string>& labels) {
    return render::write_audio_track_metadata(labels);
}

}  // namespace tandra::ndi
