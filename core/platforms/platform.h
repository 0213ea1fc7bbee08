#pragma once
// One streaming platform of the built-in catalogue and the records nested in it: the limits its
// ingest servers take, the canvases it accepts, its other ways in and the documentation behind
// its values. Each record is described for core/json's reader and writer; members stand in
// their declared order, which is the order of a record's array form.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/record_describe.h"

namespace tandra::platforms {

// The recommended video bitrate for pictures whose short side is `height` at `fps`.
struct Rate {
    uint32_t height = 0;
    uint32_t fps = 0;
    uint32_t kbps = 0;
    friend bool operator==(const Rate&, const Rate&) = default;
};

template <std::same_as<Rate> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Rate", json::required("height", &Self::height),
                        json::required("fps", &Self::fps), json::required("kbps", &Self::kbps));
}

// Seconds between key frames: exactly `exact`, or at most `max` preferring `prefer`.
struct Keyframe {
    std::optional<uint32_t> exact;
    std::optional<uint32_t> max;
    std::optional<uint32_t> prefer;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

template <std::same_as<Keyframe> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Keyframe", json::optional_defaulted("exact", &Self::exact),
                        json::optional_defaulted("max", &Self::max),
                        json::optional_defaulted("prefer", &Self::prefer));
}

enum class CanvasKind : uint8_t { main, vertical };

template <std::same_as<CanvasKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("CanvasKind", "main", "vertical");
}

// One documentation source behind a platform's or an ingest's values: where it was read, when
// (YYYY-MM-DD), the date it carries itself, and what it says.
struct CanvasSource {
    std::string url;
    std::string read;
    std::optional<std::string> dated{};
    std::string says;
    friend bool operator==(const CanvasSource&, const CanvasSource&) = default;
};

template <std::same_as<CanvasSource> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("CanvasSource", json::required("url", &Self::url),
                        json::required("read", &Self::read), json::optional("dated", &Self::dated),
                        json::required("says", &Self::says));
}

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
    friend bool operator==(const Ingest&, const Ingest&) = default;
};

template <std::same_as<Ingest> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Ingest", json::required("id", &Self::id), json::required("name", &Self::name),
        json::optional_defaulted("key_help", &Self::key_help),
        json::optional_defaulted("notes", &Self::notes),
        json::optional_defaulted("max_height", &Self::max_height),
        json::optional_defaulted("max_fps", &Self::max_fps),
        json::optional_defaulted("keyframe", &Self::keyframe),
        json::optional_defaulted("max_kbps", &Self::max_kbps),
        json::optional_defaulted("kbps", &Self::kbps),
        json::optional_defaulted("audio_kbps_max", &Self::audio_kbps_max),
        json::defaulted("sources", &Self::sources));
}

// One ingest server the platform names, as the destination editor offers it.
struct Server {
    std::string name;
    std::string url;
    friend bool operator==(const Server&, const Server&) = default;
};

template <std::same_as<Server> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Server", json::required("name", &Self::name),
                        json::required("url", &Self::url));
}

struct Platform {
    std::string id;  // stable lower-case key that destinations store
    std::string name;
    std::string color{};  // "#RRGGBB", the platform's mark in lists
    uint8_t tier = 2;     // 1 main platforms, 2 the others, 3 the custom server
    std::vector<Server> servers{};  // empty: the user pastes the address the platform shows
    std::optional<std::string> server_list{};  // a server list kept outside the catalogue
    std::string key_help{};                    // where the user finds the stream key
    std::vector<std::string> codecs;           // preferred first
    uint32_t max_height = 0;                   // on the picture's short side
    uint32_t max_fps = 0;
    Keyframe keyframe;
    uint32_t max_kbps = 0;
    std::vector<Rate> kbps;
    uint32_t audio_kbps_max = 0;
    std::optional<std::string> notes{};
    std::optional<std::string> dashboard{};  // the platform's page for going live
    std::vector<CanvasKind> canvases{CanvasKind::main};
    bool dual_format = false;  // vertical only together with horizontal, in one stream
    std::string canvas_confidence{};  // "official", "unconfirmed" or "any"
    std::vector<CanvasSource> canvas_sources{};
    std::optional<std::string> canvas_note{};
    bool key_per_stream = false;    // a new stream key for every broadcast
    bool key_optional = false;      // the stream key may be left empty
    std::vector<Ingest> ingests{};  // alternative ingest routes, in catalogue order
    std::vector<CanvasSource> limit_sources{};
    friend bool operator==(const Platform&, const Platform&) = default;
};

template <std::same_as<Platform> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Platform", json::required("id", &Self::id), json::required("name", &Self::name),
        json::required("color", &Self::color), json::required("tier", &Self::tier),
        json::required("servers", &Self::servers),
        json::optional_defaulted("server_list", &Self::server_list),
        json::required("key_help", &Self::key_help), json::required("codecs", &Self::codecs),
        json::required("max_height", &Self::max_height),
        json::required("max_fps", &Self::max_fps), json::required("keyframe", &Self::keyframe),
        json::required("max_kbps", &Self::max_kbps), json::required("kbps", &Self::kbps),
        json::required("audio_kbps_max", &Self::audio_kbps_max),
        json::optional_defaulted("notes", &Self::notes),
        json::optional_defaulted("dashboard", &Self::dashboard),
        json::defaulted("canvases", &Self::canvases),
        json::defaulted("dual_format", &Self::dual_format).with_alias("both_in_one"),
        json::defaulted("canvas_confidence", &Self::canvas_confidence),
        json::defaulted("canvas_sources", &Self::canvas_sources),
        json::optional_defaulted("canvas_note", &Self::canvas_note),
        json::defaulted("key_per_stream", &Self::key_per_stream),
        json::defaulted("key_optional", &Self::key_optional),
        json::defaulted("ingests", &Self::ingests),
        json::defaulted("limit_sources", &Self::limit_sources));
}

// The built-in document as the studio reads it: only its platforms.
struct Catalog {
    std::vector<Platform> platforms;
    friend bool operator==(const Catalog&, const Catalog&) = default;
};

template <std::same_as<Catalog> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Catalog", json::required("platforms", &Self::platforms));
}

}  // namespace tandra::platforms
