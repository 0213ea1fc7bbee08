#include "import-meld/meld_audio.h"

#include <algorithm>
#include <cmath>

#include "import-meld/meld_values.h"

namespace tandra::meld {

MeldAudioNodeKind classify_meld_audio_node(const json::Value& node) {
    const std::optional<int64_t> type = whole_number(node, "nodeType");
    const std::string name = text_or(node, "name", "");
    if (type == 4 || name == "Compressor") {
        return MeldAudioNodeKind::compressor;
    }
    if (type == 5 || name == "Gain") {
        return MeldAudioNodeKind::gain;
    }
    if (type == 9 || name == "Stereo Panner") {
        return MeldAudioNodeKind::stereo_panner;
    }
    if (type == 10 || name == "Voice Clarity") {
        return MeldAudioNodeKind::voice_clarity;
    }
    return MeldAudioNodeKind::other;
}

namespace {

void set_float(PropertyBag& props, std::string_view key, double value) {
    props.values.insert_or_assign(std::string(key), Value(value));
}

double gain_db_of(double linear) {
    return static_cast<float>(std::clamp(20 * std::log10(linear), -100.0, 26.0));
}

}  // namespace

AudioEffectResult meld_audio_effect_to_filter(const json::Value& node) {
    switch (classify_meld_audio_node(node)) {
        case MeldAudioNodeKind::compressor: {
            ConvertedAudioEffect effect;
            effect.kind = "tandra.filter.compressor";
            const auto read = [&](std::string_view key) { return finite_number(node, key); };
            set_float(effect.props, "ratio", std::max(read("ratio").value_or(12), 1.0));
            set_float(effect.props, "threshold_db", read("threshold").value_or(-24));
            const std::optional<double> attack = read("attack");
            set_float(effect.props, "attack_ms", attack ? *attack * 1000 : 3);
            const std::optional<double> release = read("release");
            set_float(effect.props, "release_ms", release ? *release * 1000 : 250);
            set_float(effect.props, "makeup_db", read("outputGain").value_or(0));
            set_float(effect.props, "knee_db", read("knee").value_or(0));
            const std::string* track = text_member(node, "sidechainTrackId");
            if (track != nullptr && !track->empty()) {
                effect.sidechain_track_id = *track;
            }
            return effect;
        }
        case MeldAudioNodeKind::gain: {
            ConvertedAudioEffect effect;
            effect.kind = "tandra.filter.gain";
            const double gain = finite_number(node, "gain").value_or(1);
            const double db = gain <= 0 ? -30.0 : std::clamp(gain_db_of(gain), -30.0, 30.0);
            set_float(effect.props, "db", db);
            return effect;
        }
        case MeldAudioNodeKind::stereo_panner: return SkipAudioNode{};
        case MeldAudioNodeKind::voice_clarity:
            return AudioNodeMessage{
                "Voice Clarity (Meld's own voice processing) has no match in Studio; try "
                "Studio's noise suppression and compressor"};
        case MeldAudioNodeKind::other: break;
    }
    const std::string* name = text_member(node, "name");
    const std::string shown = name != nullptr && !name->empty() ? *name : "this audio effect";
    return AudioNodeMessage{shown + " has no match in Studio"};
}

AudioSettings meld_audio_node_settings(const json::Value& node,
                                       const std::optional<DrivenState>& driven) {
    AudioSettings settings;
    settings.pan = 0.5f;
    settings.tracks = 1;
    settings.stem = true;
    double gain = driven ? driven->gain : 1;
    const bool driven_mute = driven ? driven->muted : false;
    if (const std::optional<double> own = finite_number(node, "gain")) {
        gain *= std::max(*own, 0.0);
    }
    if (gain > 0) {
        settings.gain_db = static_cast<float>(gain_db_of(gain));
    } else {
        settings.gain_db = std::nullopt;
    }
    if (!node.is_object()) {
        settings.muted = driven_mute;
        return settings;
    }
    settings.muted = flag(node, "muted") == true ? true : driven_mute;
    settings.monitor = flag(node, "monitoring") == true ? Monitor::monitor_and_output : Monitor::off;
    if (const std::optional<double> delay = finite_number(node, "delay")) {
        settings.sync_offset = *delay / 1000;
    }
    const json::Value* tracks = member(node, "outputTracks");
    if (tracks != nullptr) {
        if (const auto* u = std::get_if<uint64_t>(&tracks->data); u != nullptr && *u != 0) {
            settings.tracks = static_cast<uint32_t>(*u & 63);
        }
    }
    if (const json::Array* nodes = array_member(node, "associatedAudioNodes")) {
        for (const json::Value& entry : *nodes) {
            if (classify_meld_audio_node(entry) != MeldAudioNodeKind::stereo_panner ||
                flag(entry, "bypass") == true) {
                continue;
            }
            const double pan = std::clamp(finite_number(entry, "pan").value_or(0), -1.0, 1.0);
            settings.pan = static_cast<float>((pan + 1) * 0.5);
        }
    }
    return settings;
}

namespace {

DrivenState read_state(const json::Value* state) {
    DrivenState read;
    if (state == nullptr || !state->is_object()) {
        return read;
    }
    if (const std::optional<double> gain = finite_number(*state, "drivenStateGain")) {
        read.gain = std::max(*gain, 0.0);
    }
    read.muted = flag(*state, "drivenStateMuted").value_or(false);
    return read;
}

}  // namespace

MeldAudioMatrix read_meld_audio_matrix(const json::Value& session) {
    MeldAudioMatrix matrix;
    const json::Value* settings = member(session, "audioTrackSceneMatrixSettings");
    if (settings == nullptr || !settings->is_object()) {
        return matrix;
    }
    if (const json::Array* header = array_member(*settings, "headerData")) {
        for (const json::Value& entry : *header) {
            const std::string* track = text_member(entry, "audioTrackId");
            const json::Value* state = member(entry, "linkedState");
            if (track == nullptr || state == nullptr) {
                continue;
            }
            matrix.linked.insert_or_assign(*track, read_state(state));
        }
    }
    if (const json::Array* rows = array_member(*settings, "tableData")) {
        for (const json::Value& row : *rows) {
            const std::string* scene = text_member(row, "sceneId");
            const json::Array* cells = scene != nullptr ? array_member(row, "cellData") : nullptr;
            if (cells == nullptr) {
                continue;
            }
            for (const json::Value& cell : *cells) {
                const std::string* track = text_member(cell, "audioTrackId");
                if (flag(cell, "linked") != false || track == nullptr) {
                    continue;
                }
                matrix.unlinked.insert_or_assign(std::pair(*scene, *track),
                                                 read_state(member(cell, "unlinkedState")));
            }
        }
    }
    return matrix;
}

}  // namespace tandra::meld
