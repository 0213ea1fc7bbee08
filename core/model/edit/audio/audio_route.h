#pragma once
// The audio set-up for the streaming service, source by source: whether viewers get a slider of
// their own, whether the sound stays in the recording offered afterwards (VOD) and whether it is
// recorded as a separate stem. These queries read a state and build the commands that bring the
// collection to a chosen set-up; the caller sends them as an ordinary transaction.

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/audio/audio_channels.h"
#include "model/records/sources/audio_group.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"

namespace tandra {

enum class RouteViewers : uint8_t { slider, no_slider, not_sent };
template <std::same_as<RouteViewers> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("RouteViewers", "slider", "no_slider", "not_sent");
}

struct RouteChoice {
    RouteViewers viewers = RouteViewers::slider;
    bool in_vod = true;
    bool stem = true;
    friend bool operator==(const RouteChoice&, const RouteChoice&) = default;
};
template <std::same_as<RouteChoice> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("RouteChoice", json::required("viewers", &Self::viewers),
                        json::required("in_vod", &Self::in_vod),
                        json::required("stem", &Self::stem));
}

// A sound that is not sent reads as kept in the recording.
RouteChoice route_choice_of(AudioVisibility visibility, bool stem);
// Not sent stays not sent whatever `in_vod` says.
AudioVisibility visibility_of(const RouteChoice& choice);

struct AudioRoute {
    Uuid source;
    std::string name;
    std::string type_id;
    std::string kind = "source";
    RouteChoice current;
    RouteChoice suggested;
    std::optional<std::string> send;  // the send group's name
    bool music = false;               // the name points to music
    friend bool operator==(const AudioRoute&, const AudioRoute&) = default;
};
template <std::same_as<AudioRoute> Self>
constexpr auto describe(json::As<Self>) {
    using R = Self;
    return json::record("AudioRoute", json::required("source", &R::source),
                        json::required("name", &R::name), json::required("type_id", &R::type_id),
                        json::required("kind", &R::kind), json::required("current", &R::current),
                        json::required("suggested", &R::suggested),
                        json::required("send", &R::send), json::required("music", &R::music));
}

// The send group the source's sound goes through; a folder group only organises and sends
// nothing.
std::optional<AudioGroup> source_audio_group(const ModelState& state, const Uuid& source_id);

// Nothing for a missing source or one without sound.
std::optional<AudioRoute> source_audio_route(const ModelState& state, const Uuid& source_id);

// One row of a chosen set-up: a source, or transitions_channel_id for the transitions' sound.
struct AudioSetupEntry {
    Uuid node;
    RouteChoice choice;
    friend bool operator==(const AudioSetupEntry&, const AudioSetupEntry&) = default;
};
template <std::same_as<AudioSetupEntry> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("AudioSetupEntry", json::required("node", &Self::node),
                        json::required("choice", &Self::choice));
}

// In entry order, visibility before stem; each compared with `state`, not with earlier commands.
// Entries naming nothing with sound add nothing.
std::vector<Command> audio_setup_commands(const ModelState& state,
                                          const std::vector<AudioSetupEntry>& entries);

// The mixer channels the collection would have after audio_setup_commands, worked out on a
// private copy; those of `state` when the commands are refused.
AudioTrackPlan preview_audio_setup(const ModelState& state,
                                   const std::vector<AudioSetupEntry>& entries);

// Moves a source, its send group or the transitions' sound into or out of the recording, keeping
// whether viewers get a slider; at most one command, none for a sound that is not sent.
std::vector<Command> toggle_in_vod(const ModelState& state, const Uuid& node_id);

}  // namespace tandra
