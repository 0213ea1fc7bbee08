#pragma once
// One encode of the output engine as live, recording and replay control hold it: started with or
// without a recording file, fed the program mix of the audio engine, handed the frame clock's
// pictures, carrying streams and a replay buffer, and read back in records of the live control's
// own. Everything goes through the lock "linked encode"; once finished, pictures are dropped and
// every request answers that the encode has ended.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "base/error.h"
#include "output/engine/outputs/output_target.h"
#include "output/engine/outputs/sink_status.h"
#include "output/x264/x264_options.h"

namespace tandra::live {

// How the publication of an encode's layered output over Quillet starts
// ("live/engine/quillet_publishing.h").
struct QuilletPublishing;

// A lower rendition of the picture, encoded beside the full one at the encode's frame rate.
struct LadderRung {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t kbps = 0;
    friend bool operator==(const LadderRung&, const LadderRung&) = default;
};

struct EncodeAsk {
    std::vector<uint64_t> tracks;        // mixer tracks; empty: track 0
    std::optional<std::string> encoder;  // none: chosen from the graphics cards
    X264Options x264{};
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t kbps = 0;
    uint32_t keyint_seconds = 2;
    // Lower renditions of the picture, each encoded beside the full one (a quality ladder).
    std::vector<LadderRung> rungs{};
    // Tracks the encode takes beside `tracks` whose sound the caller feeds itself.
    std::vector<uint64_t> fed_tracks{};
    // How its layered outputs publish over Quillet; none: it has no Quillet publications.
    std::shared_ptr<const QuilletPublishing> quillet{};

    bool audio_on = true;
    // The encode feeds WHIP publications: WebRTC's settings (no B-frames, Main profile) and the
    // studio's WHIP publisher.
    bool webrtc = false;
    // The sound of this one source (its id text) instead of the program mix.
    std::optional<std::string> sound_source{};
    friend bool operator==(const EncodeAsk&, const EncodeAsk&) = default;
};

// The WHIP server a stream is published to; the bearer token is never shown or logged.
struct WhipServer {
    std::string endpoint;
    std::optional<std::string> token{};
    std::string name{};  // the destination's name, for the network card's messages
    // Raised to make the publication reconnect now.
    std::shared_ptr<std::atomic<bool>> reconnect{};
};

// One stream of an encode: a push to `address` ("rtmp://...", "srt://...") or, with `whip`, a
// WHIP publication; behind a delay of `delay`, through the destination's own network card choice
// (`network`: the destination's "network" member as JSON text) when it has one.
struct StreamAsk {
    std::string address;
    std::chrono::seconds delay{0};
    std::optional<WhipServer> whip{};
    std::optional<std::string> network{};
    // Raised to make a push drop its connection and connect again now (a WHIP publication's is
    // its server's).
    std::shared_ptr<std::atomic<bool>> reconnect{};
    // A layered publication (over Quillet) taking one sound track per layer, not a push.
    std::optional<std::vector<output::TargetLayer>> layers{};
    // A push (RTMP or RTMPS) that carries this sound track of the encode beside its first one,
    // kept for the platform's VOD; the encode must take both.
    std::optional<uint64_t> vod_track{};
};

// The encode's counters with its own output's (the recording file's) where it has one.
struct EncodeFigures {
    std::string encoder;
    std::optional<std::string> encoder_card;
    uint64_t frames = 0;
    uint64_t repeated = 0;
    uint64_t skipped = 0;
    uint64_t dropped = 0;
    uint64_t lost = 0;  // pictures viewers lost (the engine's `lost`)
    uint64_t not_drawn = 0;  // of those, the ones the program didn't draw in time
    // The pictures the program didn't draw in time whose place the held picture took.
    uint64_t not_drawn_held = 0;
    uint64_t unsent = 0;  // of `lost`, those no output got anything for (the engine's `unsent`)
    std::optional<double> canvas_fps;  // the rate the program's pictures came at
    uint64_t audio_dropped = 0;
    uint64_t audio_filled = 0;  // 10 ms periods the mixer filled with silence for a late source
    double video_submit_ms = 0;
    uint64_t bytes = 0;
    uint64_t written_frames = 0;
    uint64_t written_ticks = 0;
    uint64_t encoder_restarts = 0;
    std::optional<std::string> encoder_note;
    std::optional<std::string> lost_note;  // while the encoder can't keep up
    std::optional<std::string> error;
    std::optional<std::string> stalled;
    std::optional<std::string> fell_back_from;
    std::optional<std::string> skipped_hardware;
    std::filesystem::path file;  // empty without a recording file
    // When the recording file's first picture was written.
    std::optional<std::chrono::steady_clock::time_point> first_written_at;
    bool paused = false;
};

// A recording file closed while its encode goes on.
struct ClosedFile {
    std::string encoder;
    std::filesystem::path path;
    uint64_t written_frames = 0;
    uint64_t written_ticks = 0;
    uint64_t dropped = 0;
    uint64_t audio_dropped = 0;
    uint64_t audio_filled = 0;
    uint64_t bytes = 0;
    std::optional<std::string> error;
};

// One stream of the encode as its sink reports it.
struct StreamFigures {
    std::string state;  // "starting", "live", "reconnecting", "stopped", "failed"
    std::optional<std::string> error;
    std::optional<std::string> note;
    std::optional<std::string> network;
    std::optional<std::string> network_note;
    std::optional<std::string> ingest;  // the ingest the connection uses now
    std::optional<double> rtt_ms;
    std::optional<uint64_t> estimate_bps;
    std::optional<uint64_t> send_bps;
    std::optional<double> fps;
    std::optional<float> loss;
    uint64_t bytes = 0;
    uint64_t video_frames = 0;
    uint64_t dropped = 0;
    uint64_t start_dropped = 0;
    // Pictures dropped before its writer took them, after it went live: its own figures leave
    // them out.
    uint64_t lane_frames_dropped = 0;
    uint64_t keyframe_requests = 0;
    uint32_t reconnects = 0;
    uint32_t reconnect_attempt = 0;
    uint32_t active_tracks = 0;
    bool went_live = false;
    std::optional<std::chrono::steady_clock::time_point> first_picture_at;  // its first sent
    std::optional<uint64_t> delay_held_bytes;
    std::optional<uint64_t> delay_starts_in_ms;
    // A publication's own figures (WHIP, Quillet): pictures it published and dropped, each rung
    // of its ladder being sent, the problem it reports, the frames the library refused, its
    // sessions, and whether it fell back to one quality.
    std::optional<uint64_t> frames_published{};
    std::optional<uint64_t> frames_dropped{};
    // Sound packets a push dropped because even the sound couldn't keep up with its link.
    std::optional<uint64_t> sound_dropped{};
    std::vector<bool> rungs_active{};
    std::optional<std::string> trouble{};
    uint64_t publish_rejects = 0;
    uint32_t sessions = 0;
    bool single_quality = false;
};

struct ReplayFigures {
    double held_seconds = 0;
    uint64_t bytes = 0;
    uint32_t seconds = 0;
    uint32_t keyframes = 0;
};

struct SavedClip {
    std::filesystem::path path;
    double seconds = 0;
    uint64_t bytes = 0;
    uint64_t frames = 0;
};

class LinkedEncode;

// Starts the encode, its recording file when `file` is given, and the program mix's feed (or the
// asked source's sound) when an engine is given and the encode takes sound. "couldn't start the encoder: " + the engine's text.
Result<std::shared_ptr<LinkedEncode>> start_linked_encode(const EncodeAsk& ask,
                                                          const std::filesystem::path& file,
                                                          audio::AudioEngine* engine);

// Never waits: a picture the encode cannot take at once is dropped and counted. `made_at` is the
// instant the picture shows (its tick's), which places it and the sound beside it on the encode's
// time line; none: now.
void offer_linked_picture(
    LinkedEncode& encode, uint64_t index, std::shared_ptr<const std::vector<uint8_t>> pixels,
    bool nv12, std::optional<std::chrono::steady_clock::time_point> made_at = std::nullopt);

// Once finished: the figures it finished with.
EncodeFigures linked_figures(LinkedEncode& encode);
// Ends the sound feed, then the encode with every output; the last figures. Again: empty figures.
EncodeFigures finish_linked(LinkedEncode& encode);
bool linked_finished(LinkedEncode& encode);
// Closes the recording file and leaves the encode running; none without a file.
std::optional<ClosedFile> close_linked_file(LinkedEncode& encode);
// Whether the recording is paused now.
Result<bool> pause_linked(LinkedEncode& encode, bool paused);

// A stream of the encode; a WHIP one only on an encode started for WebRTC.
Result<uint64_t> add_linked_stream(LinkedEncode& encode, const StreamAsk& stream);
std::optional<StreamFigures> linked_stream_figures(LinkedEncode& encode, uint64_t id);
// Waits until the stream is live or has failed, at most `bound`, or no longer than its figures
// say its delay still holds it back; its figures then.
std::optional<StreamFigures> wait_stream_settled(LinkedEncode& encode, uint64_t id,
                                                 std::chrono::milliseconds bound);
// Ends the stream (its delay cut short) and gives its last figures.
StreamFigures remove_linked_stream(LinkedEncode& encode, uint64_t id);
// Ends the stream while the encode goes on, once the pictures handed to the encoder so far have
// come out of it and reached the stream (or after a grace of 2 s); its delay is cut short. Its
// last figures.
StreamFigures retire_linked_stream(LinkedEncode& encode, uint64_t id);
// The stream's status feed (its state changes, until the stream ends); none without the stream.
std::optional<output::SinkSubscription> subscribe_linked_stream(LinkedEncode& encode, uint64_t id);

// A stream taken off its encode that still plays out what its delay holds.
class StreamTail;
struct PlayingOut {
    StreamFigures last;                // when it was taken off
    std::shared_ptr<StreamTail> tail;  // none: nothing to play out, it has ended
};
// Takes the stream off the encode and lets its delay play out to the viewers.
PlayingOut let_linked_stream_play_out(LinkedEncode& encode, uint64_t id);
// One stream of an encode that ends: whether its delay plays out to the viewers or is given up.
struct StreamEnd {
    uint64_t id = 0;
    bool play_out = false;
};
// Ends the encode as `finish_linked` does with these streams still on it, so the encoder gives
// back every picture it holds and the streams write them before they end. Each stream's end in
// the order asked: its last figures, and the tail it plays out when asked to and its delay still
// holds some. Again, or for a stream the encode doesn't have: stopped, with no figures.
std::vector<PlayingOut> finish_linked_with_streams(LinkedEncode& encode,
                                                   const std::vector<StreamEnd>& ends);
// Whether the tail has played out (or was cut short) and its sink has ended.
bool tail_ended(StreamTail& tail);
// Gives up what the tail still holds; it ends within moments.
void cut_tail_short(StreamTail& tail);
size_t linked_stream_count(LinkedEncode& encode);

// The replay buffer of the encode, `seconds` long within `megabytes` (0: no cap of its own).
Result<void> add_linked_replay(LinkedEncode& encode, uint32_t seconds, uint64_t megabytes);
std::optional<ReplayFigures> linked_replay_figures(LinkedEncode& encode);
Result<SavedClip> save_linked_replay(LinkedEncode& encode, const std::filesystem::path& path);

}  // namespace tandra::live
