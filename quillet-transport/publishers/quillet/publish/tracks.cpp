// The publisher session's data path: tracks, frames, groups on unidirectional streams, what is
// queued and dropped, and the counters that account for every frame.
#include <cstdlib>
#include <unordered_map>

#include "quillet/coding/buffer.h"
#include "quillet/publish/log_lines.h"
#include "quillet/publish/publish_session.h"

namespace quillet::publish {
namespace {

constexpr uint8_t kGroupStreamType = 0x18;
constexpr uint8_t kPublisherPriority = 0x80;

bool urgency_enabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("QUILLET_PUBLISH_URGENCY");
        return value != nullptr && value[0] == '1';
    }();
    return enabled;
}

// The first four frames of each handle value are described, per process.
bool diag_frame(int handle) {
    static std::mutex mutex;
    static std::unordered_map<int, int> seen;
    std::lock_guard lock(mutex);
    return seen[handle]++ < 4;
}

}  // namespace

void QuilletPublishSessionIetf::add_dropped(std::atomic<uint64_t>& counter, uint64_t count) {
    if (count == 0) {
        return;
    }
    counter += count;
    frames_dropped_ += count;
}

void QuilletPublishSessionIetf::drop_queue(GroupWriter& group, std::atomic<uint64_t>& counter) {
    add_dropped(counter, group.queue.size());
    group.queue.clear();
    group.queued_bytes = 0;
}

QuilletPublishSessionIetf::Track* QuilletPublishSessionIetf::find(int handle) {
    const auto it = tracks_.find(handle);
    return it == tracks_.end() ? nullptr : it->second.get();
}

int QuilletPublishSessionIetf::RegisterTrack(const std::string& name, const std::string& kind,
                                             const uint8_t* init, uint64_t init_length,
                                             const TrackMeta& meta) {
    std::lock_guard lock(track_mutex_);
    if (const auto it = names_.find(name); it != names_.end()) {
        return it->second;
    }
    const int handle = next_handle_++;
    auto track = std::make_unique<Track>();
    track->handle = handle;
    track->name = name;
    track->kind = kind;
    if (init != nullptr && init_length != 0) {
        track->init.assign(init, init + init_length);
    }
    track->meta = meta;
    track->drop_notifier = std::make_shared<transport::DropNotifier>(
        [this, alive = alive_, handle](uint64_t count) {
            if (alive->load()) {
                OnFramesDropped(handle, count);
            }
        });
    {
        std::lock_guard notifier_lock(notifier_mutex_);
        notifiers_[handle] = track->drop_notifier;
    }
    names_[name] = handle;
    tracks_[handle] = std::move(track);
    QLP_LOG_I("QuilletPublishSessionIetf: registered track '%s' (%s) handle=%d", name.c_str(),
              kind.c_str(), handle);
    if (kind == "avc1" || kind == "opus") {
        SynthesizeCatalog();
    }
    return handle;
}

void QuilletPublishSessionIetf::UpdateTrackMeta(int handle, const TrackMeta& meta) {
    std::lock_guard lock(track_mutex_);
    Track* track = find(handle);
    if (track == nullptr) {
        return;
    }
    track->meta = meta;
    SynthesizeCatalog();
}

void QuilletPublishSessionIetf::SetTrackOnAir(int handle, int value) {
    std::lock_guard lock(track_mutex_);
    Track* track = find(handle);
    if (track == nullptr) {
        return;
    }
    const int32_t sign = value > 0 ? 1 : (value < 0 ? -1 : 0);
    if (sign != track->on_air) {
        track->on_air = sign;
        SynthesizeCatalog();
    }
}

int QuilletPublishSessionIetf::PublishFrame(int handle, const uint8_t* data, uint64_t length,
                                            uint64_t timestamp, bool keyframe, bool raw) {
    // After the session's end the frame is refused too: nothing can carry it any more.
    if (connection_.load() == nullptr || !setup_received_.load() || terminal_reported_.load() ||
        (raw && !any_subscribed_)) {
        add_dropped(dropped_not_subscribed_, 1);
        return -1;
    }
    std::vector<uint8_t> frame;
    if (data != nullptr && length != 0) {
        frame.assign(data, data + length);
    }
    transport::DropNotifierRef notifier;
    {
        std::lock_guard lock(notifier_mutex_);
        if (const auto it = notifiers_.find(handle); it != notifiers_.end()) {
            notifier = it->second;
        }
    }
    if (!notifier) {
        add_dropped(dropped_not_subscribed_, 1);
        return 0;
    }
    const uint64_t bytes = frame.size();
    auto task = [this, alive = alive_, handle, frame = std::move(frame), timestamp, keyframe,
                 raw]() mutable {
        if (alive->load()) {
            std::lock_guard lock(track_mutex_);
            DoPublish(handle, std::move(frame), timestamp, keyframe, raw);
        }
    };
    if (!post_to_loop_ || !post_to_loop_(std::move(task), notifier, bytes)) {
        // The loop is closing or gone: the frame is lost, so it is counted and refused.
        add_dropped(dropped_not_subscribed_, 1);
        if (!refusal_warned_.exchange(true)) {
            QLP_LOG_W("QuilletPublishSessionIetf: the connection's loop refused a frame (the "
                      "connection is closing); frames are refused from now on");
        }
        return -1;
    }
    return 0;
}

std::vector<uint8_t> QuilletPublishSessionIetf::MakeFramePayload(const uint8_t* data,
                                                                 size_t length, uint64_t timestamp,
                                                                 bool raw) {
    std::vector<uint8_t> payload;
    if (raw) {
        payload.assign(data, data + length);
        return payload;
    }
    uint8_t prefix[9];
    const size_t n = coding::EncodeVarInt(timestamp, prefix, sizeof prefix);
    if (n == 0) {
        return payload;
    }
    payload.reserve(n + length);
    payload.insert(payload.end(), prefix, prefix + n);
    payload.insert(payload.end(), data, data + length);
    return payload;
}

void QuilletPublishSessionIetf::FlushOthers(const Track* except) {
    for (auto& [handle, t] : tracks_) {
        if (t.get() == except) {
            continue;
        }
        if (t->previous_group || (t->current_group && !t->current_group->queue.empty())) {
            FlushTrack(*t);
        }
    }
}

void QuilletPublishSessionIetf::DoPublish(int handle, std::vector<uint8_t> frame,
                                          uint64_t timestamp, bool keyframe, bool raw) {
    Track* track = find(handle);
    if (diag_frame(handle)) {
        QLP_LOG_D("QuilletPublishSessionIetf DIAG: DoPublish handle=%d track=%s found=%d "
                  "subscribed=%d kf=%d len=%zu",
                  handle, track ? track->name.c_str() : "(null)", track ? 1 : 0,
                  track && track->subscribed ? 1 : 0, keyframe ? 1 : 0, frame.size());
    }
    if (track == nullptr) {
        add_dropped(dropped_not_subscribed_, 1);
        return;
    }
    if (!track->subscribed) {
        if (track->is_video() && !raw) {
            BufferUntilSubscribed(*track, MakeFramePayload(frame.data(), frame.size(), timestamp, false),
                                  keyframe);
        } else {
            add_dropped(dropped_not_subscribed_, 1);
        }
        return;
    }
    FlushOthers(track);
    if (track->is_video()) {
        if (keyframe) {
            if (!StartGroup(*track, track->next_group_id++)) {
                add_dropped(dropped_open_, 1);
                track->need_keyframe = true;
                track->keyframe_loss = true;
                return;
            }
            track->need_keyframe = false;
            track->keyframe_loss = false;
        } else if (track->need_keyframe || !track->current_group) {
            add_dropped(track->keyframe_loss ? dropped_after_loss_ : dropped_keyframe_wait_, 1);
            return;
        }
    } else if (!track->current_group) {
        if (!StartGroup(*track, track->next_group_id++)) {
            add_dropped(dropped_open_, 1);
            return;
        }
    }
    const std::vector<uint8_t> payload =
        MakeFramePayload(frame.data(), frame.size(), timestamp, raw);
    if (payload.empty() || !WriteObject(*track, payload, false)) {
        add_dropped(dropped_write_, 1);
        if (track->is_video()) {
            track->need_keyframe = true;
            track->keyframe_loss = true;
        }
        return;
    }
    if (!(track->is_video() && track->need_keyframe)) {
        frames_published_ += 1;
    }
    UpdatePeakPending();
}

bool QuilletPublishSessionIetf::stream_buffers(const GroupWriter& group) const {
    transport::WtConnection* c = connection_.load();
    return group.stream && c != nullptr && c->buffered_bytes &&
           c->buffered_bytes(group.stream->id()) != 0;
}

bool QuilletPublishSessionIetf::StartGroup(Track& track, uint64_t group_id) {
    if (track.previous_group) {
        GroupWriter& previous = *track.previous_group;
        const size_t n = previous.queue.size();
        if (n > 0) {
            add_dropped(dropped_backpressure_, n);
            previous.queue.clear();
            previous.queued_bytes = 0;
            QLP_LOG_W("QuilletPublishSessionIetf: '%s' group %llu still had %zu frame(s) queued "
                      "when group %llu started; dropped them (the link is not keeping up)",
                      track.name.c_str(), static_cast<unsigned long long>(previous.group_id), n,
                      static_cast<unsigned long long>(group_id));
        }
        if (previous.stream && !previous.fin_sent) {
            previous.stream->Finish();
        }
        track.previous_group.reset();
    }
    if (track.current_group) {
        GroupWriter& current = *track.current_group;
        if (!current.stream) {
            track.current_group.reset();
        } else {
            SetGroupUrgency(current, 3);
            DrainGroup(current);
            if (current.stream_gone()) {
                add_dropped(dropped_write_, current.queue.size());
                current.queue.clear();
                current.queued_bytes = 0;
                track.current_group.reset();
            } else if (!current.queue.empty()) {
                current.finish_when_drained = true;
                track.previous_group = std::move(track.current_group);
            } else if (stream_buffers(current)) {
                if (!current.fin_sent) {
                    current.stream->Finish();
                }
                current.fin_sent = true;
                track.previous_group = std::move(track.current_group);
            } else {
                if (!current.fin_sent) {
                    current.stream->Finish();
                }
                track.current_group.reset();
            }
        }
    }
    transport::WtConnection* c = connection_.load();
    std::unique_ptr<transport::WtStream> stream = c ? c->OpenStream(true) : nullptr;
    if (stream) {
        track.first_open_failure_ms = 0;
        auto group = std::make_unique<GroupWriter>();
        group->stream = std::move(stream);
        group->alias = track.alias;
        group->group_id = group_id;
        group->stream->Attach(&group_write_handler_, false);
        uint8_t header[64];
        coding::BufferWriter w{header, sizeof header, 0};
        w.WriteVarInt(kGroupStreamType);
        w.WriteVarInt(group->alias);
        w.WriteVarInt(group->group_id);
        w.WriteUint8(kPublisherPriority);
        group->stream->Write(header, w.position, false, nullptr);
        if (track.is_video()) {
            SetGroupUrgency(*group, 4);
        }
        track.current_group = std::move(group);
        groups_opened_ += 1;
        return true;
    }
    QLP_LOG_W("QuilletPublishSessionIetf: OpenStream(uni) failed for '%s' alias=%llu",
              track.name.c_str(), static_cast<unsigned long long>(track.alias));
    const int64_t now = now_ms();
    if (track.first_open_failure_ms == 0) {
        track.first_open_failure_ms = now;
    } else if (now - track.first_open_failure_ms > kOpenStarvationMs &&
               !terminal_reported_.exchange(true)) {
        QLP_LOG_E("QuilletPublishSessionIetf: track '%s' failed every stream open for %lldms — "
                  "transport starved, declaring session DEAD for auto-reconnect",
                  track.name.c_str(),
                  static_cast<long long>(now - track.first_open_failure_ms));
        report(-2);
    }
    return false;
}

bool QuilletPublishSessionIetf::WriteObject(Track& track, const std::vector<uint8_t>& payload,
                                            bool fin) {
    if (!track.current_group || !track.current_group->stream) {
        return false;
    }
    GroupWriter* group = track.current_group.get();
    uint8_t prefix[32];
    coding::BufferWriter w{prefix, sizeof prefix, 0};
    w.WriteVarInt(0);
    if (!w.WriteVarInt(payload.size())) {
        return false;
    }
    std::vector<uint8_t> object;
    object.reserve(w.position + payload.size());
    object.insert(object.end(), prefix, prefix + w.position);
    object.insert(object.end(), payload.begin(), payload.end());
    group->objects_written += 1;
    FlushTrack(track);
    group = track.current_group.get();
    if (group == nullptr) {
        return false;
    }
    if (group->stream_gone()) {
        drop_queue(*group, dropped_write_);
        return false;
    }
    if (!track.previous_group && group->queue.empty() &&
        group->stream->Write(object.data(), object.size(), fin, nullptr)) {
        return true;  // a FIN asked for went with the write
    }
    const uint64_t before = group->queued_bytes;
    const uint64_t size = object.size();
    group->queue.push_back(std::move(object));
    group->queued_bytes += size;
    if (!group->backpressure_noted) {
        group->backpressure_noted = true;
        backpressure_groups_ += 1;
        backpressure_peak_ = std::max(backpressure_peak_, before + size);
        const int64_t now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   clock_().time_since_epoch())
                                   .count();
        if (now_ns >= next_backpressure_log_ns_) {
            QLP_LOG_D("QuilletPublishSessionIetf: transport backpressure: %llu group(s) %s "
                      "queued objects behind a busy stream (latest '%s' group=%llu, peak %zu "
                      "bytes pending). Queued, not lost: losses are counted in the send stats",
                      static_cast<unsigned long long>(backpressure_groups_),
                      backpressure_logged_ ? "in the last 30 s" : "so far", track.name.c_str(),
                      static_cast<unsigned long long>(group->group_id),
                      static_cast<size_t>(backpressure_peak_));
            backpressure_logged_ = true;
            backpressure_groups_ = 0;
            backpressure_peak_ = 0;
            next_backpressure_log_ns_ = now_ns + 30'000'000'000LL;
        }
    }
    if (group->queued_bytes > kGroupQueueLimit) {
        if (!group->overflow_warned) {
            group->overflow_warned = true;
            QLP_LOG_W("QuilletPublishSessionIetf: '%s' group %llu queued over %zu bytes (the link "
                      "is stalled); dropping %s",
                      track.name.c_str(), static_cast<unsigned long long>(group->group_id),
                      static_cast<size_t>(kGroupQueueLimit),
                      track.is_video() ? "the rest of the group" : "the oldest packets");
        }
        if (track.is_video()) {
            drop_queue(*group, dropped_backpressure_);
            track.need_keyframe = true;
            track.keyframe_loss = true;
        } else {
            while (group->queued_bytes > kGroupQueueLimit && !group->queue.empty()) {
                group->queued_bytes -= group->queue.front().size();
                group->queue.pop_front();
                add_dropped(dropped_backpressure_, 1);
            }
        }
    }
    if (payload.empty() && fin) {
        group->stream->Finish();
    }
    return true;
}

void QuilletPublishSessionIetf::DrainGroup(GroupWriter& group) {
    while (!group.queue.empty()) {
        std::vector<uint8_t>& front = group.queue.front();
        if (!group.stream || !group.stream->Write(front.data(), front.size(), false, nullptr)) {
            return;
        }
        group.queued_bytes -= front.size();
        group.queue.pop_front();
    }
}

void QuilletPublishSessionIetf::FlushTrack(Track& track) {
    if (track.previous_group) {
        GroupWriter& previous = *track.previous_group;
        if (previous.stream && previous.stream_gone()) {
            drop_queue(previous, dropped_write_);
        } else {
            DrainGroup(previous);
            if (!previous.queue.empty()) {
                return;
            }
        }
        if (previous.stream) {
            if (!previous.fin_sent) {
                previous.stream->Finish();
            }
            previous.fin_sent = true;
            if (!previous.stream_gone() && stream_buffers(previous)) {
                return;
            }
        }
        const bool in_order = previous.finish_when_drained;
        track.previous_group.reset();
        if (in_order) {
            tails_in_order_ += 1;
        }
    }
    if (track.current_group && !track.current_group->queue.empty()) {
        GroupWriter& current = *track.current_group;
        if (current.stream && current.stream_gone()) {
            drop_queue(current, dropped_write_);
            if (track.is_video()) {
                track.need_keyframe = true;
                track.keyframe_loss = true;
            }
        } else {
            DrainGroup(current);
        }
    }
}

void QuilletPublishSessionIetf::ScheduleFlush() {
    if (!post_to_loop_ || flush_scheduled_.exchange(true)) {
        return;
    }
    auto task = [this, alive = alive_] {
        if (!alive->load()) {
            return;
        }
        flush_scheduled_.store(false);
        std::lock_guard lock(track_mutex_);
        FlushOthers(nullptr);
        UpdatePeakPending();
    };
    if (!post_to_loop_(std::move(task), nullptr, 0)) {
        flush_scheduled_.store(false);
    }
}

void QuilletPublishSessionIetf::BufferUntilSubscribed(Track& track, std::vector<uint8_t> payload,
                                                      bool keyframe) {
    if (payload.empty()) {
        add_dropped(dropped_not_subscribed_, 1);
        return;
    }
    uint64_t total = 0;
    if (keyframe) {
        add_dropped(dropped_not_subscribed_, track.waiting_frames.size());
        track.waiting_frames.clear();
        track.waiting_bytes = 0;
        total = payload.size();
    } else {
        if (track.waiting_frames.empty()) {
            add_dropped(dropped_not_subscribed_, 1);
            return;
        }
        total = track.waiting_bytes + payload.size();
    }
    if (total <= kWaitingFramesLimit) {
        track.waiting_frames.push_back(std::move(payload));
        track.waiting_bytes = total;
    } else {
        add_dropped(dropped_not_subscribed_, track.waiting_frames.size() + 1);
        track.waiting_frames.clear();
        track.waiting_bytes = 0;
    }
}

void QuilletPublishSessionIetf::StartOnLatestKeyframe(Track& track) {
    if (track.waiting_frames.empty()) {
        return;
    }
    std::vector<std::vector<uint8_t>> kept = std::move(track.waiting_frames);
    track.waiting_frames.clear();
    track.waiting_bytes = 0;
    if (connection_.load() == nullptr || !StartGroup(track, track.next_group_id++)) {
        add_dropped(dropped_not_subscribed_, kept.size());
        return;
    }
    track.need_keyframe = false;
    track.keyframe_loss = false;
    size_t written = 0;
    for (const auto& payload : kept) {
        if (!WriteObject(track, payload, false) || track.need_keyframe) {
            break;
        }
        ++written;
    }
    frames_published_ += written;
    if (written < kept.size()) {
        add_dropped(dropped_write_, kept.size() - written);
        track.need_keyframe = true;
        track.keyframe_loss = true;
    }
    QLP_LOG_I("QuilletPublishSessionIetf: '%s' subscribed; started on its latest keyframe (%zu "
              "frame(s) kept while waiting)",
              track.name.c_str(), written);
    UpdatePeakPending();
}

void QuilletPublishSessionIetf::OnFramesDropped(int handle, uint64_t count) {
    std::lock_guard lock(track_mutex_);
    add_dropped(dropped_backpressure_, count);
    Track* track = find(handle);
    if (track == nullptr) {
        return;
    }
    if (track->is_video()) {
        track->need_keyframe = true;
        track->keyframe_loss = true;
    }
    add_dropped(dropped_not_subscribed_, track->waiting_frames.size());
    track->waiting_frames.clear();
    track->waiting_bytes = 0;
}

void QuilletPublishSessionIetf::SetGroupUrgency(GroupWriter& group, int urgency) {
    if (!urgency_enabled()) {
        return;
    }
    transport::WtConnection* c = connection_.load();
    if (c == nullptr || !group.stream || group.stream->gone() || !c->set_urgency) {
        return;
    }
    c->set_urgency(group.stream->id(), urgency);
}

uint64_t QuilletPublishSessionIetf::PendingBytes() const {
    uint64_t total = 0;
    for (const auto& [handle, t] : tracks_) {
        if (t->current_group) total += t->current_group->queued_bytes;
        if (t->previous_group) total += t->previous_group->queued_bytes;
    }
    return total;
}

void QuilletPublishSessionIetf::UpdatePeakPending() {
    peak_pending_bytes_ = std::max(peak_pending_bytes_, PendingBytes());
}

void QuilletPublishSessionIetf::GetCounters(uint64_t* published, uint64_t* dropped,
                                            int* subscribed_tracks) {
    if (published != nullptr) *published = frames_published_.load();
    if (dropped != nullptr) *dropped = frames_dropped_.load();
    if (subscribed_tracks != nullptr) {
        std::lock_guard lock(track_mutex_);
        int n = 0;
        for (const auto& [handle, t] : tracks_) {
            n += t->subscribed ? 1 : 0;
        }
        *subscribed_tracks = n;
    }
}

void QuilletPublishSessionIetf::GetStats(SessionStats* stats) {
    if (stats == nullptr) {
        return;
    }
    *stats = SessionStats{};
    stats->frames_published = frames_published_.load();
    stats->dropped_not_subscribed = dropped_not_subscribed_.load();
    stats->dropped_keyframe_wait = dropped_keyframe_wait_.load();
    stats->dropped_after_loss = dropped_after_loss_.load();
    stats->dropped_backpressure = dropped_backpressure_.load();
    stats->dropped_open = dropped_open_.load();
    stats->dropped_write = dropped_write_.load();
    stats->groups_opened = groups_opened_.load();
    stats->tails_in_order = tails_in_order_.load();
    std::lock_guard lock(track_mutex_);
    stats->pending_bytes = PendingBytes();
    stats->peak_pending_bytes = std::max(stats->pending_bytes, peak_pending_bytes_);
}

}  // namespace quillet::publish
