#pragma once
// A group in the audio mixer: an audio folder or a send group, with where its sound goes for
// viewers and its place in the mixer's order.

#include <concepts>
#include <cstdint>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/sources/audio_settings.h"

namespace tandra {

enum class AudioGroupKind : uint8_t { folder, send };
template <std::same_as<AudioGroupKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("AudioGroupKind", "folder", "send");
}

struct AudioGroup {
    Uuid id;
    std::string name;  // any text: group names are not display names
    AudioGroupKind kind = AudioGroupKind::folder;
    AudioVisibility send_visibility = AudioVisibility::public_;
    int32_t sort_order = 0;

    friend bool operator==(const AudioGroup&, const AudioGroup&) = default;
};

template <std::same_as<AudioGroup> Self>
constexpr auto describe(json::As<Self>) {
    using G = Self;
    return json::record("AudioGroup", json::required("id", &G::id),
                        json::required("name", &G::name), json::required("kind", &G::kind),
                        json::required("send_visibility", &G::send_visibility),
                        json::required("sort_order", &G::sort_order));
}

}  // namespace tandra
