#include "quillet/lib/link_publisher.h"

#include <utility>

namespace tandra::quillet {

namespace {

int64_t signed_time(uint64_t time_us) {
    return time_us > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(time_us);
}

}  // namespace

output::QuilletFigures figures_of(const QuilletLinkStatus& status) {
    output::QuilletFigures figures;
    switch (status.state.kind) {
        case LinkStateKind::Connecting:
            figures.state = output::QuilletState::Connecting;
            break;
        case LinkStateKind::Live:
            figures.state = output::QuilletState::Live;
            break;
        case LinkStateKind::Reconnecting:
        case LinkStateKind::WaitingForVideo:
            figures.state = output::QuilletState::Reconnecting;
            break;
        case LinkStateKind::Refused:
            figures.state = output::QuilletState::Failed;
            figures.reason = "the server refused the stream (" + status.state.reason + ")";
            break;
        case LinkStateKind::Failed:
            figures.state = output::QuilletState::Failed;
            figures.reason = status.state.reason;
            break;
        case LinkStateKind::Stopped:
            figures.state = output::QuilletState::Stopped;
            break;
    }
    figures.last_error = status.note;
    figures.network = status.network;
    figures.network_note = status.network_note;
    figures.video_frames_sent = status.video_frames;
    figures.frames_dropped = status.frames_dropped;
    figures.bytes_sent = status.bytes;
    figures.keyframe_requests = status.keyframe_requests;
    figures.reconnects = status.reconnects;
    figures.active_tracks = status.active_tracks;
    return figures;
}

LinkPublisher::LinkPublisher(QuilletLinkSettings settings, std::shared_ptr<MetaBoard> details)
    : details_(std::move(details)) {
    for (const AudioTrackSpec& track : settings.audio_tracks) {
        audio_names_.push_back(track.name);
    }
    link_.emplace(start_link(std::move(settings)));
    last_ = link_status(*link_);
}

LinkPublisher::~LinkPublisher() {
    close();
}

void LinkPublisher::pass_requests() {
    if (!link_) {
        return;
    }
    if (take_keyframe_request(*link_)) {
        keyframe_wanted.store(true);
    }
    if (keyframe_request.exchange(false)) {
        request_keyframe(link_->shared());
    }
}

void LinkPublisher::take_details() {
    if (!link_ || !details_) {
        return;
    }
    auto entries = details_->take_details_if_changed(details_seen_);
    if (!entries) {
        return;
    }
    for (auto& [name, details] : *entries) {
        for (size_t i = 0; i < audio_names_.size(); ++i) {
            if (audio_names_[i] == name) {
                update_audio_details(*link_, i, details);
            }
        }
    }
}

void LinkPublisher::send_video(uint64_t track, std::span<const uint8_t> frame, uint64_t time_us,
                               bool keyframe) {
    if (link_) {
        feed_video(*link_, static_cast<size_t>(track), frame, signed_time(time_us), keyframe);
        pass_requests();
    }
}

void LinkPublisher::send_audio(uint64_t track, std::span<const uint8_t> frame, uint64_t time_us) {
    if (link_) {
        feed_audio(*link_, static_cast<size_t>(track), frame, signed_time(time_us));
        pass_requests();
    }
}

void LinkPublisher::send_metadata(uint64_t, const output::MetadataRecord&) {}

output::QuilletFigures LinkPublisher::poll_figures() {
    if (link_) {
        pass_requests();
        take_details();
        last_ = link_status(*link_);
    }
    return figures_of(last_);
}

void LinkPublisher::publish_status(const output::QuilletFigures&,
                                   output::SinkStatus& status) const {
    publish_quillet_status(last_, status);
}

void LinkPublisher::close() {
    if (link_) {
        last_ = stop_link(std::move(*link_));
        link_.reset();
    }
}

}  // namespace tandra::quillet
