#pragma once
// The triggers that watch scenes going on or off air, layers shown or hidden, a source that stops
// sending pictures, and a video reaching a point of its playback. Ids are checked for form only.

#include <concepts>
#include <cstdint>
#include <string_view>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/automation/media_point.h"

namespace tandra {

// With `while_on_air`, a run this trigger started stops when the scene leaves the air, so a step
// waiting after the switch never runs for a scene that stayed on air only briefly.
struct TriggerSceneOnAir {
    Uuid scene;
    bool while_on_air = false;
    friend bool operator==(const TriggerSceneOnAir&, const TriggerSceneOnAir&) = default;
};
template <std::same_as<TriggerSceneOnAir> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(
        json::required("scene", &T::scene),
        json::defaulted("while_on_air", &T::while_on_air).omit_when(json::when_false));
}

struct TriggerSceneOffAir {
    Uuid scene;
    friend bool operator==(const TriggerSceneOffAir&, const TriggerSceneOffAir&) = default;
};
template <std::same_as<TriggerSceneOffAir> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene));
}

// Run by hand or by the rule's hotkey only.
struct TriggerManual {
    friend bool operator==(const TriggerManual&, const TriggerManual&) = default;
};

// Whoever shows or hides the layer: a button, another rule, a remote control or a click.
struct TriggerLayerShown {
    Uuid item;
    friend bool operator==(const TriggerLayerShown&, const TriggerLayerShown&) = default;
};
template <std::same_as<TriggerLayerShown> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

struct TriggerLayerHidden {
    Uuid item;
    friend bool operator==(const TriggerLayerHidden&, const TriggerLayerHidden&) = default;
};
template <std::same_as<TriggerLayerHidden> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

// Fires once each time the picture on air gets to the point; the point's keys stand beside
// "source".
struct TriggerMediaReached {
    Uuid source;
    MediaPoint point;
    friend bool operator==(const TriggerMediaReached&, const TriggerMediaReached&) = default;
};
template <std::same_as<TriggerMediaReached> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::spread(&Self::point));
}

// `frozen` (true unless cleared): the same picture sent for that long counts as stopped too;
// cleared for a source whose picture may rightly stand still, such as a shared desktop.
struct TriggerSourceStopped {
    Uuid source;
    uint32_t after_ms = 3000;
    bool frozen = true;
    friend bool operator==(const TriggerSourceStopped&, const TriggerSourceStopped&) = default;
};
template <std::same_as<TriggerSourceStopped> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(json::required("source", &T::source),
                        json::defaulted("after_ms", &T::after_ms),
                        json::defaulted("frozen", &T::frozen));
}

// Sources whose pictures arrive live (NDI, cameras, game capture, Spout): a source_stopped
// trigger on one is held to a wait of 1 to 60 s, and the picture detectors use the same test.
bool is_live_input_type(std::string_view type_id);

}  // namespace tandra
