#include "render/sources/ndi_receive/ndi_runtime_receiver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "base/thread.h"
#include "base/unicode.h"
#include "render/sources/ndi_receive/ndi_sound_split.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"
#include "render/sources/ndi_send/ndi_audio_tracks.h"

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

// Pauses of the capturing thread before a new receive instance.
constexpr auto restart_pause = std::chrono::milliseconds(200);

ndi_abi::RecvInstance create_instance(const NdiRuntimeCalls& calls, const std::string& sender,
                                      NdiBandwidth bandwidth) {
    const std::string name = to_c_string_without_nuls(sender);
    const std::string own_name(ndi_receiver_own_name);
    ndi_abi::RecvCreate create;
    create.source_to_connect_to.ndi_name = name.c_str();
    create.color_format = ndi_abi::color_bgrx_bgra;
    create.bandwidth = runtime_bandwidth(bandwidth);
    create.allow_video_fields = false;
    create.ndi_recv_name = own_name.c_str();
    return calls.recv_create_v3(&create);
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
    State(std::string wanted, NdiBandwidth asked)
        : sender(std::move(wanted)), bandwidth(asked), watch(sender, Clock::now()) {}

    const std::string sender;
    const NdiBandwidth bandwidth;
    // The capturing thread's own.
    NdiConnectionWatch watch;
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };
    NdiFinder finder = [] {
        return current_ndi_sources(std::chrono::milliseconds(0)).value_or(std::vector<NdiSource>());
    };
    NdiSay say = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    NdiSoundRateChange rate_change;
    std::mutex lock;  // the fields below, between the capturing thread and the frame step
    std::optional<NdiVideoFrame> newest;
    // The newest picture again for the receiver's sharers, each picture numbered from 1.
    std::optional<NdiVideoFrame> latest;
    uint64_t sequence = 0;
    std::optional<Clock::time_point> last_picture;  // left off while the connection is lost
    std::optional<Clock::time_point> last_stored;   // kept for good
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t audio_channels = 0;
    uint32_t audio_rate = 0;
    // What the user is told: from the start, the source is looked for.
    std::optional<std::string> text = ndi_looking_for_text(watch.source());
    bool connected = false;
    std::optional<std::string> suggest;
    uint64_t video_frames = 0;
    uint64_t audio_frames = 0;
    std::vector<std::string> track_names;
    std::jthread thread;  // last: it ends before the fields it uses go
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
                                       ndi_abi::RecvInstance instance, std::string sender,
                                       NdiBandwidth bandwidth)
    : calls_(std::move(calls)),
      instance_(instance),
      state_(std::make_unique<State>(std::move(sender), bandwidth)) {}

NdiRuntimeReceiver::~NdiRuntimeReceiver() {
    if (state_->thread.joinable()) {
        state_->thread.request_stop();
        state_->thread.join();
    }
    state_->watch.ending(state_->say);
    if (instance_ != nullptr) {
        calls_->recv_destroy(instance_);
    }
}

NdiConnectionStatus NdiRuntimeReceiver::connection() const {
    std::lock_guard held(state_->lock);
    return {state_->connected, state_->text, state_->suggest};
}

std::vector<std::string> NdiRuntimeReceiver::track_names() const {
    std::lock_guard held(state_->lock);
    return state_->track_names;
}

void NdiRuntimeReceiver::use_clock(std::function<Clock::time_point()> clock) {
    state_->clock = std::move(clock);
    state_->watch = NdiConnectionWatch(state_->sender, state_->clock());
}

void NdiRuntimeReceiver::use_finder(NdiFinder finder) {
    state_->finder = std::move(finder);
}

void NdiRuntimeReceiver::use_say(NdiSay say) {
    state_->say = std::move(say);
}

bool NdiRuntimeReceiver::watch_connection() {
    const Clock::time_point now = state_->clock();
    if (!state_->watch.due(now)) {
        return false;
    }
    NdiWatchFacts facts;
    facts.connections = instance_ != nullptr ? calls_->recv_get_no_connections(instance_) : 0;
    facts.audio_only = state_->bandwidth == NdiBandwidth::audio_only;
    NdiConnectionStatus status;
    {
        std::lock_guard held(state_->lock);
        facts.video_frames = state_->video_frames;
        facts.audio_frames = state_->audio_frames;
        status = {state_->connected, state_->text, state_->suggest};
    }
    // Discovery is asked and the lines said outside the lock; only this thread writes the
    // status, so nothing changes it meanwhile.
    const bool restart = state_->watch.watch(now, facts, state_->finder, status, state_->say);
    {
        std::lock_guard held(state_->lock);
        state_->connected = status.connected;
        state_->text = std::move(status.error);
        state_->suggest = std::move(status.suggest);
    }
    if (restart && instance_ != nullptr) {
        calls_->recv_destroy(instance_);
        instance_ = nullptr;
    }
    return restart;
}

std::optional<std::pair<NdiVideoFrame, uint64_t>> NdiRuntimeReceiver::latest_after(
    uint64_t seen) const {
    std::lock_guard held(state_->lock);
    if (!state_->latest || state_->sequence <= seen) {
        return std::nullopt;
    }
    return std::pair(*state_->latest, state_->sequence);
}

std::optional<NdiVideoFrame> NdiRuntimeReceiver::newest_video() {
    std::lock_guard held(state_->lock);
    return std::exchange(state_->newest, std::nullopt);
}

std::optional<NdiReceiverSeen> NdiRuntimeReceiver::seen() const {
    std::lock_guard held(state_->lock);
    NdiReceiverSeen seen;
    seen.audio_channels = state_->audio_channels;
    seen.audio_rate = state_->audio_rate;
    seen.connected = state_->connected;
    seen.error = state_->text;
    seen.height = state_->height;
    seen.suggest = state_->suggest;
    seen.track_names = state_->track_names;
    seen.video_frames = state_->video_frames;
    seen.width = state_->width;
    seen.audio_frames = state_->audio_frames;
    if (state_->last_stored) {
        seen.since_last_frame = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             state_->clock() - *state_->last_stored),
                                         std::chrono::milliseconds(0));
    }
    return seen;
}

NdiReceiverStatus NdiRuntimeReceiver::status() {
    std::lock_guard held(state_->lock);
    const bool flowing =
        state_->last_picture && state_->clock() - *state_->last_picture < flowing_gap;
    return {flowing, state_->text};
}

void NdiRuntimeReceiver::start_capturing() {
    state_->thread = std::jthread([this](std::stop_token stop) {
        set_current_thread_name(
            os_thread_name(ndi_receive_thread_prefix + source_part(state_->sender)));
        while (!stop.stop_requested()) {
            capture_once(capture_wait_ms);
            if (instance_ == nullptr || watch_connection()) {
                // A new instance is made after a pause: the sender is away or refused one.
                std::this_thread::sleep_for(restart_pause);
            }
        }
    });
}

void NdiRuntimeReceiver::capture_once(uint32_t timeout_ms) {
    if (instance_ == nullptr) {
        instance_ = create_instance(*calls_, state_->sender, state_->bandwidth);
        if (instance_ == nullptr) {
            std::lock_guard held(state_->lock);
            state_->text = std::string(ndi_receiver_refused_text);
            return;
        }
    }
    ndi_abi::VideoFrameV2 video;
    ndi_abi::AudioFrameV2 audio;
    // A receiver of sound alone asks for no pictures.
    const bool pictures = state_->bandwidth != NdiBandwidth::audio_only;
    ndi_abi::MetadataFrame metadata;
    const int32_t kind = calls_->recv_capture_v2(instance_, pictures ? &video : nullptr, &audio,
                                                 &metadata, timeout_ms);
    if (kind == ndi_abi::frame_metadata) {
        // The sender's track names; other metadata leaves the names known.
        std::vector<std::string> names = metadata.data != nullptr
                                             ? parse_audio_track_metadata(metadata.data)
                                             : std::vector<std::string>();
        calls_->recv_free_metadata(instance_, &metadata);
        if (!names.empty()) {
            std::lock_guard held(state_->lock);
            state_->track_names = std::move(names);
        }
        return;
    }
    if (kind == ndi_abi::frame_video) {
        const bool known =
            video.four_cc == ndi_abi::four_cc_bgra || video.four_cc == ndi_abi::four_cc_bgrx;
        std::optional<NdiVideoFrame> frame = known ? packed_frame(video) : std::nullopt;
        calls_->recv_free_video_v2(instance_, &video);
        std::lock_guard held(state_->lock);
        if (!known) {
            state_->text = std::string(ndi_unknown_format_text);
        } else if (frame) {
            state_->latest = frame;
            ++state_->sequence;
            state_->newest = std::move(frame);
            state_->last_picture = state_->clock();
            state_->last_stored = state_->last_picture;
            state_->width = state_->latest->width;
            state_->height = state_->latest->height;
            state_->text.reset();
            ++state_->video_frames;
        }
        return;
    }
    if (kind == ndi_abi::frame_audio) {
        const bool heard = audio.data != nullptr && audio.no_channels > 0 && audio.no_samples > 0;
        deliver_ndi_sound(*listeners_,
                          {audio.data, audio.sample_rate, audio.no_channels, audio.no_samples,
                           audio.channel_stride_in_bytes},
                          state_->rate_change);
        calls_->recv_free_audio_v2(instance_, &audio);
        if (heard) {
            std::lock_guard held(state_->lock);
            ++state_->audio_frames;
            state_->audio_channels = uint16_t(std::min<int32_t>(audio.no_channels, UINT16_MAX));
            state_->audio_rate = uint32_t(std::max<int32_t>(audio.sample_rate, 0));
        }
        return;
    }
    if (kind == ndi_abi::frame_error) {
        {
            std::lock_guard held(state_->lock);
            state_->text = std::string(ndi_connection_lost_text);
            state_->last_picture.reset();
        }
        // Made again at the next step.
        calls_->recv_destroy(instance_);
        instance_ = nullptr;
    }
}

std::expected<std::unique_ptr<NdiRuntimeReceiver>, std::string> make_ndi_runtime_receiver(
    std::shared_ptr<const NdiRuntimeCalls> calls, std::string_view sender, NdiBandwidth bandwidth) {
    const std::string name(sender);
    ndi_abi::RecvInstance instance = create_instance(*calls, name, bandwidth);
    if (instance == nullptr) {
        return std::unexpected("the NDI® runtime couldn't make a receiver for \"" + name + "\"");
    }
    return std::make_unique<NdiRuntimeReceiver>(std::move(calls), instance, name, bandwidth);
}

namespace {

// One user's hold on a shared receiver: each picture once for it, whoever else takes it.
class SharedNdiReceiver final : public NdiReceiver {
  public:
    explicit SharedNdiReceiver(std::shared_ptr<NdiRuntimeReceiver> receiver)
        : receiver_(std::move(receiver)) {}
    std::optional<NdiVideoFrame> newest_video() override {
        auto latest = receiver_->latest_after(seen_);
        if (!latest) {
            return std::nullopt;
        }
        seen_ = latest->second;
        return std::move(latest->first);
    }
    NdiReceiverStatus status() override { return receiver_->status(); }
    std::optional<NdiReceiverSeen> seen() const override { return receiver_->seen(); }
    std::shared_ptr<NdiReceiverListeners> sound() override { return receiver_->sound(); }

  private:
    std::shared_ptr<NdiRuntimeReceiver> receiver_;
    uint64_t seen_ = 0;
};

}  // namespace

struct NdiReceiverRegistry::Shared {
    std::mutex lock;  // "receivers"
    std::map<std::pair<std::string, NdiBandwidth>, std::weak_ptr<NdiRuntimeReceiver>> receivers;
};

NdiReceiverRegistry::NdiReceiverRegistry(std::shared_ptr<const NdiRuntimeCalls> calls)
    : calls_(std::move(calls)), shared_(std::make_unique<Shared>()) {}

NdiReceiverRegistry::~NdiReceiverRegistry() = default;

std::expected<std::unique_ptr<NdiReceiver>, std::string> NdiReceiverRegistry::open(
    std::string_view sender, NdiBandwidth bandwidth) {
    if (trim_white_space(sender).empty()) {
        return std::unexpected(std::string(ndi_choose_sender_text));
    }
    std::lock_guard held(shared_->lock);
    std::erase_if(shared_->receivers, [](const auto& entry) { return entry.second.expired(); });
    const auto key = std::pair(std::string(sender), bandwidth);
    std::shared_ptr<NdiRuntimeReceiver> receiver;
    if (auto found = shared_->receivers.find(key); found != shared_->receivers.end()) {
        receiver = found->second.lock();
    }
    if (!receiver) {
        auto made = make_ndi_runtime_receiver(calls_, sender, bandwidth);
        if (!made) {
            return std::unexpected(made.error());
        }
        receiver = std::move(*made);
        receiver->start_capturing();
        shared_->receivers[key] = receiver;
    }
    return std::make_unique<SharedNdiReceiver>(std::move(receiver));
}

std::shared_ptr<NdiRuntimeReceiver> NdiReceiverRegistry::find(std::string_view sender,
                                                              NdiBandwidth bandwidth) const {
    std::lock_guard held(shared_->lock);
    const auto found = shared_->receivers.find(std::pair(std::string(sender), bandwidth));
    return found != shared_->receivers.end() ? found->second.lock() : nullptr;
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
    // The record lives for the rest of the process: the receivers share it without owning it.
    static NdiReceiverRegistry* registry = new NdiReceiverRegistry(
        std::shared_ptr<const NdiRuntimeCalls>(*runtime, [](const NdiRuntimeCalls*) {}));
    return registry->open(sender, bandwidth);
}

}  // namespace tandra::render
