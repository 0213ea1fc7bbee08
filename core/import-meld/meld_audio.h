#pragma once
// The sound of a Meld audio track or layer: its audio nodes as our audio filters, its level,
// mute, monitoring, delay, tracks and pan as a source's audio settings, and the session's matrix
// of tracks by scenes.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "json/value.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_bag.h"

namespace tandra::meld {

enum class MeldAudioNodeKind { compressor, gain, stereo_panner, voice_clarity, other };
MeldAudioNodeKind classify_meld_audio_node(const json::Value& node);

struct ConvertedAudioEffect {
    std::optional<std::string> sidechain_track_id;
    std::string kind;
    PropertyBag props;
};
struct SkipAudioNode {};  // a stereo panner: the source's pan carries it
struct AudioNodeMessage {
    std::string text;
};
using AudioEffectResult = std::variant<ConvertedAudioEffect, SkipAudioNode, AudioNodeMessage>;
AudioEffectResult meld_audio_effect_to_filter(const json::Value& node);

struct DrivenState {
    double gain = 1;
    bool muted = false;
    friend bool operator==(const DrivenState&, const DrivenState&) = default;
};
AudioSettings meld_audio_node_settings(const json::Value& node,
                                       const std::optional<DrivenState>& driven);

// Ordered maps, so what reads them never depends on a hash order.
struct MeldAudioMatrix {
    std::map<std::string, DrivenState> linked;                             // by track id
    std::map<std::pair<std::string, std::string>, DrivenState> unlinked;  // (scene id, track id)
};
MeldAudioMatrix read_meld_audio_matrix(const json::Value& session);

}  // namespace tandra::meld
