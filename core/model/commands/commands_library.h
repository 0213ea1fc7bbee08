#pragma once
// The edit commands that manage a dynamic source's picture library: a new item made into a
// member, an item taken out (its source is deleted), and a copy of a dynamic source with copies
// of all its members. They are the only edits that make or drop library members.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_usize.h"
#include "model/records/sources/audio_settings.h"
#include "model/automation/match.h"
#include "model/records/values/property_bag.h"

namespace tandra::commands {

// A new source made a member of `library`; without `when` it becomes the library's fallback.
struct AddLibraryItem {
    Uuid library;
    Uuid id;
    std::string type_id;
    std::string name;  // checked as create_source checks it
    PropertyBag props;
    std::optional<AudioSettings> audio;
    std::optional<Match> when;
    std::optional<uint64_t> index;  // none, or past the end: the last entry
    friend bool operator==(const AddLibraryItem&, const AddLibraryItem&) = default;
};
template <std::same_as<AddLibraryItem> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("library", &C::library), json::required("id", &C::id),
                        json::required("type_id", &C::type_id), json::required("name", &C::name),
                        json::defaulted("props", &C::props),
                        json::optional_defaulted("audio", &C::audio),
                        json::optional_defaulted("when", &C::when),
                        json::optional_defaulted("index", &C::index)
                            .template with_codec<json::OptionalUsize<uint64_t>>());
}

// Takes the member out of every entry and the fallback, then deletes its source.
struct RemoveLibraryItem {
    Uuid library;
    Uuid source;
    friend bool operator==(const RemoveLibraryItem&, const RemoveLibraryItem&) = default;
};
template <std::same_as<RemoveLibraryItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("library", &Self::library),
                        json::required("source", &Self::source));
}

// A new dynamic source `id` copied from `source`, each member copied with a fresh id; a path
// setting of a copy equal to a key of `paths` (bytes compared) takes that key's value.
struct DuplicateDynamic {
    Uuid source;
    Uuid id;
    std::string name;
    std::map<std::string, std::string> paths;
    friend bool operator==(const DuplicateDynamic&, const DuplicateDynamic&) = default;
};
template <std::same_as<DuplicateDynamic> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("source", &C::source), json::required("id", &C::id),
                        json::required("name", &C::name), json::defaulted("paths", &C::paths));
}

}  // namespace tandra::commands
