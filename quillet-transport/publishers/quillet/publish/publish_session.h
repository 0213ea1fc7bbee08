// The publishing end of one Quillet connection: it opens the control stream when the
// WebTransport session is ready, sends Setup, answers the relay's Subscribe and Unsubscribe for
// the registered tracks, and sends each subscribed track as groups of objects on unidirectional
// streams, with a "catalog.json" track describing them all.
//
// The connection's loop thread calls every handler operation and runs every posted task; the
// track, frame and statistics operations may be called from any thread. Lock order: track_mutex
// before notifier_mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "quillet/publish/catalog_json.h"
#include "quillet/publish/track_meta.h"
#include "quillet/session/control_stream.h"
#include "quillet/transport/adapters/wt_connection.h"
#include "quillet/transport/loop/loop_task_queue.h"

namespace quillet::publish {

namespace wire = quillet::ietf::wire;

inline constexpr uint64_t kGroupQueueLimit = 8ull << 20;     // 8 MiB per group queue
inline constexpr uint64_t kWaitingFramesLimit = 6ull << 20;  // 6 MiB kept while unsubscribed
inline constexpr int64_t kOpenStarvationMs = 8000;
inline constexpr const char* kCatalogTrackName = "catalog.json";
inline constexpr const char* kDefaultAgent = "orbisk-live/native";

class QuilletPublishSessionIetf : public transport::ConnectionHandler,
                                  public session::IetfControlHandler {
public:
    using StatusCallback = std::function<void(int)>;
    // Queues a task on the loop thread (a frame task carries its track's notifier and its
    // bytes); false when the loop refused it.
    using PostToLoop =
        std::function<bool(transport::LoopTask, transport::DropNotifierRef, uint64_t bytes)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    QuilletPublishSessionIetf(StatusCallback status_callback, PostToLoop post_to_loop,
                              Clock clock = {});
    ~QuilletPublishSessionIetf() override;
    QuilletPublishSessionIetf(const QuilletPublishSessionIetf&) = delete;
    QuilletPublishSessionIetf& operator=(const QuilletPublishSessionIetf&) = delete;

    // Loop thread: closes the WebTransport session when there is one.
    void Close(uint64_t code, const std::string& reason);
    void SetProducerInfo(const std::string& kind, const std::string& source,
                         const std::string& agent);

    // Any thread.
    int RegisterTrack(const std::string& name, const std::string& kind, const uint8_t* init,
                      uint64_t init_length, const TrackMeta& meta);
    void UpdateTrackMeta(int handle, const TrackMeta& meta);
    void SetTrackOnAir(int handle, int value);
    // 0 when the frame was taken, -1 when it was not (session not ready, or the loop refused it).
    int PublishFrame(int handle, const uint8_t* data, uint64_t length, uint64_t timestamp,
                     bool keyframe, bool raw);
    void GetCounters(uint64_t* published, uint64_t* dropped, int* subscribed_tracks);
    void GetStats(SessionStats* stats);
    // Replaces the synthesized catalog for good.
    void SetCatalog(const uint8_t* data, uint64_t length);

    // ConnectionHandler.
    void OnConnected(transport::WtConnection* connection) override;
    void OnIncomingStream(transport::WtConnection* connection,
                          std::unique_ptr<transport::WtStream> stream,
                          bool unidirectional) override;
    void OnSessionClosed(transport::WtConnection* connection, uint32_t code,
                         const std::string& message) override;
    void OnSessionGone(transport::WtConnection* connection) override;

    // IetfControlHandler.
    void OnSetup(session::IetfControlStream* stream, const wire::Setup& message) override;
    void OnSubscribe(session::IetfControlStream* stream, const wire::Subscribe& message) override;
    void OnSubscribeUpdate(session::IetfControlStream*, const wire::SubscribeUpdate&) override {}
    void OnUnsubscribe(session::IetfControlStream* stream,
                       const wire::Unsubscribe& message) override;
    void OnGoaway(session::IetfControlStream* stream, const wire::Goaway& message) override;
    void OnPublishNamespaceOk(session::IetfControlStream* stream,
                              const wire::PublishNamespaceOk& message) override;
    void OnUnknownMessage(session::IetfControlStream* stream, uint64_t type,
                          size_t body_length) override;
    void OnControlError(session::IetfControlStream* stream, const char* reason) override;
    void OnPeerClosed(session::IetfControlStream* stream) override;

    bool setup_received() const { return setup_received_.load(); }

private:
    class GroupWriteHandler : public transport::StreamHandler {
    public:
        explicit GroupWriteHandler(QuilletPublishSessionIetf* session) : session_(session) {}
        void OnReceive(transport::WtStream*, const transport::Chunk*, size_t, size_t) override {}
        void OnWriteDone(transport::WtStream*, void*) override {}
        void OnFin(transport::WtStream*) override {}
        void OnReset(transport::WtStream*, uint64_t) override {}
        void OnWriteClosed(transport::WtStream*) override {}
        void OnStreamGone(transport::WtStream*) override {}
        void OnCanWrite(transport::WtStream*) override { session_->ScheduleFlush(); }

    private:
        QuilletPublishSessionIetf* session_;
    };

    struct GroupWriter {
        std::unique_ptr<transport::WtStream> stream;
        uint64_t alias = 0;
        uint64_t group_id = 0;
        uint64_t objects_written = 0;
        std::deque<std::vector<uint8_t>> queue{};
        uint64_t queued_bytes = 0;
        bool backpressure_noted = false;
        bool overflow_warned = false;
        bool fin_sent = false;
        bool finish_when_drained = false;
        bool stream_gone() const { return stream && stream->gone(); }
    };

    struct Track {
        int handle = 0;
        std::string name{};
        std::string kind{};
        std::vector<uint8_t> init{};
        TrackMeta meta{};
        int32_t on_air = -1;
        bool subscribed = false;
        uint64_t alias = 0;
        bool is_catalog = false;
        std::vector<uint8_t> catalog{};
        std::unique_ptr<GroupWriter> current_group{};
        uint64_t next_group_id = 0;
        std::unique_ptr<GroupWriter> previous_group{};
        std::vector<std::vector<uint8_t>> waiting_frames{};
        uint64_t waiting_bytes = 0;
        bool need_keyframe = true;
        transport::DropNotifierRef drop_notifier{};
        bool keyframe_loss = false;
        int64_t first_open_failure_ms = 0;
        bool is_video() const { return kind == "avc1"; }
    };

    void report(int status);
    void terminal_report(int status);
    int64_t now_ms() const;

    // All below run with track_mutex held.
    void DoPublish(int handle, std::vector<uint8_t> frame, uint64_t timestamp, bool keyframe,
                   bool raw);
    void ScheduleFlush();
    bool StartGroup(Track& track, uint64_t group_id);
    bool WriteObject(Track& track, const std::vector<uint8_t>& payload, bool fin);
    void DrainGroup(GroupWriter& group);
    void FlushTrack(Track& track);
    void FlushOthers(const Track* except);
    void StartOnLatestKeyframe(Track& track);
    void BufferUntilSubscribed(Track& track, std::vector<uint8_t> payload, bool keyframe);
    void OnFramesDropped(int handle, uint64_t count);
    void SetGroupUrgency(GroupWriter& group, int urgency);
    void UpdatePeakPending();
    uint64_t PendingBytes() const;
    static std::vector<uint8_t> MakeFramePayload(const uint8_t* data, size_t length,
                                                 uint64_t timestamp, bool raw);
    bool stream_buffers(const GroupWriter& group) const;
    void drop_queue(GroupWriter& group, std::atomic<uint64_t>& counter);

    Track* find(int handle);
    Track& MakeCatalogTrack();
    void SynthesizeCatalog();
    std::vector<CatalogTrack> catalog_view() const;
    void PostCatalogPushLocked(int handle);
    void PushCatalog(int handle);
    void SendCatalogGroup(Track& track);

    void add_dropped(std::atomic<uint64_t>& counter, uint64_t count);

    GroupWriteHandler group_write_handler_{this};
    std::atomic<bool> flush_scheduled_{false};
    StatusCallback status_callback_;
    PostToLoop post_to_loop_;
    Clock clock_;
    std::shared_ptr<std::atomic<bool>> alive_;
    std::atomic<transport::WtConnection*> connection_{nullptr};
    std::unique_ptr<session::IetfControlStream> control_;
    std::atomic<bool> setup_received_{false};
    std::atomic<bool> terminal_reported_{false};
    std::atomic<bool> any_subscribed_{false};  // written under track_mutex
    std::string producer_kind_;
    std::string producer_source_;
    std::string agent_;
    mutable std::mutex track_mutex_;
    std::mutex notifier_mutex_;
    std::unordered_map<int, transport::DropNotifierRef> notifiers_;
    std::map<int, std::unique_ptr<Track>> tracks_;  // ascending handle order
    std::unordered_map<std::string, int> names_;
    bool catalog_supplied_ = false;
    int next_handle_ = 1;

    std::atomic<uint64_t> frames_published_{0};
    std::atomic<uint64_t> frames_dropped_{0};
    std::atomic<uint64_t> dropped_not_subscribed_{0};
    std::atomic<uint64_t> dropped_keyframe_wait_{0};
    std::atomic<uint64_t> dropped_after_loss_{0};
    std::atomic<uint64_t> dropped_backpressure_{0};
    std::atomic<uint64_t> dropped_open_{0};
    std::atomic<uint64_t> dropped_write_{0};
    std::atomic<uint64_t> groups_opened_{0};
    std::atomic<uint64_t> tails_in_order_{0};
    std::atomic<bool> refusal_warned_{false};
    uint64_t peak_pending_bytes_ = 0;
    uint64_t backpressure_groups_ = 0;
    uint64_t backpressure_peak_ = 0;
    bool backpressure_logged_ = false;
    int64_t next_backpressure_log_ns_ = 0;
};

}  // namespace quillet::publish
