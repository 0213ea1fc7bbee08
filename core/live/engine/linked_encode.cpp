#include "live/engine/linked_encode.h"

#include <chrono>
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "live/engine/program_mix_feed.h"
#include "live/engine/linked_audio.h"
#include "live/engine/quillet_publishing.h"
#include "output/encode_setup/webrtc_encode.h"
#include "output/engine/encode_access.h"
#include "output/engine/requests/encode_requests.h"
#include "output/engine/requests/output_removal.h"
#include "output/handles/handle_end.h"
#include "output/handles/handle_pictures.h"
#include "output/handles/handle_start.h"
#include "output/handles/handle_status.h"
#include "output/replay/clip/save_replay_clip.h"
#include "output/replay/replay_record.h"
#include "output/sink/start/push_card.h"
#include "output/sink/start/sink_start.h"
#include "output/sink/start/whip_publishers.h"

namespace tandra::live {

// The WHIP servers of an encode's publications and the reconnect flags of its pushes, by the name
// their output's extra settings carry: the sink reads its own here when the encode opens it.
struct StreamBook {
    std::mutex mutex;  // "stream book"
    uint64_t next = 0;
    std::map<std::string, WhipServer> servers;
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> reconnects;
};

class LinkedEncode {
  public:
    std::mutex mutex;  // "linked encode"
    std::shared_ptr<StreamBook> book;
    bool webrtc = false;  // publishes over WHIP
    std::optional<output::OutputHandle> handle;  // none once finished
    EncodeFigures last;                          // the figures it finished with
    ProgramMixFeed sound;
    output::SharedReplay replay;
    // Before the sound feed starts: a tick begun earlier was drawn for an instant the encode has
    // no sound of.
    const std::chrono::steady_clock::time_point started_at = std::chrono::steady_clock::now();
    std::optional<uint64_t> first_tick;  // the index of the first tick taken, the encode's 0
};

namespace {

constexpr const char* ended_text = "the encode has ended";
// The extra settings that name a WHIP output's server and a push's reconnect flag in the encode's
// book.
constexpr const char* whip_server_extra = "whip_server";
constexpr const char* push_reconnect_extra = "push_reconnect";

// The book's entry named by one of the opening's extra settings.
template <typename Entry>
std::optional<Entry> booked(StreamBook& book, const std::map<std::string, Entry>& entries,
                            const std::optional<output::OutputExtra>& extra, const char* setting) {
    if (!extra) {
        return std::nullopt;
    }
    for (const auto* pair : {&extra->first, &extra->second}) {
        if (*pair && (*pair)->first == setting) {
            std::lock_guard guard(book.mutex);
            auto found = entries.find((*pair)->second);
            if (found != entries.end()) {
                return found->second;
            }
        }
    }
    return std::nullopt;
}

output::PushReconnects book_reconnects(const std::shared_ptr<StreamBook>& book) {
    return [book](const output::SinkOpening& opening) -> std::shared_ptr<std::atomic<bool>> {
        return booked(*book, book->reconnects, opening.extra, push_reconnect_extra)
            .value_or(nullptr);
    };
}

output::PublisherFactory book_publishers(const std::shared_ptr<StreamBook>& book,
                                         output::PublisherFactory others = {}) {
    return output::whip_publishers([book](const output::SinkOpening& opening)
                                       -> std::expected<output::WhipDestination, output::OutputError> {
        std::optional<WhipServer> server =
            booked(*book, book->servers, opening.extra, whip_server_extra);
        if (!server) {
            return std::unexpected(output::OutputError(output::Other{"no WHIP server for this output"}));
        }
        output::WhipDestination destination;
        destination.endpoint = server->endpoint;
        destination.token = server->token;
        destination.display_name = server->name;
        destination.reconnect_request = server->reconnect;
        return destination;
    }, std::move(others));
}

EncodeFigures figures_of(const output::EncodeStats& stats, const std::filesystem::path& file) {
    EncodeFigures figures;
    figures.encoder = stats.encoder;
    figures.encoder_card = stats.encoder_card;
    figures.frames = stats.frames;
    figures.repeated = stats.repeated;
    figures.skipped = stats.skipped;
    figures.dropped = stats.dropped;
    figures.lost = stats.lost;
    figures.not_drawn = stats.not_drawn;
    figures.not_drawn_held = stats.not_drawn_held;
    figures.unsent = stats.unsent;
    figures.canvas_fps = stats.canvas_fps;
    figures.lost_note = stats.lost_note;
    figures.audio_dropped = stats.audio_dropped;
    figures.audio_filled = stats.audio_filled;
    figures.video_submit_ms = stats.video_submit_ms;
    figures.bytes = stats.bytes;
    figures.written_frames = stats.written_frames;
    figures.written_ticks = stats.written_ticks;
    figures.encoder_restarts = stats.encoder_restarts;
    figures.encoder_note = stats.encoder_note;
    figures.error = stats.error;
    figures.stalled = stats.stalled;
    figures.fell_back_from = stats.fell_back_from;
    figures.skipped_hardware = stats.skipped_hardware;
    figures.file = file;
    figures.first_written_at = stats.first_written_at;
    figures.paused = stats.paused;
    return figures;
}

std::string state_word(output::SinkState state) {
    switch (state) {
        case output::SinkState::Starting: return "starting";
        case output::SinkState::Live: return "live";
        case output::SinkState::Reconnecting: return "reconnecting";
        case output::SinkState::Stopped: return "stopped";
        case output::SinkState::Failed: return "failed";
    }
    return "starting";
}

StreamFigures stream_figures_of(const output::OutputSnapshot& snapshot) {
    const output::SinkStatus& s = snapshot.status;
    StreamFigures figures;
    figures.state = state_word(snapshot.sink_state);
    // A server that turned the stream away says so in its phase word.
    if (s.phase && *s.phase == "refused") {
        figures.state = "refused";
    }
    figures.error = s.error;
    figures.note = s.note;
    figures.network = s.network;
    figures.network_note = s.network_note;
    figures.ingest = s.ingest;
    figures.rtt_ms = s.rtt_ms;
    figures.estimate_bps = s.estimate_bps;
    figures.send_bps = s.send_bps;
    figures.fps = s.fps;
    figures.loss = s.loss;
    figures.bytes = s.bytes;
    figures.video_frames = s.video_frames;
    figures.dropped = s.dropped;
    figures.start_dropped = s.start_dropped;
    figures.lane_frames_dropped = s.lane_frames_dropped;
    figures.keyframe_requests = s.keyframe_requests;
    figures.reconnects = s.reconnects;
    figures.reconnect_attempt = s.reconnect_attempt;
    figures.active_tracks = s.active_tracks;
    figures.went_live = s.went_live;
    figures.first_picture_at = s.first_picture_at;
    figures.frames_published = s.frames_published;
    figures.frames_dropped = s.frames_dropped;
    figures.sound_dropped = s.sound_dropped;
    figures.rungs_active = s.rungs_active;
    figures.trouble = s.trouble;
    figures.publish_rejects = s.publish_rejects;
    figures.sessions = s.sessions;
    figures.single_quality = s.single_quality;
    if (snapshot.delay) {
        figures.delay_held_bytes = snapshot.delay->held_bytes;
        figures.delay_starts_in_ms = snapshot.delay->sending_in_ms;
    }
    return figures;
}

std::shared_ptr<output::EncodeShared> shared_of(LinkedEncode& encode) {
    std::lock_guard guard(encode.mutex);
    return encode.handle ? encode.handle->encode.shared : nullptr;
}

}  // namespace

Result<std::shared_ptr<LinkedEncode>> start_linked_encode(const EncodeAsk& ask,
                                                          const std::filesystem::path& file,
                                                          audio::AudioEngine* engine) {
    output::EncodeRequest request;
    request.audio_tracks = ask.tracks;
    request.encoder = ask.encoder;
    request.x264 = ask.x264;
    request.fps_num = ask.fps_num;
    request.fps_den = ask.fps_den;
    request.width = ask.width;
    request.height = ask.height;
    request.kbps = ask.kbps;
    request.keyint_seconds = ask.keyint_seconds;
    request.audio_on = ask.audio_on && engine != nullptr;
    if (ask.webrtc && !file.empty()) {
        return fail("couldn't start the encoder: a WebRTC encode records no file");
    }
    if (!ask.fed_tracks.empty()) {
        if (request.audio_tracks.empty()) {
            request.audio_tracks.push_back(0);
        }
        request.audio_tracks.insert(request.audio_tracks.end(), ask.fed_tracks.begin(),
                                    ask.fed_tracks.end());
    }
    auto book = std::make_shared<StreamBook>();
    output::PublisherFactory others;
    if (ask.quillet) {
        others.quillet = ask.quillet->start;
    }
    const output::EncodeParts parts = output::studio_encode_parts(
        ask.webrtc ? book_publishers(book, std::move(others)) : std::move(others),
        book_reconnects(book));
    output::EncodeSettings settings = output::encode_settings_from_request(request);
    for (const LadderRung& rung : ask.rungs) {
        settings.rungs.push_back(output::Rung{rung.width, rung.height, 1, rung.kbps});
    }
    if (ask.webrtc) {
        settings = output::webrtc_encode_settings(std::move(settings));
    }
    std::expected<output::OutputHandle, output::OutputError> handle =
        file.empty()
            ? output::start_encode_handle(settings, parts)
            : output::start_recording(output::RecordingRequest{request, file, false}, parts);
    if (!handle) {
        return fail("couldn't start the encoder: " + output::fmt_output_error(handle.error()));
    }
    auto linked = std::make_shared<LinkedEncode>();
    linked->book = std::move(book);
    linked->webrtc = ask.webrtc;
    request.audio_tracks = ask.tracks;  // the program mix feeds these; the caller the others
    if (request.audio_on) {
        if (std::optional<output::AudioInletRef> inlet = output::handle_audio_inlet(*handle)) {
            Result<ProgramMixFeed> sound =
                ask.sound_source
                    ? start_source_sound_feed(*engine, *inlet, *ask.sound_source)
                    : start_program_mix_feed(*engine, *inlet, request.audio_tracks);
            if (!sound) {
                (void)output::finish_output(std::move(*handle));
                return std::unexpected(sound.error());
            }
            linked->sound = std::move(*sound);
        }
    }
    linked->handle = std::move(*handle);
    return linked;
}

void offer_linked_picture(LinkedEncode& encode, uint64_t index,
                          std::shared_ptr<const std::vector<uint8_t>> pixels, bool nv12,
                          std::optional<std::chrono::steady_clock::time_point> made_at) {
    const auto now = made_at.value_or(std::chrono::steady_clock::now());
    // The encode starts with the first tick of its own: one begun before it, whose drawing ran
    // on past the start, would open the file with silence where its sound lies before the feed.
    if (made_at && *made_at < encode.started_at) {
        return;
    }
    std::lock_guard guard(encode.mutex);
    if (!encode.handle) {
        return;
    }
    if (made_at) {
        if (!encode.first_tick) {
            encode.first_tick = index;
        }
        index -= std::min(index, *encode.first_tick);
    }
    if (nv12) {
        output::offer_nv12_picture(*encode.handle, index, std::move(pixels), now);
    } else {
        output::offer_rgba_picture(*encode.handle, index, std::move(pixels), now);
    }
}

EncodeFigures linked_figures(LinkedEncode& encode) {
    std::lock_guard guard(encode.mutex);
    if (!encode.handle) {
        return encode.last;
    }
    return figures_of(output::output_status(*encode.handle), encode.handle->file);
}

bool linked_finished(LinkedEncode& encode) {
    std::lock_guard guard(encode.mutex);
    return !encode.handle;
}

EncodeFigures finish_linked(LinkedEncode& encode) {
    // The pictures offered so far are the encode's last: its sound runs on to this instant.
    const auto stopped_at = std::chrono::steady_clock::now();
    std::optional<output::OutputHandle> taken;
    ProgramMixFeed sound;
    {
        std::lock_guard guard(encode.mutex);
        taken = std::move(encode.handle);
        encode.handle.reset();
        sound = std::move(encode.sound);
        encode.replay.reset();
    }
    if (taken) {
        sound.finish_at(stopped_at);
    }
    sound.stop();
    if (!taken) {
        return {};
    }
    const std::filesystem::path file = taken->file;
    EncodeFigures last = figures_of(output::finish_output(std::move(*taken)), file);
    std::lock_guard guard(encode.mutex);
    encode.last = last;
    return last;
}

std::optional<ClosedFile> close_linked_file(LinkedEncode& encode) {
    std::optional<output::RetiredOutput> retired;
    {
        std::lock_guard guard(encode.mutex);
        if (encode.handle && !encode.handle->file.empty()) {
            retired = output::retire_handle_output(*encode.handle);
        }
    }
    if (!retired) {
        return std::nullopt;
    }
    const output::OutputSnapshot last = output::wait_for_removal(std::move(retired->removal));
    ClosedFile closed;
    closed.encoder = retired->stats.encoder;
    closed.path = retired->file;
    closed.written_frames = last.status.written_frames;
    closed.written_ticks = last.status.written_ticks;
    closed.dropped = retired->stats.dropped;
    closed.audio_dropped = retired->stats.audio_dropped;
    closed.audio_filled = retired->stats.audio_filled;
    closed.bytes = last.status.bytes;
    closed.error = last.status.error;
    return closed;
}

Result<bool> pause_linked(LinkedEncode& encode, bool paused) {
    std::lock_guard guard(encode.mutex);
    if (!encode.handle) {
        return fail(ended_text);
    }
    auto now = output::pause_handle_output(*encode.handle, paused);
    if (!now) {
        return fail(output::fmt_output_error(now.error()));
    }
    return *now;
}

std::optional<output::AudioInletRef> linked_audio_inlet(LinkedEncode& encode) {
    std::lock_guard guard(encode.mutex);
    return encode.handle ? output::handle_audio_inlet(*encode.handle) : std::nullopt;
}

Result<uint64_t> add_linked_stream(LinkedEncode& encode, const StreamAsk& stream) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        return fail(ended_text);
    }
    std::optional<output::OutputExtra> extra;
    if (stream.network) {
        extra.emplace();
        extra->first = output::network_extra(*stream.network);
    }
    output::OutputTarget target = output::StreamTarget{stream.address};
    if (stream.vod_track) {
        target = output::VodStreamTarget{stream.address, *stream.vod_track};
    }
    std::string name;
    const char* setting = nullptr;
    if (stream.whip || stream.reconnect) {
        if (stream.whip && !encode.webrtc) {
            return fail("this encode doesn't publish over WHIP");
        }
        std::lock_guard guard(encode.book->mutex);
        name = "stream-" + std::to_string(++encode.book->next);
        if (stream.whip) {
            encode.book->servers.emplace(name, *stream.whip);
            setting = whip_server_extra;
        } else {
            encode.book->reconnects.emplace(name, stream.reconnect);
            setting = push_reconnect_extra;
        }
    }
    if (setting != nullptr) {
        if (!extra) {
            extra.emplace();
        }
        extra->second = std::pair<std::string, std::string>(setting, name);
    }
    if (stream.whip) {
        target = output::OpusTarget{0};
    }
    if (stream.layers) {
        target = output::LayeredTarget{*stream.layers};
    }
    auto id = output::add_output(*shared, std::move(target), std::nullopt, std::nullopt,
                                 stream.delay, std::move(extra));
    if (!name.empty()) {
        // The sink has read its entry by now, when it was opened at all.
        std::lock_guard guard(encode.book->mutex);
        encode.book->servers.erase(name);
        encode.book->reconnects.erase(name);
    }
    if (!id) {
        return fail(output::fmt_output_error(id.error()));
    }
    return *id;
}

std::optional<StreamFigures> linked_stream_figures(LinkedEncode& encode, uint64_t id) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        return std::nullopt;
    }
    std::optional<output::OutputSnapshot> snapshot = output::output_snapshot(*shared, id);
    if (!snapshot) {
        return std::nullopt;
    }
    return stream_figures_of(*snapshot);
}

std::optional<output::SinkSubscription> subscribe_linked_stream(LinkedEncode& encode, uint64_t id) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        return std::nullopt;
    }
    return output::subscribe_output(*shared, id);
}

std::optional<StreamFigures> wait_stream_settled(LinkedEncode& encode, uint64_t id,
                                                 std::chrono::milliseconds bound) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        return std::nullopt;
    }
    std::optional<output::SinkSubscription> heard = output::subscribe_output(*shared, id);
    if (!heard) {
        return linked_stream_figures(encode, id);
    }
    const auto settled = [](output::SinkState state) {
        return state != output::SinkState::Starting;
    };
    const auto deadline = std::chrono::steady_clock::now() + bound;
    output::SinkState state = heard->current;
    // A stream behind a delay sends nothing before its delay has passed: there is nothing to
    // wait for until then, and its status tells the rest.
    const auto held_back = [&] {
        std::optional<StreamFigures> now = linked_stream_figures(encode, id);
        return now && now->delay_starts_in_ms && *now->delay_starts_in_ms > 0;
    };
    while (!settled(state) && !held_back()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        auto next = heard->changes.recv_timeout(std::min(left, std::chrono::milliseconds(100)));
        if (!next) {
            if (next.error() == RecvError::Disconnected) {
                break;
            }
            continue;  // a slice passed: look at the delay again
        }
        state = *next;
    }
    heard->gave_up->store(true);
    return linked_stream_figures(encode, id);
}

class StreamTail {
  public:
    std::shared_ptr<output::SinkStatusCell> cell;
};

namespace {

std::shared_ptr<output::SinkStatusCell> stream_cell(output::EncodeShared& shared, uint64_t id) {
    auto table = shared.outputs->lenient();
    auto found = table->find(id);
    return found != table->end() ? found->second.status : nullptr;
}

void cut_short(output::SinkStatusCell& cell) {
    if (cell.cut_delay_short) {
        cell.cut_delay_short();
    }
}

StreamFigures taken_off(std::shared_ptr<output::EncodeShared> shared, uint64_t id) {
    StreamFigures last = stream_figures_of(output::remove_output(std::move(shared), id));
    if (last.state != "failed" && last.state != "refused") {
        last.state = "stopped";
    }
    return last;
}

}  // namespace

StreamFigures remove_linked_stream(LinkedEncode& encode, uint64_t id) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        StreamFigures ended;
        ended.state = "stopped";
        return ended;
    }
    // Taking the output off lets its delay play out; what it still holds is given up at once.
    std::shared_ptr<output::SinkStatusCell> cell = stream_cell(*shared, id);
    StreamFigures last = taken_off(std::move(shared), id);
    if (cell) {
        cut_short(*cell);
    }
    return last;
}

StreamFigures retire_linked_stream(LinkedEncode& encode, uint64_t id) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        StreamFigures ended;
        ended.state = "stopped";
        return ended;
    }
    std::shared_ptr<output::SinkStatusCell> cell = stream_cell(*shared, id);
    StreamFigures last = stream_figures_of(
        output::wait_for_removal(output::retire_output(std::move(shared), id)));
    if (last.state != "failed" && last.state != "refused") {
        last.state = "stopped";
    }
    if (cell) {
        cut_short(*cell);
    }
    return last;
}

PlayingOut let_linked_stream_play_out(LinkedEncode& encode, uint64_t id) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        StreamFigures ended;
        ended.state = "stopped";
        return PlayingOut{ended, nullptr};
    }
    std::shared_ptr<output::SinkStatusCell> cell = stream_cell(*shared, id);
    PlayingOut out{taken_off(std::move(shared), id), nullptr};
    if (cell && !output::lock_sink_status(*cell)->finished) {
        out.tail = std::make_shared<StreamTail>(StreamTail{std::move(cell)});
    }
    return out;
}

std::vector<PlayingOut> finish_linked_with_streams(LinkedEncode& encode,
                                                   const std::vector<StreamEnd>& ends) {
    std::vector<std::shared_ptr<output::SinkStatusCell>> cells;
    if (std::shared_ptr<output::EncodeShared> shared = shared_of(encode)) {
        for (const StreamEnd& end : ends) {
            cells.push_back(stream_cell(*shared, end.id));
        }
    }
    cells.resize(ends.size());
    (void)finish_linked(encode);
    std::vector<PlayingOut> out;
    for (size_t i = 0; i < ends.size(); ++i) {
        PlayingOut one;
        one.last.state = "stopped";
        if (const std::shared_ptr<output::SinkStatusCell>& cell = cells[i]) {
            one.last = stream_figures_of(output::sink_status_snapshot(*cell));
            if (one.last.state != "failed" && one.last.state != "refused") {
                one.last.state = "stopped";
            }
            if (!ends[i].play_out) {
                cut_short(*cell);
            } else if (!output::lock_sink_status(*cell)->finished) {
                one.tail = std::make_shared<StreamTail>(StreamTail{cell});
            }
        }
        out.push_back(std::move(one));
    }
    return out;
}

bool tail_ended(StreamTail& tail) {
    return !tail.cell || output::lock_sink_status(*tail.cell)->finished;
}

void cut_tail_short(StreamTail& tail) {
    if (tail.cell) {
        cut_short(*tail.cell);
    }
}

size_t linked_stream_count(LinkedEncode& encode) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        return 0;
    }
    return shared->outputs->lenient()->size();
}

Result<void> add_linked_replay(LinkedEncode& encode, uint32_t seconds, uint64_t megabytes) {
    std::shared_ptr<output::EncodeShared> shared = shared_of(encode);
    if (!shared) {
        return fail(ended_text);
    }
    auto added = output::add_replay_buffer(*shared, static_cast<int32_t>(seconds), megabytes);
    if (!added) {
        return fail(output::fmt_output_error(added.error()));
    }
    output::SharedReplay record = output::replay_record_of(added->handle);
    if (!record) {
        return fail("the replay buffer didn't start");
    }
    std::lock_guard guard(encode.mutex);
    encode.replay = std::move(record);
    return {};
}

std::optional<ReplayFigures> linked_replay_figures(LinkedEncode& encode) {
    output::SharedReplay record;
    {
        std::lock_guard guard(encode.mutex);
        record = encode.replay;
    }
    if (!record) {
        return std::nullopt;
    }
    const output::ReplayStatus status = output::replay_status(*record);
    return ReplayFigures{status.held_seconds, status.bytes_held, status.seconds, status.keyframes};
}

Result<SavedClip> save_linked_replay(LinkedEncode& encode, const std::filesystem::path& path) {
    output::SharedReplay record;
    {
        std::lock_guard guard(encode.mutex);
        record = encode.replay;
    }
    if (!record) {
        return fail("the replay buffer isn't running");
    }
    auto snapshot = output::snapshot_replay(*record);
    if (!snapshot) {
        return fail(snapshot.error());
    }
    auto saved = output::save_replay_clip(**snapshot, path);
    if (!saved) {
        return fail(output::fmt_output_error(saved.error()));
    }
    return SavedClip{saved->path, saved->duration, saved->size, saved->video_frames};
}

}  // namespace tandra::live
