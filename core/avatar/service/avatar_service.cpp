#include "avatar/service/avatar_service.h"

#include <algorithm>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

#include "avatar/runtime/pairing_status.h"
#include "avatar/settings/avatar_settings.h"
#include "avatar/vmc/viseme_sets.h"
#include "base/named_lock.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::avatar {

namespace {

namespace fs = std::filesystem;

struct AvatarState {
    bool loaded = false;
    std::optional<fs::path> folder;  // none: changes stay in memory
    Settings settings;
    const void* owner = nullptr;
    AvatarAudio audio;
    AudioSources sources;
    std::unique_ptr<LipSyncRuntime> runtime;
};

NamedLock<AvatarState>& avatar_state() {
    static NamedLock<AvatarState> state("avatars");
    return state;
}

std::string error_text(std::string_view text) {
    json::Object error;
    error.emplace("error", std::string(text));
    return json::to_compact_text(json::Value(std::move(error)));
}

void refresh_sources(AvatarState& state) {
    if (!state.audio.sources) {
        return;
    }
    AudioSources now = state.audio.sources();
    if (now != state.sources) {
        state.sources = std::move(now);
        if (state.runtime) {
            state.runtime->send_sources(state.sources);
        }
    }
}

// Starts the runtime when it has something to do, stops it (joined) when not; a running one
// gets the settings again when `settings_changed`.
void reconcile_runtime(AvatarState& state, bool settings_changed) {
    const bool wanted =
        state.owner != nullptr && state.audio.taps && state.settings.feature &&
        std::any_of(state.settings.pairings.begin(), state.settings.pairings.end(),
                    [](const Pairing& p) { return p.enabled; });
    if (!wanted) {
        state.runtime.reset();
        return;
    }
    if (!state.runtime) {
        state.runtime = std::make_unique<LipSyncRuntime>();
        state.runtime->send_audio_engine(state.audio.taps);
        state.runtime->send_sources(state.sources);
        state.runtime->send_settings(state.settings);
    } else if (settings_changed) {
        state.runtime->send_settings(state.settings);
    }
}

json::Value engines_value() {
    auto engine = [](const char* id, const char* name, const char* description) {
        json::Object out;
        out.emplace("description", description);
        out.emplace("id", id);
        out.emplace("name", name);
        return json::Value(std::move(out));
    };
    return json::Array{
        engine("phonetic", "Tandra voice (15 visemes)",
               "Built in. Hears every Oculus viseme (P/B/M, F/V, TH, T/D, K/G, CH/SH, S/Z, N/L, R, "
               "silence and the five vowels) and laughter, blending one mouth shape into the "
               "next. Under a tenth of a millisecond per 10 ms on the CPU, no GPU."),
        engine("formant", "Tandra voice (vowels, lightest)",
               "Built in. Reads the vowel from the voice's formants and the opening from its "
               "loudness: the five vowel mouths only, for the slowest computers."),
    };
}

json::Value names_value() {
    json::Object out;
    for (auto [key, set] : {std::pair{"viseme", VisemeSet::viseme},
                            std::pair{"visemes15", VisemeSet::visemes15},
                            std::pair{"vrm0", VisemeSet::vrm0}, std::pair{"vrm1", VisemeSet::vrm1}}) {
        json::Array names;
        for (std::string& name : blendshape_names(set, {})) {
            names.emplace_back(std::move(name));
        }
        out.emplace(key, std::move(names));
    }
    return out;
}

std::string status_text(const AvatarState& state) {
    json::Object out;
    out.emplace("engines", engines_value());
    out.emplace("feature", state.settings.feature);
    out.emplace("max_delay_ms", longest_delay_ms);
    out.emplace("max_pairings", most_pairings);
    out.emplace("names", names_value());
    json::Array pairings;
    for (const Pairing& p : state.settings.pairings) {
        Result<json::Value> document = json::to_document(p);
        pairings.push_back(document ? std::move(*document) : json::Value());
    }
    out.emplace("pairings", std::move(pairings));
    json::Array sources;
    for (const auto& [id, name] : state.sources) {
        json::Object source;
        source.emplace("id", id);
        source.emplace("name", name);
        sources.emplace_back(std::move(source));
    }
    out.emplace("sources", std::move(sources));
    out.emplace("vmc_port", default_vmc_port);
    return json::to_compact_text(json::Value(std::move(out)));
}

}  // namespace

void set_avatar_folder(const fs::path& folder) {
    auto state = avatar_state().strict();
    if (state->loaded) {
        return;
    }
    state->loaded = true;
    state->folder = folder;
    state->settings = load_avatar_settings(folder);
    reconcile_runtime(*state, true);
}

void attach_avatar_audio(const void* owner, AvatarAudio audio) {
    auto state = avatar_state().strict();
    // Another core's runtime holds that core's taps: it goes first.
    state->runtime.reset();
    state->owner = owner;
    state->audio = std::move(audio);
    state->sources.clear();
    refresh_sources(*state);
    reconcile_runtime(*state, true);
}

void detach_avatar_audio(const void* owner) {
    auto state = avatar_state().strict();
    if (state->owner != owner) {
        return;
    }
    state->runtime.reset();
    state->owner = nullptr;
    state->audio = AvatarAudio{};
    state->sources.clear();
}

void refresh_avatar_sources() {
    auto state = avatar_state().strict();
    refresh_sources(*state);
}

std::string avatar_status_text() {
    auto state = avatar_state().strict();
    refresh_sources(*state);
    return status_text(*state);
}

std::string configure_avatars_text(std::string_view request) {
    std::expected<json::Value, json::ReadError> parsed = json::parse_json_value(request);
    if (!parsed || !parsed->is_object()) {
        return error_text("expected a JSON object");
    }
    auto state = avatar_state().strict();
    Settings next = state->settings;
    if (const json::Value* feature = parsed->find("feature")) {
        if (!feature->if_bool()) {
            return error_text("feature is true or false");
        }
        next.feature = *feature->if_bool();
    }
    if (const json::Value* pairings = parsed->find("pairings")) {
        std::expected<std::vector<Pairing>, json::ReadError> read =
            json::read_value<std::vector<Pairing>>(*pairings);
        if (!read) {
            return error_text("pairings: " + read.error().text());
        }
        if (read->size() > most_pairings) {
            return error_text("at most " + std::to_string(most_pairings) + " pairings");
        }
        next.pairings = std::move(*read);
    }
    next = normalise_avatar_settings(std::move(next));
    if (state->folder) {
        if (std::expected<void, std::string> saved = save_avatar_settings(*state->folder, next);
            !saved) {
            return error_text(saved.error());
        }
    }
    state->settings = std::move(next);
    refresh_sources(*state);
    reconcile_runtime(*state, true);
    return status_text(*state);
}

std::string lipsync_status_text() {
    auto state = avatar_state().strict();
    refresh_sources(*state);
    json::Array out;
    if (state->runtime) {
        for (const PairingStatus& status : state->runtime->read_status()) {
            Result<json::Value> document = json::to_document(status);
            if (!document || !document->if_object()) {
                return "[]";
            }
            json::Object& record = *document->if_object();
            for (const char* member : {"error", "source", "target"}) {
                record.try_emplace(member, nullptr);
            }
            out.push_back(std::move(*document));
        }
    }
    return json::to_compact_text(json::Value(std::move(out)));
}

}  // namespace tandra::avatar
