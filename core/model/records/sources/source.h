#pragma once
// A source: one input of the studio (a camera, a media file, a text, a page, a capture...) with
// its typed settings, its mixer settings, whether it carries sound, its filter chain and the node
// that owns it.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_out_of_line.h"
#include "model/records/sources/audio_presence.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/sources/filter.h"
#include "model/records/values/name.h"
#include "model/records/values/name_json.h"
#include "model/records/values/property_bag.h"

namespace tandra {

struct Source {
    Uuid id;
    Name name;
    std::string type_id;        // dotted, e.g. "tandra.media"
    uint32_t type_version = 0;  // version of the type's settings layout
    PropertyBag props;
    std::optional<AudioSettings> audio;  // none for a source without sound
    AudioPresence audio_presence;
    std::vector<Filter> filters;  // in chain order
    std::optional<Uuid> owner;    // the node this source belongs to, if any

    friend bool operator==(const Source&, const Source&) = default;
};

template <std::same_as<Source> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::record(
        "Source", json::required("id", &S::id), json::required("name", &S::name),
        json::required("type_id", &S::type_id), json::required("type_version", &S::type_version),
        json::required("props", &S::props),
        // Absent from an object it is none, yet the array form must give it (null for none).
        json::optional("audio", &S::audio), json::defaulted("audio_presence", &S::audio_presence),
        json::defaulted("filters", &S::filters).omit_when(json::when_empty),
        json::optional_defaulted("owner", &S::owner).omit_when(json::when_none));
}

}  // namespace tandra

// Its codec is compiled once, in source_codec.cpp.
TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::Source)
