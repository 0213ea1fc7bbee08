#pragma once
// Where the renderer, which plays media sources while it composes frames, meets everyone who
// steers or watches that playback: the latest status of each media source with a listener told
// of real changes, each source's playback timing record, and the queue of playback commands any
// thread may send and the compositor drains once a frame. The queue holds at most
// `media_command_capacity` commands: while the compositor stalls, remote clients cannot grow it
// without bound; a command sent to a full queue is refused.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "base/uuid.h"
#include "json/value.h"

namespace tandra::media_control {

enum class MediaRunState : uint8_t { opening = 0, playing = 1, paused = 2, stopped = 3, ended = 4 };
const char* run_state_text(MediaRunState state);

struct MediaStatus {
    std::optional<uint64_t> duration_ms;
    std::string item_name;
    std::optional<std::string> error;
    uint64_t position_ms = 0;
    int64_t at_ms = 0;  // when position_ms was true
    uint64_t item = 0;
    uint64_t items = 0;
    double speed = 1;
    bool on_air = false;
    bool looping = false;
    // The times the media has come round since it started from its first item, 0 on its first
    // pass; not part of the status's JSON.
    uint64_t pass = 0;
    MediaRunState state = MediaRunState::opening;
    friend bool operator==(const MediaStatus&, const MediaStatus&) = default;
};

// The compositor's timing record of one media source, kept as written.
struct MediaPlayback {
    std::optional<double> duration;  // seconds
    double mark_lag = 0;
    uint64_t mark = 0;
    int64_t at_ms = 0;
    double speed = 0;
    bool playing = false;
    bool on_air = false;
    bool at_end = false;
    friend bool operator==(const MediaPlayback&, const MediaPlayback&) = default;
};

// Kind 0 play, 1 pause, 2 toggle, 3 restart, 4 stop, 5 next, 6 previous, 7 seek (value: ms),
// 8 item (value: the index).
struct QueuedMediaCommand {
    Uuid source;
    uint64_t kind = 0;
    uint64_t value = 0;
    friend bool operator==(const QueuedMediaCommand&, const QueuedMediaCommand&) = default;
};

// The action words the C interface takes, as kinds; none for any other word.
std::optional<uint64_t> media_action_kind(std::string_view word);

inline constexpr size_t media_command_capacity = 1024;

using MediaListener = std::function<void(const Uuid& source)>;

struct MediaTables;
struct MediaControlEnds;
MediaControlEnds new_media_control();

// A handle on the shared tables and the sending end of the queue. Copies share everything; the
// tables live as long as the last handle.
class MediaControl {
  public:
    // False when the compositor's end is gone or the queue is full; the caller drops the command.
    bool send_media_command(const Uuid& source, uint64_t kind, uint64_t value) const;

    void update_media_status(const Uuid& source, MediaStatus status) const;
    void set_media_playback(const Uuid& source, MediaPlayback playback) const;
    std::optional<MediaPlayback> media_playback(const Uuid& source) const;
    std::optional<MediaStatus> media_status(const Uuid& source) const;
    std::vector<std::pair<Uuid, MediaStatus>> media_statuses() const;
    void set_media_listener(MediaListener listener) const;
    // Forgets every source not in `live`; the listener hears of each status removed.
    void prune_media(const std::set<Uuid>& live) const;

  private:
    friend struct MediaControlEnds;
    friend MediaControlEnds new_media_control();
    MediaControl(Sender<QueuedMediaCommand> sender, std::shared_ptr<MediaTables> tables)
        : sender_(std::move(sender)), tables_(std::move(tables)) {}
    Sender<QueuedMediaCommand> sender_;
    std::shared_ptr<MediaTables> tables_;
};

struct MediaControlEnds {
    MediaControl control;
    Receiver<QueuedMediaCommand> commands;  // the compositor's
};

MediaControlEnds new_media_control();

// Every queued command, without waiting, grouped by source in the order they arrived.
std::vector<std::pair<Uuid, std::vector<QueuedMediaCommand>>> drain_media_commands(
    Receiver<QueuedMediaCommand>& commands);

// The position the status implies at `now_ms`: it advances only while playing on air, never past
// the duration.
uint64_t status_position_at(const MediaStatus& status, int64_t now_ms);

json::Value media_status_json(const MediaStatus& status);

}  // namespace tandra::media_control
