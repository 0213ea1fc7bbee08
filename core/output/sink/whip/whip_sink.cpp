#include "output/sink/whip/whip_sink.h"

#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "base/shared_clock.h"
#include "output/sink/publish/h264_frame.h"
#include "output/sink/publish/publish_steps.h"
#include "output/sink/publish/publish_time.h"
#include "output/sink/whip/whip_status.h"

namespace tandra::output {

namespace {

constexpr uint64_t video_rate = 90000;
constexpr uint64_t audio_rate = 48000;

double seconds_of(std::chrono::nanoseconds span) {
    return std::chrono::duration<double>(span).count();
}

}  // namespace

uint64_t whip_send_bps(uint64_t bytes_then, uint64_t bytes_now, double seconds) {
    const uint64_t sent = bytes_now > bytes_then ? bytes_now - bytes_then : 0;
    const double bps = static_cast<double>(sent) * 8.0 / seconds;
    if (std::isnan(bps) || bps <= 0) {
        return 0;
    }
    if (bps >= static_cast<double>(std::numeric_limits<uint64_t>::max())) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(bps);
}

WhipSinkRun::WhipSinkRun(WhipSinkJob job)
    : job_(std::move(job)), clock_(clock_or_system(job_.clock)), live_start_(job_.tracks) {
    if (!job_.status) {
        job_.status = std::make_shared<SinkStatusCell>();
    }
}

WhipSinkRun::~WhipSinkRun() {
    if (!ended_) {
        end();
    }
}

std::chrono::nanoseconds WhipSinkRun::now() const {
    return clock_->monotonic_ns();
}

bool WhipSinkRun::begin() {
    if (ended_) {
        return false;
    }
    publisher_ = start_publisher(job_, *clock_, pending_, "the WHIP publisher couldn't be started");
    if (!publisher_) {
        ended_ = true;
        return false;
    }
    last_poll_ = now();
    return true;
}

bool WhipSinkRun::round() {
    if (ended_ || !publisher_) {
        return false;
    }
    if (job_.abort->load()) {
        end();
        return false;
    }
    auto packet = next_publish_packet(pending_, job_.packets);
    if (!packet) {
        end();
        return false;
    }
    if (*packet) {
        send(std::move(**packet));
    }
    pass_requests();
    if (now() - last_poll_ >= whip_poll_interval) {
        poll();
    }
    return !ended_;
}

void WhipSinkRun::send(EncodedPacket packet) {
    const std::optional<PublishTrack> track = track_of_slot(job_.tracks, packet.slot);
    if (!track) {
        return;  // the packet goes with this scope
    }
    const std::span<const uint8_t> bytes = publish_bytes(packet);
    WhipMessage message;
    if (track->kind == PublishTrackKind::Video) {
        const std::vector<uint8_t>& parameters =
            track_parameters(job_.video_parameters, track->index);
        message.kind = WhipMessageKind::Video;
        message.keyframe = packet.keyframe();
        message.layer = track->index;
        message.time = packet_publish_time(packet, video_rate);
        message.bytes = std::make_shared<const std::vector<uint8_t>>(
            h264_frame_for_publish(bytes, message.keyframe, parameters));
        live_start_.picture_handed(packet, *job_.status);
    } else {
        message.kind = WhipMessageKind::Audio;
        message.time = packet_publish_time(packet, audio_rate);
        message.bytes = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    }
    whip_queue_message(*publisher_, std::move(message));
}

void WhipSinkRun::pass_requests() {
    if (publisher_->keyframe_request.exchange(false)) {
        job_.keyframe_request->store(1);
    }
    if (job_.outside_request->exchange(false)) {
        publisher_->reconnect_request.store(true);
    }
}

void WhipSinkRun::copy_status(const WhipStatus& whip, SinkStatus& status) {
    // A new session counts from 0 again.
    if (whip.bytes_sent < session_bytes_) {
        earlier_sessions_bytes_ += session_bytes_;
    }
    session_bytes_ = whip.bytes_sent;
    whip_status_to_sink_status(whip, status);
    live_start_.polled(status);
    status.bytes = earlier_sessions_bytes_ + session_bytes_;
}

void WhipSinkRun::poll() {
    const std::chrono::nanoseconds at = now();
    last_poll_ = at;
    const WhipStatus snapshot = whip_status_snapshot(*publisher_);
    {
        auto guard = lock_sink_status(*job_.status);
        copy_status(snapshot, *guard);
    }
    if (!window_) {
        window_ = RateWindow{at, snapshot.bytes_sent, snapshot.video_frames_sent};
    } else if (at - window_->start >= whip_rate_window) {
        const double seconds = seconds_of(at - window_->start);
        const uint64_t frames = snapshot.video_frames_sent > window_->frames
                                    ? snapshot.video_frames_sent - window_->frames
                                    : 0;
        {
            auto guard = lock_sink_status(*job_.status);
            guard->send_bps = whip_send_bps(window_->bytes, snapshot.bytes_sent, seconds);
            guard->fps = static_cast<double>(frames) / seconds;
        }
        window_ = RateWindow{at, snapshot.bytes_sent, snapshot.video_frames_sent};
    }
    const WhipStateKind state = snapshot.state.kind;
    if (state == WhipStateKind::Refused || state == WhipStateKind::Stopped) {
        const WhipStatus last = whip_finish(*publisher_);
        publisher_.reset();
        ended_ = true;
        auto guard = lock_sink_status(*job_.status);
        copy_status(last, *guard);
        if (state == WhipStateKind::Refused) {
            // The publication's end turns the refusal into "stopped"; the sink keeps the refusal
            // (its error, set from the snapshot, stays).
            guard->phase = "refused";
        }
        guard->finished = true;
    }
}

void WhipSinkRun::end() {
    ended_ = true;
    pending_.reset();
    std::optional<WhipStatus> last;
    if (publisher_) {
        last = whip_finish(*publisher_);
        publisher_.reset();
    }
    auto guard = lock_sink_status(*job_.status);
    if (last) {
        copy_status(*last, *guard);
    }
    guard->finished = true;
}

void run_whip_sink(WhipSinkJob job) {
    run_publish_rounds<WhipSinkRun>(std::move(job));
}

std::expected<NamedThread, OutputError> start_whip_sink(WhipSinkJob job) {
    return start_publish_thread<WhipSinkRun>("tandra-out-whip", std::move(job));
}

}  // namespace tandra::output
