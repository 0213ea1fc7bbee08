#include "output/sink/quillet/quillet_sink.h"

#include <algorithm>
#include <span>
#include <utility>

#include "base/shared_clock.h"
#include "output/sink/publish/h264_frame.h"
#include "output/sink/publish/publish_steps.h"
#include "output/sink/publish/publish_time.h"
#include "output/sink/quillet/quillet_status.h"

namespace tandra::output {

namespace {

constexpr uint64_t microseconds = 1000000;

}  // namespace

QuilletSinkRun::QuilletSinkRun(QuilletSinkJob job)
    : job_(std::move(job)), clock_(clock_or_system(job_.clock)), live_start_(job_.tracks) {
    if (!job_.status) {
        job_.status = std::make_shared<SinkStatusCell>();
    }
}

QuilletSinkRun::~QuilletSinkRun() {
    if (!ended_) {
        end();
    }
}

std::chrono::nanoseconds QuilletSinkRun::now() const {
    return clock_->monotonic_ns();
}

bool QuilletSinkRun::begin() {
    if (ended_) {
        return false;
    }
    publisher_ =
        start_publisher(job_, *clock_, pending_, "the Quillet publisher couldn't be started");
    if (!publisher_) {
        ended_ = true;
        return false;
    }
    last_poll_ = now();
    return true;
}

bool QuilletSinkRun::round() {
    if (ended_) {
        return false;
    }
    if (!publisher_) {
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
    pass_metadata();
    if (now() - last_poll_ >= quillet_poll_interval) {
        poll();
    }
    return !ended_;
}

void QuilletSinkRun::send(EncodedPacket packet) {
    const std::optional<PublishTrack> track = track_of_slot(job_.tracks, packet.slot);
    if (!track) {
        return;  // the packet goes with this scope
    }
    const std::span<const uint8_t> bytes = publish_bytes(packet);
    const uint64_t time = packet_publish_time(packet, microseconds);
    if (track->kind == PublishTrackKind::Video) {
        const std::vector<uint8_t>& parameters =
            track_parameters(job_.video_parameters, track->index);
        const std::vector<uint8_t> frame =
            h264_frame_for_publish(bytes, packet.keyframe(), parameters);
        publisher_->send_video(track->index, frame, time, packet.keyframe());
        live_start_.picture_handed(packet, *job_.status);
        ++video_frames_;
    } else {
        publisher_->send_audio(track->index, bytes, time);
    }
    bytes_ += bytes.size();
    ++packets_;
}

void QuilletSinkRun::pass_requests() {
    if (publisher_->keyframe_wanted.exchange(false)) {
        job_.keyframe_request->store(1);
    }
    if (job_.outside_request->exchange(false)) {
        publisher_->keyframe_request.store(true);
    }
}

void QuilletSinkRun::pass_metadata() {
    if (job_.metadata) {
        if (auto records = job_.metadata->take()) {
            metadata_.push_back(DueMetadata{now() + job_.delay, std::move(*records)});
        }
    }
    while (!metadata_.empty() && metadata_.front().due <= now()) {
        for (const MetadataRecord& record : metadata_.front().records) {
            const auto name = std::ranges::find(job_.metadata_tracks, record.track);
            if (name != job_.metadata_tracks.end()) {
                publisher_->send_metadata(
                    static_cast<uint64_t>(name - job_.metadata_tracks.begin()), record);
            }
        }
        metadata_.pop_front();
    }
}

void QuilletSinkRun::poll() {
    last_poll_ = now();
    const QuilletFigures figures = publisher_->poll_figures();
    const bool final = quillet_final(figures.state);
    {
        auto guard = lock_sink_status(*job_.status);
        guard->bytes = bytes_;
        guard->packets = packets_;
        guard->video_frames = video_frames_;
        publisher_->publish_status(figures, *guard);
        live_start_.polled(*guard);
        if (final) {
            guard->finished = true;
        }
    }
    if (final) {
        publisher_->close();
        publisher_.reset();
        ended_ = true;
    }
}

void QuilletSinkRun::end() {
    ended_ = true;
    pending_.reset();
    std::optional<QuilletFigures> figures;
    if (publisher_) {
        publisher_->close();
        figures = publisher_->poll_figures();
    }
    {
        auto guard = lock_sink_status(*job_.status);
        guard->bytes = bytes_;
        guard->packets = packets_;
        guard->video_frames = video_frames_;
        if (figures) {
            publisher_->publish_status(*figures, *guard);
            live_start_.polled(*guard);
        }
        guard->finished = true;
    }
    publisher_.reset();
}

void run_quillet_sink(QuilletSinkJob job) {
    run_publish_rounds<QuilletSinkRun>(std::move(job));
}

std::expected<NamedThread, OutputError> start_quillet_sink(QuilletSinkJob job) {
    return start_publish_thread<QuilletSinkRun>("tandra-out-quillet", std::move(job));
}

}  // namespace tandra::output
