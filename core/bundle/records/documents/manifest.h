#pragma once
// The manifest every signed package carries: what kind of package it is and in which format, when
// and by which program version it was written, its name, what it was made from, every file it holds
// with size and digest, the files left out and why, and the media folders it carries. Written
// straight from the record, members in declaration order.

#include <concepts>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "answers/replies/pairing.h"
#include "base/error.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"

namespace tandra::bundle {

enum class PackageType : uint8_t { scenes, profile, theme, plugin, preset, backup };

template <std::same_as<PackageType> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("PackageType", "tandra.scenes", "tandra.profile", "tandra.theme",
                                 "tandra.plugin", "tandra.preset", "tandra.backup");
}

// The main document a package of the type holds ("collection.json" for scenes).
std::string_view main_document_of(PackageType type);

// One file of the package.
struct Entry {
    std::string path;
    std::string sha256;
    uint64_t bytes = 0;

    friend bool operator==(const Entry&, const Entry&) = default;
};

template <std::same_as<Entry> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Entry", json::required("path", &Self::path),
                        json::required("sha256", &Self::sha256),
                        json::required("bytes", &Self::bytes));
}

enum class LeftOutReason : uint8_t { missing, too_large, unreadable };

template <std::same_as<LeftOutReason> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("LeftOutReason", "missing", "too_large", "unreadable");
}

// A file the package would have held, and why it does not.
struct LeftOut {
    std::string used_by;
    std::string name;
    LeftOutReason reason = LeftOutReason::missing;

    friend bool operator==(const LeftOut&, const LeftOut&) = default;
};

template <std::same_as<LeftOut> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("LeftOut", json::required("used_by", &Self::used_by),
                        json::required("name", &Self::name),
                        json::required("reason", &Self::reason));
}

struct FolderFile {
    std::string name;
    std::string media;

    friend bool operator==(const FolderFile&, const FolderFile&) = default;
};

template <std::same_as<FolderFile> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("FolderFile", json::required("name", &Self::name),
                        json::required("media", &Self::media));
}

// One media folder the package carries.
struct MediaFolder {
    std::string name;
    std::vector<FolderFile> files;

    friend bool operator==(const MediaFolder&, const MediaFolder&) = default;
};

template <std::same_as<MediaFolder> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("MediaFolder", json::required("name", &Self::name),
                        json::required("files", &Self::files));
}

struct Manifest {
    PackageType type = PackageType::scenes;
    uint32_t format = 1;
    std::string created;  // RFC 3339, UTC, ending in "Z"
    std::string app;      // the writing program's version
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> thumbnail;
    std::optional<BasedOn> based_on;
    std::vector<Entry> contents;
    std::vector<LeftOut> left_out;
    std::map<std::string, MediaFolder> folders;

    friend bool operator==(const Manifest&, const Manifest&) = default;
};

template <std::same_as<Manifest> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Manifest", json::required("type", &Self::type), json::required("format", &Self::format),
        json::required("created", &Self::created), json::required("app", &Self::app),
        json::required("name", &Self::name),
        json::optional_defaulted("description", &Self::description).omit_when(json::when_none),
        json::optional_defaulted("thumbnail", &Self::thumbnail).omit_when(json::when_none),
        json::optional_defaulted("based_on", &Self::based_on).omit_when(json::when_none),
        json::required("contents", &Self::contents),
        json::defaulted("left_out", &Self::left_out).omit_when(json::when_empty),
        json::defaulted("folders", &Self::folders).omit_when(json::when_empty));
}

std::expected<Manifest, json::ReadError> read_manifest(const json::Value& value);

// How many of the entries' paths begin with the six bytes "media/" (no case folding, no other
// separator).
uint64_t count_media_entries(const std::vector<Entry>& entries);
// The listed sizes of those entries, summed (saturating).
uint64_t media_entry_bytes(const std::vector<Entry>& entries);

// "manifest.json": members in declaration order, two-space indent, one final line feed.
Result<std::string> write_manifest_text(const Manifest& manifest);

// Compact JSON text laid out with two spaces per level, members kept in the text's order.
std::string indent_compact(std::string_view compact);

}  // namespace tandra::bundle
