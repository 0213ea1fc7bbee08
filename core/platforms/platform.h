#pragma once
// One streaming platform of the built-in catalogue: the limits its ingest servers take and the
// flags the go-live checks read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandra::platforms {

// The recommended video bitrate for pictures whose short side is `height` at `fps`.
struct Rate {
    uint32_t height = 0;
    uint32_t fps = 0;
    uint32_t kbps = 0;
    friend bool operator==(const Rate&, const Rate&) = default;
};

// Seconds between key frames: exactly `exact`, or at most `max` preferring `prefer`.
struct Keyframe {
    std::optional<uint32_t> exact;
    std::optional<uint32_t> max;
    std::optional<uint32_t> prefer;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class CanvasKind : uint8_t { main, vertical };

// One documentation source behind a platform's or an ingest's values: where it was read, when
// (YYYY-MM-DD), the date it carries itself, and what it says.
struct CanvasSource {
    std::string url;
    std::string read;
    std::optional<std::string> dated{};
    std::string says;
    friend bool operator==(const CanvasSource&, const CanvasSource&) = default;
};

// Another way into the same platform with limits of its own: each member it sets replaces the
// platform's as a whole when the route is taken; `name` and `sources` replace nothing.
struct Ingest {
    std::string id;
    std::string name;
    std::optional<std::string> key_help{};
    std::optional<std::string> notes{};
    std::optional<uint32_t> max_height{};
    std::optional<uint32_t> max_fps{};
    std::optional<Keyframe> keyframe{};
    std::optional<uint32_t> max_kbps{};
    std::optional<std::vector<Rate>> kbps{};
    std::optional<uint32_t> audio_kbps_max{};
    std::vector<CanvasSource> sources{};
};

// One ingest server the platform names, as the destination editor offers it.
struct Server {
    std::string name;
    std::string url;
    friend bool operator==(const Server&, const Server&) = default;
};

struct Platform {
    std::string id;  // stable lower-case key that destinations store
    std::string name;
    uint8_t tier = 2;
    std::vector<std::string> codecs;  // preferred first
    uint32_t max_height = 0;          // on the picture's short side
    uint32_t max_fps = 0;
    Keyframe keyframe;
    uint32_t max_kbps = 0;
    std::vector<Rate> kbps;
    uint32_t audio_kbps_max = 0;
    std::vector<CanvasKind> canvases{CanvasKind::main};
    bool key_per_stream = false;  // a new stream key for every broadcast
    bool key_optional = false;    // the stream key may be left empty
    std::string key_help{};       // where the user finds the stream key
    std::optional<std::string> notes{};
    std::vector<Ingest> ingests{};  // alternative ingest routes, in catalogue order
    std::string color{};            // "#RRGGBB", the platform's mark in lists
    std::string dashboard{};        // the platform's page for its stream settings
    std::vector<Server> servers{};  // empty: the user pastes the address the platform shows
};

}  // namespace tandra::platforms
