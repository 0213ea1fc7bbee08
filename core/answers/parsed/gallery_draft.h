#pragma once
// What the user has filled in for a gallery submission before it is sent. Every member has a
// default, so {} and [] are empty drafts.

#include <concepts>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "answers/replies/path_json.h"
#include "json/read_error.h"
#include "json/record_codecs.h"
#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

// A path given as a JSON text and kept unchecked; anything else is refused as not a path.
struct DraftPathCodec {
    template <typename In>
    static json::Read<void> read(In& in, std::filesystem::path& out) {
        if (in.shape() != json::Shape::string) {
            return std::unexpected(in.wrong_kind("path string"));
        }
        out = std::filesystem::path(TRY(in.read_string()));
        return {};
    }
    static Result<void> write_compact(json::CompactWriter& w, const std::filesystem::path& v) {
        return json::Codec<std::filesystem::path>::write_compact(w, v);
    }
    static Result<json::Value> write_document(json::DocWriter& w, const std::filesystem::path& v) {
        return json::Codec<std::filesystem::path>::write_document(w, v);
    }
};

struct Draft {
    std::filesystem::path path;  // the package file to submit
    std::string category;
    std::string version;
    std::string notes;
    std::optional<std::string> listed_id;  // the listing it updates; none for a new listing
    std::vector<std::string> previous;
    std::optional<json::Value> design;  // kept as given; null holds nothing
    std::optional<std::string> design_sha256;

    friend bool operator==(const Draft&, const Draft&) = default;
};

template <std::same_as<Draft> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Draft", json::defaulted("path", &Self::path).template with_codec<DraftPathCodec>(),
        json::defaulted("category", &Self::category), json::defaulted("version", &Self::version),
        json::defaulted("notes", &Self::notes),
        json::optional_defaulted("listed_id", &Self::listed_id),
        json::defaulted("previous", &Self::previous),
        json::optional_defaulted("design", &Self::design),
        json::optional_defaulted("design_sha256", &Self::design_sha256));
}

// From a parsed value: an object by member names, an array by position.
std::expected<Draft, json::ReadError> read_draft(const json::Value& value);

}  // namespace tandra
