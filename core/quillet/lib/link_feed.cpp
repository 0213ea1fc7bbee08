#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "base/shared_clock.h"
#include "output/h264/avc_config.h"
#include "output/h264/length_prefixed.h"
#include "output/h264/parameter_sets.h"
#include "quillet/lib/quillet_link.h"

namespace tandra::quillet {

namespace {

namespace h264 = output::h264;

uint64_t whole_ms(std::chrono::nanoseconds duration) {
    return duration.count() <= 0
               ? 0
               : static_cast<uint64_t>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

constexpr std::chrono::milliseconds first_catalog_resend{150};
constexpr std::chrono::milliseconds second_catalog_resend{450};

}  // namespace

LinkShared::LinkShared(std::vector<VideoTrackSpec> video, std::vector<AudioTrackSpec> audio,
                       std::shared_ptr<const Clock> link_clock)
    : clock(clock_or_system(std::move(link_clock))),
      video_tracks(std::move(video)),
      audio_tracks(std::move(audio)),
      last_arrival_ms(video_tracks.size()),
      non_keyframes(video_tracks.size()),
      bare_keyframes(video_tracks.size()),
      started_at(clock->monotonic_ns()) {
    std::vector<TrackDetails> initial;
    for (const AudioTrackSpec& track : audio_tracks) {
        initial.push_back(track.details);
    }
    *details.strict() = std::move(initial);
    auto t = tables.strict();
    t->video_handles.assign(video_tracks.size(), 0);
    t->audio_handles.assign(audio_tracks.size(), 0);
    t->video_started.assign(video_tracks.size(), 0);
}

void request_keyframe(LinkShared& shared) {
    shared.keyframe_wanted.store(true);
    ++shared.status.strict()->keyframe_requests;
}

uint64_t relative_time(LinkShared& shared, int64_t time_us) {
    int64_t base = shared.base_time.load();
    while ((base == no_base_time || base > time_us) &&
           !shared.base_time.compare_exchange_weak(base, time_us)) {
    }
    base = shared.base_time.load();
    if (time_us <= base) {
        return 0;
    }
    return static_cast<uint64_t>(time_us) - static_cast<uint64_t>(base);
}

LinkHandle::LinkHandle(std::shared_ptr<LinkShared> shared, std::optional<NamedThread> thread)
    : shared_(std::move(shared)), thread_(std::move(thread)) {}

LinkHandle& LinkHandle::operator=(LinkHandle&& other) noexcept {
    if (this != &other) {
        end();
        shared_ = std::move(other.shared_);
        thread_ = std::move(other.thread_);
        other.thread_.reset();
    }
    return *this;
}

LinkHandle::~LinkHandle() {
    end();
}

void LinkHandle::end() {
    if (shared_) {
        shared_->stop.store(true);
    }
    if (thread_ && thread_->joinable()) {
        thread_->join();
    }
    thread_.reset();
}

void feed_video(const LinkHandle& link, size_t track, std::span<const uint8_t> access_unit,
                int64_t time_us, bool keyframe) {
    LinkShared& shared = link.shared();
    if (track >= shared.video_tracks.size()) {
        return;
    }
    shared.last_arrival_ms[track].store(whole_ms(shared.now() - shared.started_at) + 1,
                                        std::memory_order_relaxed);
    const bool key = keyframe || h264::is_idr_access_unit(access_unit);
    int32_t handle = 0;
    {
        auto tables = shared.tables.strict();
        if (!tables->session) {
            ++shared.unsent;
            return;
        }
        if (tables->video_handles[track] == 0) {
            if (!key) {
                ++shared.unsent;
                ++shared.non_keyframes[track];
                return;
            }
            auto sets = h264::find_parameter_sets(access_unit);
            if (!sets) {
                sets = h264::find_parameter_sets(shared.video_tracks[track].parameter_sets);
            }
            if (!sets) {
                ++shared.unsent;
                ++shared.bare_keyframes[track];
                return;
            }
            const Result<std::vector<uint8_t>> config =
                h264::avc_decoder_config(sets->sps, sets->pps);
            if (!config) {
                // Parameter sets the record can't hold: refused, never sent with a cut length.
                ++shared.unsent;
                shared.status.strict()->note =
                    fmt::format("couldn't register video{} ({})", track, config.error().message);
                return;
            }
            TrackDetails details;
            details.display_name = shared.video_tracks[track].name;
            const int32_t result = tables->session->register_track(fmt::format("video{}", track),
                                                                   "avc1", *config, details);
            if (result <= 0) {
                ++shared.unsent;
                shared.status.strict()->note =
                    fmt::format("couldn't register video{} ({})", track, result);
                return;
            }
            tables->video_handles[track] = result;
            tables->video_started[track] = 1;
            std::fputs(fmt::format("[tandra-quillet] video{} ({}) registered on its first keyframe "
                                   "(the encoder gave no SPS/PPS up front); sending the catalog "
                                   "again\n",
                                   track, shared.video_tracks[track].name)
                           .c_str(),
                       stderr);
            const auto now = shared.now();
            tables->catalog_resends.push_back(now + first_catalog_resend);
            tables->catalog_resends.push_back(now + second_catalog_resend);
        }
        if (tables->video_started[track] == 0) {
            if (key) {
                tables->video_started[track] = 1;
            } else {
                ++shared.non_keyframes[track];
            }
        }
        handle = tables->video_handles[track];
    }
    const uint64_t relative = relative_time(shared, time_us);
    const std::vector<uint8_t> frame = h264::annexb_to_length_prefixed(access_unit);
    shared.video_pacers[track]->push(handle, frame.data(), frame.size(), relative, key);
}

void feed_audio(const LinkHandle& link, size_t track, std::span<const uint8_t> packet,
                int64_t time_us) {
    LinkShared& shared = link.shared();
    if (track >= shared.audio_tracks.size()) {
        return;
    }
    const int32_t handle = shared.tables.strict()->audio_handles[track];
    if (handle < 1) {
        ++shared.unsent;
        return;
    }
    const uint64_t relative = relative_time(shared, time_us);
    if (track == 0) {
        uint64_t progress = shared.audio_progress.load();
        while (relative + 1 > progress &&
               !shared.audio_progress.compare_exchange_weak(progress, relative + 1)) {
        }
    }
    shared.audio_pacers[track]->push(handle, packet.data(), packet.size(), relative, false);
}

void update_audio_details(const LinkHandle& link, size_t track, TrackDetails details) {
    LinkShared& shared = link.shared();
    bool on_air_changed = false;
    bool only_on_air = false;
    {
        auto current = shared.details.strict();
        if (track >= shared.audio_tracks.size() || track >= current->size() ||
            (*current)[track] == details) {
            return;
        }
        TrackDetails& old = (*current)[track];
        on_air_changed = old.on_air != details.on_air;
        if (on_air_changed) {
            TrackDetails a = old, b = details;
            a.on_air = b.on_air = on_air_unset;
            only_on_air = a == b;
        }
        old = details;
    }
    std::shared_ptr<QuilletSession> session;
    int32_t handle = 0;
    {
        auto tables = shared.tables.strict();
        session = tables->session;
        handle = tables->audio_handles[track];
    }
    if (!session || handle < 1) {
        return;  // sent with the next registration
    }
    int32_t result = 0;
    if (only_on_air) {
        result = session->set_on_air(handle, on_air_value(details.on_air));
    } else {
        result = session->update_track(handle, details);
        if (on_air_changed && result >= 0) {
            result = session->set_on_air(handle, on_air_value(details.on_air));
        }
    }
    auto status = shared.status.strict();
    if (result < 0) {
        status->note = fmt::format("couldn't update a track's details ({})", result);
    } else {
        ++status->details_updates;
    }
}

QuilletLinkStatus link_status(const LinkHandle& link) {
    return *link.shared().status.strict();
}

bool take_keyframe_request(const LinkHandle& link) {
    return link.shared().keyframe_wanted.exchange(false);
}

void request_reconnect(const LinkHandle& link) {
    link.shared().reconnect.store(true);
}

QuilletLinkStatus stop_link(LinkHandle handle) {
    handle.end();
    return link_status(handle);
}

}  // namespace tandra::quillet
