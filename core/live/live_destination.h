#pragma once
// One destination of a go-live request, read from the record the front end's go-live sequence
// writes: who it is, where its stream goes (the address with the stream key, which is never shown
// or logged: the status shows the ingest without it) and the encode it needs.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "json/value.h"
#include "live/audio_tracks.h"
#include "live/engine/linked_encode.h"
#include "live/live_canvas.h"

namespace tandra::live {

struct DestinationRecord {
    std::string id;        // destination_identifier
    std::string name;      // as the user sees it
    std::string kind;      // "platform", "custom", "whip", "orbisk", ...
    std::string platform;  // a "platform" destination's catalog platform: "youtube", "twitch", ...
    std::string protocol;  // "rtmp", "rtmps", "srt", "whip", ...
    std::string ingest;    // the address without its key
    std::string address;   // the address the stream goes to, key included
    bool vertical = false;
    uint32_t delay_secs = 0;
    // Its stream's sound is the VOD-safe mix (without the sources marked Live only) instead of the
    // full program mix.
    bool vod_safe = false;
    // Twitch's separate VOD track beside the full mix: "auto" (sent when the VOD-safe mix leaves
    // a source out), "on" or "off"; none for every other destination, and for a Twitch
    // destination that sends the VOD-safe mix already or is not pushed over RTMP or RTMPS.
    std::optional<std::string> vod_track_choice{};
    // Its stream carries the VOD-safe mix as a second track (track 99) beside the full mix.
    bool vod_track = false;
    // The VOD-safe mix that track carried when it went live, as the start result shows it
    // ({"empty","excluded","identical","sources"}); none without the track.
    std::optional<json::Value> vod_mix{};
    // A WHIP destination's server: the endpoint with its bearer token ("token", else the stored
    // key); none for the pushes.
    std::optional<WhipServer> whip{};
    // The destination's own network card choice, its "network" member as JSON text.
    std::optional<std::string> network{};
    // The fingerprint of the stream key it goes live with (`stream_key_fingerprint` of its id and
    // key); empty without a key.
    std::string key_fingerprint{};
    // The stream goes to the streaming service, which is told when it has ended
    // (`end_service_stream`).
    bool end_notice = false;
    EncodeAsk ask{};
    // The audio tracks its stream sends, in the order the job numbers them.
    std::vector<GoLiveAudioTrack> audio_tracks{};
};

// What the destination's stream is started with.
StreamAsk stream_ask(const DestinationRecord& record);

// A destination that could not be read: its text, and whether it lacks a stored stream key.
struct DestinationRefusal {
    std::string error;
    bool needs_key = false;
};

// The "dest" object's "id" (or a "dest" text), else "orbisk" for the Orbisk kind, else "custom".
std::string destination_identifier(const json::Value& destination);
std::string destination_display_name(const json::Value& destination);

// Looks up a key the record does not carry in the stored stream keys (`stored_key`).
using StoredKey = std::function<std::optional<std::string>(const std::string& id)>;

// The key the destination's stream goes out with, trimmed: its "key" (a WHIP server's "token"
// first), else the stored one; empty when it has none.
std::string destination_stream_key(const json::Value& destination, const StoredKey& stored_key);

// The sound of its stream is chosen here too: the full mix (mixer track 0; "audio_mix" missing,
// null, "" or "full") or, with "audio_mix" "vod_safe", the VOD-safe mix (track 99) as its one
// track; any other "audio_mix" refuses the destination with the sentence that names both words.
// The sound is part of the encode it asks for, so destinations that send different sound never
// share an encode.
// A destination of kind "orbisk" sends over WHIP to `orbisk_whip`, the endpoint its admission
// named, without a token, and tells the service when its stream has ended; without that address
// it is refused with "Sign in to Orbisk first.".
std::expected<DestinationRecord, DestinationRefusal> read_destination(
    const json::Value& destination, const LiveCanvasInfo& canvas, const StoredKey& stored_key,
    const std::optional<std::string>& orbisk_whip = std::nullopt);

// Settles a Twitch destination's separate VOD track: with "on", or "auto" while the VOD-safe mix
// (`vod_mix`, {"empty","excluded","identical","sources"}) leaves a source out, its stream carries
// that mix as a second track beside the full mix (its encode takes tracks 0 and 99). Nothing
// changes for a destination without the choice.
void settle_vod_track(DestinationRecord& record, const json::Value& vod_mix);

// The video bitrate a stream of this size gets when its record names none, kbit/s.
uint32_t default_stream_kbps(uint32_t width, uint32_t height);

}  // namespace tandra::live
