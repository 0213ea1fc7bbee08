#include "quillet/lib/delivery_watch.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include <fmt/format.h>

namespace tandra::quillet {

namespace {

constexpr uint64_t arriving_within_ms = 2000;  // exactly 2 s still counts as arriving

double seconds(Nanos duration) {
    return std::chrono::duration<double>(duration).count();
}

uint64_t less(uint64_t now, uint64_t then) {
    return now > then ? now - then : 0;
}

void refresh(LinkShared& shared, size_t track, VideoWatch& watch, uint64_t published, Nanos now) {
    watch.progress_at = now;
    watch.asked_at = now;
    watch.published = published;
    watch.non_keyframes_then = shared.non_keyframes[track].load();
    watch.bare_keyframes_then = shared.bare_keyframes[track].load();
    watch.warned = false;
}

void say_tagged(const std::string& line) {
    std::fputs(("[tandra-quillet] " + line + "\n").c_str(), stderr);
}

}  // namespace

DeliveryWatch start_delivery_watch(LinkShared& shared, Nanos now) {
    DeliveryWatch watch;
    watch.session_up = now;
    if (!shared.video_pacers.empty()) {
        watch.keyframes_at_up = shared.video_pacers[0]->stats().keyframes_published;
    }
    for (const auto& pacer : shared.audio_pacers) {
        watch.audio_start.emplace_back(pacer->stats().frames_in);
    }
    for (size_t i = 0; i < shared.video_pacers.size(); ++i) {
        VideoWatch v;
        refresh(shared, i, v, shared.video_pacers[i]->stats().frames_published, now);
        watch.video.push_back(v);
    }
    return watch;
}

std::vector<uint8_t> silent_opus_frame(const std::vector<uint8_t>& init) {
    static constexpr std::string_view head = "OpusHead";
    const bool stereo = init.size() >= 10 &&
                        std::string_view(reinterpret_cast<const char*>(init.data()), 8) == head &&
                        init[9] >= 2;
    return {static_cast<uint8_t>(stereo ? 0xFC : 0xF8), 0xFF, 0xFE};
}

void prime_silent_audio(LinkShared& shared, Nanos prime_after, DeliveryWatch& watch, Nanos now) {
    if (!watch.first_publish) {
        const bool published =
            shared.video_pacers.empty() ||
            shared.video_pacers[0]->stats().keyframes_published > watch.keyframes_at_up;
        if (published) {
            watch.first_publish = now;
            if (shared.start_drop_mark.load() == -1) {
                uint64_t total = shared.unsent.load();
                for (const auto& p : shared.video_pacers) {
                    total += p->stats().dropped;
                }
                for (const auto& p : shared.audio_pacers) {
                    total += p->stats().dropped;
                }
                int64_t expected = -1;
                shared.start_drop_mark.compare_exchange_strong(
                    expected, static_cast<int64_t>(
                                  std::min<uint64_t>(total, std::numeric_limits<int64_t>::max())));
            }
        }
    }
    if (!watch.first_publish || now - *watch.first_publish < prime_after) {
        return;
    }
    bool any_left = false;
    for (const auto& start : watch.audio_start) {
        any_left = any_left || start.has_value();
    }
    const uint64_t progress = shared.audio_progress.load();
    if (!any_left || progress == 0) {
        return;
    }
    const std::vector<int32_t> handles = shared.tables.strict()->audio_handles;
    for (size_t j = 0; j < watch.audio_start.size(); ++j) {
        if (!watch.audio_start[j]) {
            continue;
        }
        TrackPacer& pacer = *shared.audio_pacers[j];
        if (pacer.stats().frames_in > *watch.audio_start[j]) {
            watch.audio_start[j].reset();
            continue;
        }
        if (j >= handles.size() || handles[j] < 1) {
            continue;
        }
        pacer.push(handles[j], silent_opus_frame(shared.audio_tracks[j].init), progress - 1, false);
        watch.audio_start[j].reset();
        say_tagged(
            fmt::format("{}: nothing sent since the session came up; primed with one silent frame "
                        "so the ingest serves it",
                        shared.audio_tracks[j].name));
    }
}

std::string stall_diagnosis(const LinkShared& shared, size_t track, const VideoWatch& watch,
                            bool registered, bool started) {
    const uint64_t n = less(shared.non_keyframes[track].load(), watch.non_keyframes_then);
    if (registered && started) {
        return "registered, but nothing it was given was published";
    }
    if (registered) {
        return fmt::format(
            "registered, but none of the {} frame(s) since was a keyframe (IDR) to start it on", n);
    }
    const uint64_t bare = shared.bare_keyframes[track].load();
    if (bare == watch.bare_keyframes_then) {
        return fmt::format(
            "never registered: none of the {} frame(s) since was a keyframe (IDR) to start it on",
            n);
    }
    return fmt::format(
        "never registered: {} keyframe(s) came without SPS/PPS and the encoder's "
        "extradata had none, {} frame(s) weren't keyframes",
        less(bare, watch.bare_keyframes_then), n);
}

VideoPass watch_video(LinkShared& shared, const StallTimes& times, DeliveryWatch& watch,
                      Nanos now) {
    VideoPass pass;
    const uint64_t now_ms =
        now <= shared.started_at
            ? 0
            : static_cast<uint64_t>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(now - shared.started_at)
                      .count());
    for (size_t i = 0; i < watch.video.size(); ++i) {
        VideoWatch& v = watch.video[i];
        const std::string& name = shared.video_tracks[i].name;
        const uint64_t published = shared.video_pacers[i]->stats().frames_published;
        const uint64_t last = shared.last_arrival_ms[i].load(std::memory_order_relaxed);
        // last holds ms + 1; a last arrival after now counts as arriving too.
        const bool arriving =
            last != 0 && (last - 1 >= now_ms || now_ms - (last - 1) <= arriving_within_ms);
        if (published > v.published) {
            if (v.warned) {
                say_tagged(fmt::format("video{} ({}) is reaching the ingest again after {:.1f} s",
                                       i, name, seconds(now - v.progress_at)));
            }
            refresh(shared, i, v, published, now);
            continue;
        }
        if (!arriving) {
            refresh(shared, i, v, published, now);
            continue;
        }
        const Nanos stall = now - v.progress_at;
        pass.longest_stall = std::max(pass.longest_stall, stall);
        if (now - v.asked_at >= times.keyframe_retry) {
            v.asked_at = now;
            pass.wants_keyframe = true;
        }
        bool registered = false, started = false;
        {
            auto tables = shared.tables.strict();
            registered = tables->video_handles[i] > 0;
            started = tables->video_started[i] == 1;
        }
        const std::string diagnosis = stall_diagnosis(shared, i, v, registered, started);
        if (stall < times.stall_limit) {
            if (stall >= times.stall_warning && !v.warned) {
                v.warned = true;
                const std::string warning = fmt::format(
                    "video{} ({}) hasn't reached the ingest for {:.0f} s of a session up {:.0f} s "
                    "({}); asking the encoder for a keyframe again, a fresh session in {:.0f} s if "
                    "that doesn't help",
                    i, name, seconds(stall), seconds(now - watch.session_up), diagnosis,
                    seconds(times.stall_limit - stall));
                say_tagged(warning);
                shared.status.strict()->note = warning;
                pass.wants_keyframe = true;
            }
            continue;
        }
        const std::string text = fmt::format(
            "video{} ({}) didn't reach the ingest in {:.0f} s ({}); asking Orbisk again for a "
            "fresh session",
            i, name, seconds(stall), diagnosis);
        say_tagged(text);
        pass.fresh = text;
        return pass;
    }
    return pass;
}

void set_running_state(LinkShared& shared, const DeliveryWatch& watch, Nanos longest_stall,
                       Nanos stall_warning) {
    QuilletLinkState state{LinkStateKind::Live, 0, {}};
    if (!shared.video_pacers.empty() &&
        (longest_stall >= stall_warning ||
         shared.video_pacers[0]->stats().keyframes_published <= watch.keyframes_at_up)) {
        state.kind = LinkStateKind::WaitingForVideo;
    }
    auto status = shared.status.strict();
    if (status->state.kind == LinkStateKind::WaitingForVideo && state.kind == LinkStateKind::Live) {
        status->note.reset();
    }
    status->state = state;
}

bool refresh_send_stats(LinkShared& shared, QuilletSession* session,
                        std::optional<RateSample>& sample, Nanos now) {
    auto status = shared.status.strict();
    uint64_t dropped = 0, refused = 0, bytes = 0, audio_frames = 0, video_frames = 0;
    for (size_t i = 0; i < shared.video_pacers.size(); ++i) {
        const TrackPacerStats s = shared.video_pacers[i]->stats();
        dropped += s.dropped;
        refused += s.refused;
        bytes += s.bytes_published;
        if (i == 0) {
            video_frames = s.frames_published;
        }
    }
    for (const auto& pacer : shared.audio_pacers) {
        const TrackPacerStats s = pacer->stats();
        dropped += s.dropped;
        refused += s.refused;
        bytes += s.bytes_published;
        audio_frames += s.frames_published;
    }
    status->audio_frames = audio_frames;
    status->video_frames = video_frames;
    status->bytes = bytes;
    status->publish_rejects = refused;
    if (!sample) {
        sample = RateSample{bytes, video_frames, now};
    } else if (now - sample->at > std::chrono::milliseconds(200)) {
        const double passed = seconds(now - sample->at);
        const double bps =
            (static_cast<double>(bytes) - static_cast<double>(sample->bytes)) * 8.0 / passed;
        status->send_bps = bps <= 0 ? 0
                           : bps >= static_cast<double>(std::numeric_limits<uint64_t>::max())
                               ? std::numeric_limits<uint64_t>::max()
                               : static_cast<uint64_t>(bps);
        status->fps =
            (static_cast<double>(video_frames) - static_cast<double>(sample->video_frames)) /
            passed;
        sample = RateSample{bytes, video_frames, now};
    }
    const uint64_t total = shared.unsent.load() + dropped;
    const uint64_t mark = std::min(total, static_cast<uint64_t>(shared.start_drop_mark.load()));
    status->start_dropped = mark;
    status->dropped = total - mark;
    if (!session) {
        return true;
    }
    const std::optional<DeliveryCounts> counts = session->delivery_counts();
    if (!counts) {
        return false;
    }
    status->frames_published = counts->published;
    status->active_tracks = counts->subscribed < 0 ? 0 : static_cast<uint32_t>(counts->subscribed);
    if (const std::optional<PublishStats> stats = session->stats()) {
        status->library_stats = *stats;
        status->frames_dropped = stats->dropped_after_loss + stats->dropped_backpressure +
                                 stats->dropped_open + stats->dropped_write;
    } else {
        status->frames_dropped = counts->lost;
    }
    return true;
}

std::string statistics_line(const QuilletLinkStatus& status, PublishStats& previous) {
    const PublishStats& s = status.library_stats;
    const uint64_t a = less(s.frames_published, previous.frames_published);
    const uint64_t g = less(s.dropped_not_subscribed, previous.dropped_not_subscribed);
    const uint64_t h = less(s.dropped_keyframe_wait, previous.dropped_keyframe_wait);
    const uint64_t f = less(s.dropped_after_loss, previous.dropped_after_loss);
    const uint64_t c = less(s.dropped_backpressure, previous.dropped_backpressure);
    const uint64_t e = less(s.dropped_open, previous.dropped_open);
    const uint64_t d = less(s.dropped_write, previous.dropped_write);
    const uint64_t t = less(s.tails_in_order, previous.tails_in_order);
    previous = s;
    return fmt::format(
        "[tandra-quillet] send: published +{} lost +{} (backpressure {}, write {}, open {}, "
        "after-loss {}) not-subscribed +{} keyframe-wait +{} tails-in-order +{} queued {} KiB "
        "(peak {} KiB) pacer-dropped {} (+{} while starting) frames-in {}",
        a, f + c + e + d, c, d, e, f, g, h, t, s.pending_bytes / 1024, s.peak_pending_bytes / 1024,
        status.dropped, status.start_dropped, status.video_frames + status.audio_frames);
}

}  // namespace tandra::quillet
