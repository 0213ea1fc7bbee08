#pragma once
// The documents the updater reads, in their JSON form: the release manifest (carried as text
// inside a signed envelope) with its release and artifacts, a channel's history and one
// version's release record. The readers check form only and return a whole record or the
// reader's error ("missing field `channel` at line 1 column 16"); keyed objects and arrays in
// field order are both read.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/read_error.h"
#include "json/record_describe.h"

namespace tandra::update {

struct Artifact {
    std::string os;
    std::string arch;
    std::string package;
    std::string url;
    std::string sha256;
    uint64_t size = 0;
    friend bool operator==(const Artifact&, const Artifact&) = default;
};

template <std::same_as<Artifact> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Artifact", json::required("os", &Self::os),
                        json::required("arch", &Self::arch),
                        json::required("package", &Self::package),
                        json::required("url", &Self::url), json::required("sha256", &Self::sha256),
                        json::required("size", &Self::size));
}

struct Release {
    std::string version;
    std::string date;
    std::string notes;
    std::vector<Artifact> artifacts;
    friend bool operator==(const Release&, const Release&) = default;
};

template <std::same_as<Release> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Release", json::required("version", &Self::version),
                        json::required("date", &Self::date),
                        json::defaulted("notes", &Self::notes),
                        json::required("artifacts", &Self::artifacts));
}

struct Manifest {
    uint32_t schema = 0;
    std::string product;
    std::string channel;
    uint64_t sequence = 0;
    std::string published_at;
    Release release;
    std::vector<std::string> withdrawn;
    friend bool operator==(const Manifest&, const Manifest&) = default;
};

template <std::same_as<Manifest> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Manifest", json::required("schema", &Self::schema),
        json::required("product", &Self::product), json::required("channel", &Self::channel),
        json::required("sequence", &Self::sequence),
        json::required("published_at", &Self::published_at),
        json::required("release", &Self::release), json::defaulted("withdrawn", &Self::withdrawn));
}

struct Published {
    std::string version;
    uint64_t sequence = 0;
    std::optional<std::string> pulled;
    friend bool operator==(const Published&, const Published&) = default;
};

template <std::same_as<Published> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Published", json::required("version", &Self::version),
                        json::defaulted("sequence", &Self::sequence),
                        json::optional("pulled", &Self::pulled));
}

struct History {
    std::string channel;
    std::vector<Published> published;
    friend bool operator==(const History&, const History&) = default;
};

template <std::same_as<History> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("History", json::required("channel", &Self::channel),
                        json::defaulted("published", &Self::published));
}

struct ReleaseRecord {
    std::string version;
    std::string date;
    std::string notes;
    friend bool operator==(const ReleaseRecord&, const ReleaseRecord&) = default;
};

template <std::same_as<ReleaseRecord> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ReleaseRecord", json::required("version", &Self::version),
                        json::defaulted("date", &Self::date),
                        json::defaulted("notes", &Self::notes));
}

std::expected<Manifest, json::ReadError> parse_manifest(std::string_view text);
std::expected<History, json::ReadError> parse_history(std::string_view bytes);
std::expected<ReleaseRecord, json::ReadError> parse_release_record(std::string_view bytes);

}  // namespace tandra::update
