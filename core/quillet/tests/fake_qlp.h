#pragma once
// A stand-in for the Quillet library behind its C interface: it records every call, keeps the
// status callbacks of the publishers it made so that a test can play status codes to them, and
// answers with scripted results and counters.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "quillet/publish/quillet_publish.h"

namespace tandra::quillet::fake {

struct Meta {
    std::optional<std::string> display_name, group_id, group_name, source_id, audio_visibility,
        role;
    double default_volume = 0;
    int32_t default_muted = 0;
    int32_t exclude_from_vod = 0;
};

struct Connect {
    std::string url;
    std::optional<std::string> subprotocol, server_name, pin;
    uint32_t verify_tls = 0;
    uint32_t settings_timeout_ms = 0;
    bool bound = false;
    uint32_t struct_size = 0;
    uint32_t if_index = 0;
    std::optional<std::string> card_name, ipv4, ipv6;
};

struct Track {
    int publisher = 0;  // the publisher's number, from 1
    int handle = 0;
    std::string name, kind;
    std::vector<uint8_t> init;
    bool init_null = false;
    Meta meta;
};

struct Frame {
    int publisher = 0;
    int track = 0;
    std::vector<uint8_t> data;
    uint64_t timestamp = 0;
    bool keyframe = false;
};

struct Call {
    int publisher = 0;
    std::string what;  // "update_track_meta 3", "set_track_on_air 3 1", "set_producer k|s|a"
    std::optional<Meta> meta;
};

// Everything under one lock: reset() starts a test afresh.
struct Library {
    // Scripted answers.
    bool refuse_connect = false;
    std::optional<int> register_result;  // none: the next handle (1, 2, ...)
    int publish_result = 0;
    int update_result = 0;
    bool counters_gone = false;  // qlp_get_counters answers -1
    uint64_t published = 0, dropped = 0;
    int32_t subscribed = 0;
    qlp_stats stats{};

    // What happened.
    std::vector<Connect> connects;
    std::vector<Track> tracks;
    std::vector<Frame> frames;
    std::vector<Call> calls;
    int closes = 0, frees = 0;
    std::vector<std::string> close_reasons;
};

// The library's state under its lock.
class Locked {
  public:
    Locked();
    Library* operator->() { return library_; }
    Library& operator*() { return *library_; }

  private:
    std::unique_lock<std::mutex> lock_;
    Library* library_;
};

void reset();
// Plays a status code to the newest publisher (or publisher n, from 1) on the calling thread, as
// the library's loop thread would; false when it has been freed or never existed.
bool emit(int32_t status, int publisher = 0);
int publishers();  // how many were made so far
// Every qlp_set_log_level of the process (reset leaves them).
std::vector<std::string> log_level_calls();

}  // namespace tandra::quillet::fake
