#pragma once
// The audio set-up for the streaming service as the front end sends it back: per source, what
// viewers get of its sound, whether it stays in the recording kept afterwards and whether a
// separate stem of it is kept.

#include <concepts>
#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/read_error.h"
#include "json/record_describe.h"

namespace tandra {

// What viewers get: a slider of its own in their mix, its sound without a slider, or nothing.
enum class ViewerShare : uint8_t { slider, no_slider, not_sent };

template <std::same_as<ViewerShare> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("ViewerShare", "slider", "no_slider", "not_sent");
}

struct SetupChoice {
    ViewerShare viewers = ViewerShare::slider;
    bool in_vod = false;
    bool stem = false;

    friend bool operator==(const SetupChoice&, const SetupChoice&) = default;
};

template <std::same_as<SetupChoice> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SetupChoice", json::required("viewers", &Self::viewers),
                        json::required("in_vod", &Self::in_vod),
                        json::required("stem", &Self::stem));
}

// The choice's members stand beside "source" in one object, so a pick is never an array.
struct SetupPick {
    Uuid source;
    SetupChoice choice;

    friend bool operator==(const SetupPick&, const SetupPick&) = default;
};

template <std::same_as<SetupPick> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SetupPick", json::required("source", &Self::source),
                        json::spread(&Self::choice));
}

// A request's whole text as a list of picks.
std::expected<std::vector<SetupPick>, json::ReadError> read_setup_picks(std::string_view text);

}  // namespace tandra
