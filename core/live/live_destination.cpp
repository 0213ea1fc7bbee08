#include "live/live_destination.h"

#include <algorithm>

#include "base/unicode.h"
#include "json/write.h"
#include "output/sink/start/address_kind.h"
#include "output/stream/address/stream_address.h"
#include "output/x264/x264_options_json.h"
#include "platforms/audio_mix.h"
#include "platforms/catalog.h"
#include "platforms/server_address.h"
#include "platforms/stream_address.h"
#include "secrets/fingerprint.h"

namespace tandra::live {

namespace {

std::string text_member(const json::Value& value, std::string_view name) {
    const json::Value* member = value.is_object() ? value.find(name) : nullptr;
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

std::optional<uint64_t> number_member(const json::Value& value, std::string_view name) {
    const json::Value* member = value.is_object() ? value.find(name) : nullptr;
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* n = std::get_if<uint64_t>(&member->data)) {
        return *n;
    }
    if (const auto* d = std::get_if<double>(&member->data); d != nullptr && *d >= 0) {
        return static_cast<uint64_t>(*d);
    }
    return std::nullopt;
}

std::string scheme_of(const std::string& address) {
    const size_t colon = address.find("://");
    if (colon == std::string::npos) {
        return {};
    }
    std::string scheme = address.substr(0, colon);
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// A platform whose stream key may be left empty (a custom server): its keyless push goes to the
// address as it is.
bool key_optional(const std::string& platform) {
    const std::optional<platforms::Platform> found = platforms::find_platform(platform);
    return found && found->key_optional;
}

// The destination says a stream key was saved for it ("key_saved": true).
bool saved_with_key(const json::Value& destination) {
    const json::Value* member = destination.find("key_saved");
    const bool* flag = member != nullptr ? std::get_if<bool>(&member->data) : nullptr;
    return flag != nullptr && *flag;
}

}  // namespace

std::string destination_identifier(const json::Value& destination) {
    if (const json::Value* dest = destination.is_object() ? destination.find("dest") : nullptr) {
        if (const std::string* text = dest->if_string(); text != nullptr && !text->empty()) {
            return *text;
        }
        if (std::string id = text_member(*dest, "id"); !id.empty()) {
            return id;
        }
    }
    if (std::string id = text_member(destination, "id"); !id.empty()) {
        return id;
    }
    return text_member(destination, "kind") == "orbisk" ? "orbisk" : "custom";
}

std::string destination_display_name(const json::Value& destination) {
    std::string name = text_member(destination, "name");
    if (!name.empty()) {
        return name;
    }
    name = text_member(destination, "platform");
    return name.empty() ? destination_identifier(destination) : name;
}

StreamAsk stream_ask(const DestinationRecord& record) {
    StreamAsk stream{record.address, std::chrono::seconds(record.delay_secs), record.whip,
                     record.network};
    if (record.vod_track) {
        stream.vod_track = vod_mix_sound_track;
    }
    return stream;
}

namespace {

// "vod_safe_audio" as a bool (true "on", false "off") or one of the words; anything else, and no
// member, is "auto".
std::string vod_track_choice_of(const json::Value& destination) {
    const json::Value* member = destination.find("vod_safe_audio");
    if (member == nullptr) {
        return "auto";
    }
    if (const bool* flag = std::get_if<bool>(&member->data)) {
        return *flag ? "on" : "off";
    }
    const std::string* text = member->if_string();
    return text != nullptr && (*text == "on" || *text == "off") ? *text : std::string("auto");
}

bool leaves_a_source_out(const json::Value& vod_mix) {
    const json::Value* excluded = vod_mix.is_object() ? vod_mix.find("excluded") : nullptr;
    const json::Array* names = excluded != nullptr ? excluded->if_array() : nullptr;
    return names != nullptr && !names->empty();
}

}  // namespace

void settle_vod_track(DestinationRecord& record, const json::Value& vod_mix) {
    if (!record.vod_track_choice) {
        return;
    }
    const std::string& choice = *record.vod_track_choice;
    record.vod_track = choice == "on" || (choice == "auto" && leaves_a_source_out(vod_mix));
    if (!record.vod_track) {
        return;
    }
    record.vod_mix = vod_mix;
    record.ask.tracks = {0, vod_mix_sound_track};
    record.audio_tracks = stream_audio_tracks(record.ask.tracks, push_sound_kbps);
}

uint32_t default_stream_kbps(uint32_t width, uint32_t height) {
    const uint32_t shorter = std::min(width, height);
    if (shorter >= 2160) {
        return 20000;
    }
    if (shorter >= 1440) {
        return 12000;
    }
    if (shorter >= 1080) {
        return 6000;
    }
    if (shorter >= 720) {
        return 4500;
    }
    return 2500;
}

std::string destination_stream_key(const json::Value& destination, const StoredKey& stored_key) {
    std::string key = std::string(trim_white_space(text_member(destination, "key")));
    if (text_member(destination, "kind") == "whip") {
        if (std::string token(trim_white_space(text_member(destination, "token"))); !token.empty()) {
            key = std::move(token);
        }
    }
    if (key.empty() && stored_key) {
        key = std::string(trim_white_space(stored_key(destination_identifier(destination)).value_or("")));
    }
    return key;
}

std::expected<DestinationRecord, DestinationRefusal> read_destination(
    const json::Value& destination, const LiveCanvasInfo& canvas, const StoredKey& stored_key,
    const std::optional<std::string>& orbisk_whip) {
    const auto refuse = [](std::string text, bool needs_key = false) {
        return std::unexpected(DestinationRefusal{std::move(text), needs_key});
    };
    if (!destination.is_object()) {
        return refuse("unknown destination");
    }
    DestinationRecord record;
    record.id = destination_identifier(destination);
    record.name = destination_display_name(destination);
    record.kind = text_member(destination, "kind");
    if (record.kind == "platform") {
        record.platform = text_member(destination, "platform");
    }
    record.vertical = text_member(destination, "canvas") == "vertical";
    record.delay_secs = static_cast<uint32_t>(
        std::min<uint64_t>(number_member(destination, "delay_secs").value_or(0), 600));
    const bool orbisk = record.kind == "orbisk";
    if (orbisk && !orbisk_whip) {
        return refuse("Sign in to Orbisk first.");
    }
    if (orbisk) {
        record.name = "Orbisk";
        record.end_notice = true;
    }
    // Orbisk's WHIP endpoint is the one its admission named; it takes no key of ours.
    const bool whip = record.kind == "whip" || orbisk;
    const Result<bool> vod_safe = platforms::audio_mix_is_vod_safe(destination);
    if (!vod_safe) {
        return refuse(vod_safe.error().message);
    }
    record.vod_safe = *vod_safe;
    std::string address = orbisk ? *orbisk_whip : text_member(destination, "url");
    if (address.empty() && !orbisk) {
        address = text_member(destination, "server");
    }
    address = std::string(trim_white_space(address));
    if (whip) {
        const std::string scheme = scheme_of(address);
        if (scheme != "http" && scheme != "https") {
            return refuse("Enter the server's WHIP address (http:// or https://).");
        }
    }
    if (address.empty()) {
        return refuse("unknown destination");
    }
    const std::string scheme = scheme_of(address);
    if (!whip && scheme != "rtmp" && scheme != "rtmps" && scheme != "srt") {
        return refuse(std::string(output::stream::not_a_stream_address));
    }
    address = scheme + address.substr(scheme.size());  // "RTMP://" is RTMP
    if (!whip && !platforms::is_usable_server_address(address)) {
        return refuse("Enter " + record.name + "'s server address.");
    }
    record.protocol = whip ? "whip" : scheme;
    const std::string key = orbisk ? std::string() : destination_stream_key(destination, stored_key);
    const bool push = scheme == "rtmp" || scheme == "rtmps";
    // Only a destination saved without a key goes without one: a key that was saved and is gone
    // (kept only until the studio closed, or taken out of the keyring) is needed again.
    const bool key_lost = key.empty() && record.kind != "whip" && saved_with_key(destination);
    if (key_lost ||
        (push && key.empty() && record.kind == "platform" && !key_optional(record.platform))) {
        return refuse("No stream key is stored for " + record.name + ".", true);
    }
    while (push && !address.empty() && address.back() == '/') {
        address.pop_back();
    }
    // Shown as every label shows a destination: its scheme and server, never a WHIP path, an SRT
    // stream id or passphrase, or an application that may hold the key.
    record.ingest = output::redact_destination(address);
    record.address = address;
    if (!key.empty()) {
        record.key_fingerprint = stream_key_fingerprint(record.id, key);
    }
    if (whip) {
        record.whip = WhipServer{address, key.empty() ? std::nullopt : std::optional(key),
                                 record.name};
    } else if (!key.empty()) {
        record.address = platforms::join_server_and_key(address, key);
    }

    // Twitch keeps a separate VOD track of an RTMP push that sends the full mix.
    if (!record.vod_safe && push && record.kind == "platform" &&
        text_member(destination, "platform") == "twitch") {
        record.vod_track_choice = vod_track_choice_of(destination);
    }

    if (const json::Value* network = destination.find("network");
        network != nullptr && !network->is_null()) {
        record.network = json::to_compact_text(*network);
    }

    EncodeAsk& ask = record.ask;
    ask.webrtc = whip;
    ask.width = canvas.width & ~1u;
    ask.height = canvas.height & ~1u;
    ask.width = std::max(ask.width, 2u);
    ask.height = std::max(ask.height, 2u);
    ask.fps_num = canvas.fps_num;
    ask.fps_den = canvas.fps_den;
    ask.keyint_seconds = 2;
    ask.tracks = {record.vod_safe ? vod_mix_sound_track : 0};
    record.audio_tracks =
        stream_audio_tracks(ask.tracks, ask.webrtc ? whip_sound_kbps : push_sound_kbps);
    const uint64_t kbps = number_member(destination, "kbps")
                              .value_or(number_member(destination, "video_kbps").value_or(0));
    ask.kbps = kbps > 0 ? static_cast<uint32_t>(std::min<uint64_t>(kbps, 200000))
                        : default_stream_kbps(ask.width, ask.height);
    if (std::string encoder = text_member(destination, "encoder"); !encoder.empty()) {
        ask.encoder = encoder;
    }
    const json::Value* x264 = destination.find("x264");
    if (x264 != nullptr && !x264->is_null()) {
        Result<X264Options> options = read_x264_options(x264);
        if (!options) {
            return refuse(options.error().message);
        }
        ask.x264 = *options;
        if (!ask.encoder) {
            ask.encoder = "x264";
        }
    }
    return record;
}

}  // namespace tandra::live
