#include "render/sources/ndi_receive/ndi_runtime_receiver.h"

#include <pthread.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "render/sources/ndi_receive/ndi_sound_split.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"

namespace tandra::render {

namespace {

using Clock = std::chrono::steady_clock;

// A picture counts as flowing while frames come less than this far apart.
constexpr auto flowing_gap = std::chrono::seconds(1);
// The largest side a picture from the network may have.
constexpr int32_t largest_side = 16384;
// How long one capture waits for the runtime, so the thread notices it should end.
constexpr uint32_t capture_wait_ms = 50;

int32_t runtime_bandwidth(NdiBandwidth bandwidth) {
    switch (bandwidth) {
        case NdiBandwidth::lowest:
            return ndi_abi::bandwidth_lowest;
        case NdiBandwidth::audio_only:
            return ndi_abi::bandwidth_audio_only;
        case NdiBandwidth::full:
            break;
    }
    return ndi_abi::bandwidth_highest;
}

// The frame's rows packed without padding, or none when its layout does not hold its pixels.
std::optional<NdiVideoFrame> packed_frame(const ndi_abi::VideoFrameV2& video) {
    if (video.data == nullptr || video.xres <= 0 || video.yres <= 0 || video.xres > largest_side ||
        video.yres > largest_side) {
        return std::nullopt;
    }
    const size_t row = size_t(video.xres) * 4;
    if (video.line_stride_in_bytes <= 0 || size_t(video.line_stride_in_bytes) < row) {
        return std::nullopt;
    }
    auto pixels = std::make_shared<std::vector<uint8_t>>(row * size_t(video.yres));
    for (size_t y = 0; y < size_t(video.yres); ++y) {
        std::memcpy(pixels->data() + y * row, video.data + y * size_t(video.line_stride_in_bytes),
                    row);
    }
    return NdiVideoFrame{std::move(pixels), uint32_t(video.xres), uint32_t(video.yres),
                         uint32_t(row), video.four_cc == ndi_abi::four_cc_bgra};
}

}  // namespace

struct NdiRuntimeReceiver::State {
    std::mutex lock;  // the fields below, between the capturing thread and the frame step
    std::optional<NdiVideoFrame> newest;
    std::optional<Clock::time_point> last_picture;
    std::optional<std::string> text;
    NdiSoundRateChange rate_change;  // the capturing thread's own
    std::jthread thread;             // last: it ends before the fields it uses go
};

std::expected<std::shared_ptr<const NdiRuntimeCalls>, std::string> load_ndi_runtime_calls(
    const std::string& path) {
    auto loaded = load_ndi_runtime(std::vector<std::string>{path});
    if (!loaded) {
        return std::unexpected(loaded.error().installed ? loaded.error().details
                                                        : path + ": the file isn't there");
    }
    return std::make_shared<const NdiRuntimeCalls>(std::move(*loaded));
}

NdiRuntimeReceiver::NdiRuntimeReceiver(std::shared_ptr<const NdiRuntimeCalls> calls,
                                       ndi_abi::RecvInstance instance)
    : calls_(std::move(calls)), instance_(instance), state_(std::make_unique<State>()) {}

NdiRuntimeReceiver::~NdiRuntimeReceiver() {
    if (state_->thread.joinable()) {
        state_->thread.request_stop();
        state_->thread.join();
    }
    calls_->recv_destroy(instance_);
}

std::optional<NdiVideoFrame> NdiRuntimeReceiver::newest_video() {
    std::lock_guard held(state_->lock);
    return std::exchange(state_->newest, std::nullopt);
}

NdiReceiverStatus NdiRuntimeReceiver::status() {
    std::lock_guard held(state_->lock);
    const bool flowing = state_->last_picture && Clock::now() - *state_->last_picture < flowing_gap;
    return {flowing, state_->text};
}

void NdiRuntimeReceiver::start_capturing() {
    state_->thread = std::jthread([this](std::stop_token stop) {
        pthread_setname_np(pthread_self(), "tandra-ndi-recv");
        while (!stop.stop_requested()) {
            capture_once(capture_wait_ms);
        }
    });
}

void NdiRuntimeReceiver::capture_once(uint32_t timeout_ms) {
    ndi_abi::VideoFrameV2 video;
    ndi_abi::AudioFrameV2 audio;
    const int32_t kind = calls_->recv_capture_v2(instance_, &video, &audio, nullptr, timeout_ms);
    if (kind == ndi_abi::frame_video) {
        const bool known =
            video.four_cc == ndi_abi::four_cc_bgra || video.four_cc == ndi_abi::four_cc_bgrx;
        std::optional<NdiVideoFrame> frame = known ? packed_frame(video) : std::nullopt;
        calls_->recv_free_video_v2(instance_, &video);
        std::lock_guard held(state_->lock);
        if (!known) {
            state_->text = std::string(ndi_unknown_format_text);
        } else if (frame) {
            state_->newest = std::move(frame);
            state_->last_picture = Clock::now();
            state_->text.reset();
        }
        return;
    }
    if (kind == ndi_abi::frame_audio) {
        deliver_ndi_sound(*listeners_,
                          {audio.data, audio.sample_rate, audio.no_channels, audio.no_samples,
                           audio.channel_stride_in_bytes},
                          state_->rate_change);
        calls_->recv_free_audio_v2(instance_, &audio);
        return;
    }
    if (kind == ndi_abi::frame_error) {
        std::lock_guard held(state_->lock);
        state_->text = std::string(ndi_connection_lost_text);
        state_->last_picture.reset();
    }
}

std::expected<std::unique_ptr<NdiRuntimeReceiver>, std::string> make_ndi_runtime_receiver(
    std::shared_ptr<const NdiRuntimeCalls> calls, std::string_view sender, NdiBandwidth bandwidth) {
    const std::string name(sender);
    const std::string own_name(ndi_receiver_own_name);
    ndi_abi::RecvCreate create;
    create.source_to_connect_to.ndi_name = name.c_str();
    create.color_format = ndi_abi::color_bgrx_bgra;
    create.bandwidth = runtime_bandwidth(bandwidth);
    create.allow_video_fields = false;
    create.ndi_recv_name = own_name.c_str();
    ndi_abi::RecvInstance instance = calls->recv_create_v3(&create);
    if (instance == nullptr) {
        return std::unexpected("the NDI® runtime couldn't make a receiver for \"" + name + "\"");
    }
    return std::make_unique<NdiRuntimeReceiver>(std::move(calls), instance);
}

std::expected<std::unique_ptr<NdiReceiver>, std::string> make_ndi_receiver(std::string_view sender,
                                                                           NdiBandwidth bandwidth) {
    const NdiRuntimeProbe& probe = ndi_runtime_probe();
    if (probe.found != NdiRuntimeFound::loaded) {
        return std::unexpected(ndi_runtime_missing_text(probe));
    }
    const auto runtime = ndi_runtime();
    if (!runtime) {
        return std::unexpected(runtime.error());
    }
    // The record lives for the rest of the process: the receiver shares it without owning it.
    auto calls = std::shared_ptr<const NdiRuntimeCalls>(*runtime, [](const NdiRuntimeCalls*) {});
    auto receiver = make_ndi_runtime_receiver(std::move(calls), sender, bandwidth);
    if (!receiver) {
        return std::unexpected(receiver.error());
    }
    (*receiver)->start_capturing();
    return std::unique_ptr<NdiReceiver>(std::move(*receiver));
}

}  // namespace tandra::render
